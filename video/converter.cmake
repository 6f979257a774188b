# Frame conversion: a YUV 4:2:0 picture into a fitted RGBA picture. Pure code,
# no Qt, GL or FFmpeg. The SIMD units compile their kernels for their own
# instruction sets through target pragmas; the CPU is asked at run time, so
# the library runs on any x86-64.
add_library(tavrix_converter STATIC
  FrameConverter.cpp
  ConverterPlan.cpp
  ConverterScalar.cpp
  ConverterSimd.cpp
  ConverterAvx512.cpp)
target_include_directories(tavrix_converter PUBLIC ${CMAKE_SOURCE_DIR})
# The sampling positions are computed in double precision exactly as written;
# no fused multiply-add may change them.
target_compile_options(tavrix_converter PRIVATE -ffp-contract=off)
# Plain C++: keep Qt's code generators away from it.
set_target_properties(tavrix_converter PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
