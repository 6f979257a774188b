# The plain reference converter, shared by the converter's tests and
# benchmarks; whichever of them comes first defines it.
if(NOT TARGET tavrix_reference_converter)
  add_library(tavrix_reference_converter STATIC ${CMAKE_CURRENT_LIST_DIR}/ReferenceConverter.cpp)
  target_link_libraries(tavrix_reference_converter PUBLIC tavrix_converter)
  # The double formulas are evaluated as written, without fused multiply-add.
  target_compile_options(tavrix_reference_converter PRIVATE -ffp-contract=off)
  set_target_properties(tavrix_reference_converter PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endif()
