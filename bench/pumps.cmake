add_executable(bench_pumps
  ${CMAKE_CURRENT_LIST_DIR}/bench_pumps.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/StatusRecordingPlayer.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/PlainDecoder.cpp)
target_link_libraries(bench_pumps PRIVATE tavrix_core benchmark::benchmark)
target_compile_definitions(bench_pumps PRIVATE TAVRIX_BENCH_MEDIA_DIR="${CMAKE_BINARY_DIR}/bench-media")
