# The start-up switch table: pure code.
add_executable(app_command_line_test app/CommandLineInfoTest.cpp)
target_link_libraries(app_command_line_test PRIVATE tavrix_startup GTest::gtest_main)
gtest_discover_tests(app_command_line_test)

# The application object, the automation server and the real program, each
# test on a private session bus of its own. The X client library lets the
# tests close the program's window as a window manager would.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(app_test
  app/ActivationFileTest.cpp
  app/ApplicationTest.cpp
  app/AutomationServerTest.cpp
  app/PrivateBus.cpp
  app/X11Windows.cpp
)
target_link_libraries(app_test PRIVATE tavrix_qt_test_support PkgConfig::XCB)
target_compile_definitions(app_test PRIVATE
  TAVRIX_PROGRAM="$<TARGET_FILE:tavrix-video-player>"
  TAVRIX_TYPELIB_SOURCE="${CMAKE_SOURCE_DIR}/res/Tavrix_Video_Player.ITavrix_Video_Player.xml"
  TAVRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
)
add_dependencies(app_test tavrix-video-player)
gtest_discover_tests(app_test
  PROPERTIES ENVIRONMENT "${TAVRIX_TEST_ENV}" TIMEOUT 120
  DISCOVERY_TIMEOUT 30
)
