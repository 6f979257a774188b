# The frame converter's tests, against the plain reference converter.
include(${CMAKE_SOURCE_DIR}/tests/support/ReferenceConverter.cmake)

add_executable(test_frame_converter ${CMAKE_CURRENT_LIST_DIR}/test_frame_converter.cpp)
target_link_libraries(test_frame_converter PRIVATE tavrix_converter tavrix_reference_converter GTest::gtest_main)
set_target_properties(test_frame_converter PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
gtest_discover_tests(test_frame_converter DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
