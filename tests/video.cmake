# Tests of the video output: the OpenGL surface on the test's X display, the
# render tick, the audio device, and playback of a real file end to end.
add_library(tavrix_video_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/video/VideoTestSupport.cpp)
target_link_libraries(tavrix_video_test_support PUBLIC tavrix_qt_test_support)

# One test program, tests/video/<name>.cpp, whose tests run with the
# environment given.
# Further arguments are more test properties.
function(tavrix_video_test name environment timeout)
  add_executable(${name} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/video/${name}.cpp)
  target_link_libraries(${name} PRIVATE tavrix_video_test_support)
  target_compile_definitions(${name} PRIVATE TAVRIX_TEST_MEDIA_DIR="${TAVRIX_TEST_MEDIA_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} ${ARGN})
endfunction()

# Windows with a real OpenGL surface need the X display.
tavrix_video_test(test_video_surface "QT_QPA_PLATFORM=xcb" 120)
tavrix_video_test(test_render_tick "QT_QPA_PLATFORM=xcb" 120)
tavrix_video_test(test_playback_end_to_end "QT_QPA_PLATFORM=xcb" 300)
tavrix_video_test(test_window_on_screen "QT_QPA_PLATFORM=xcb" 120 FIXTURES_REQUIRED test_media)
tavrix_video_test(test_audio_device "${TAVRIX_TEST_ENV}" 60)

# Qt's offscreen platform without a display can make no OpenGL context. One
# test, run as a whole: its environment is a list, which test discovery
# would cut short.
add_executable(test_video_no_context ${CMAKE_CURRENT_LIST_DIR}/video/test_video_no_context.cpp)
target_link_libraries(test_video_no_context PRIVATE tavrix_video_test_support)
add_test(NAME VideoWithoutContext COMMAND test_video_no_context)
set_tests_properties(VideoWithoutContext PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DISPLAY=" TIMEOUT 120)
