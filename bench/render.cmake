# The render tick into a real player window's OpenGL surface (needs an X display).
# The window helpers of the video tests answer dialogs through Qt Test.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(bench_render_tick
  ${CMAKE_CURRENT_LIST_DIR}/bench_render_tick.cpp
  ${CMAKE_SOURCE_DIR}/tests/video/VideoTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/QtTestHelpers.cpp)
target_link_libraries(bench_render_tick PRIVATE tavrix_core Qt6::Test benchmark::benchmark)
