# The start-up switch table: pure code.
add_executable(app_command_line_test app/CommandLineInfoTest.cpp)
target_link_libraries(app_command_line_test PRIVATE tavrix_startup GTest::gtest_main)
gtest_discover_tests(app_command_line_test)
