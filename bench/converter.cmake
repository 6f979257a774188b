# The frame converter against the plain reference, libswscale and libyuv
# (libyuv ships no pkg-config file on Debian).
pkg_check_modules(TAVRIX_SWSCALE IMPORTED_TARGET libswscale libavutil)
find_path(TAVRIX_LIBYUV_INCLUDE_DIR libyuv.h)
find_library(TAVRIX_LIBYUV_LIBRARY yuv)

if(TAVRIX_SWSCALE_FOUND AND TAVRIX_LIBYUV_INCLUDE_DIR AND TAVRIX_LIBYUV_LIBRARY)
  include(${CMAKE_SOURCE_DIR}/tests/support/ReferenceConverter.cmake)
  add_executable(bench_frame_converter ${CMAKE_CURRENT_LIST_DIR}/bench_frame_converter.cpp)
  target_include_directories(bench_frame_converter PRIVATE ${TAVRIX_LIBYUV_INCLUDE_DIR})
  target_link_libraries(bench_frame_converter PRIVATE tavrix_converter tavrix_reference_converter
    benchmark::benchmark PkgConfig::TAVRIX_SWSCALE ${TAVRIX_LIBYUV_LIBRARY})
  set_target_properties(bench_frame_converter PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
else()
  message(STATUS "bench_frame_converter left out: it needs libswscale and libyuv")
endif()
