# tavrix_install_gzipped(<file> <destination>): installs <file> (a path in
# the current source folder, or an absolute one) as <destination>/<name>.gz,
# compressed at build time with gzip -9n: best compression, and no name or
# time stamp in the header, so the same text always gives the same bytes.
find_program(TAVRIX_GZIP gzip REQUIRED)

function(tavrix_install_gzipped file destination)
  get_filename_component(source "${file}" ABSOLUTE)
  get_filename_component(name "${file}" NAME)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
    COMMAND ${TAVRIX_GZIP} -9nf "${copy}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${copy}.gz")
  install(FILES "${copy}.gz" DESTINATION "${destination}")
endfunction()
