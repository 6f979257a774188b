# Tests of the player core, the window and the media pipeline.
set(TAVRIX_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/test-media)
add_test(NAME make_test_media COMMAND ${CMAKE_CURRENT_LIST_DIR}/fixtures/make_media.sh ${TAVRIX_TEST_MEDIA_DIR})
set_tests_properties(make_test_media PROPERTIES FIXTURES_SETUP test_media)

add_executable(test_core
  ${CMAKE_CURRENT_LIST_DIR}/core/test_media_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/test_memory_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/test_player_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/test_transport.cpp
)
target_link_libraries(test_core PRIVATE tavrix_qt_test_support)
target_compile_definitions(test_core PRIVATE
  TAVRIX_TEST_MEDIA_DIR="${TAVRIX_TEST_MEDIA_DIR}"
  TAVRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(test_core
  DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED test_media ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
