# cmake -P NothingOnStandardError.cmake -- <command> [<argument>...]
#
# Runs the command, its standard output passed on as it comes, and fails
# unless it ends with status 0 having written nothing to standard error.
set(command)
set(afterSeparator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(k RANGE ${last})
  if(afterSeparator)
    list(APPEND command "${CMAKE_ARGV${k}}")
  elseif(CMAKE_ARGV${k} STREQUAL "--")
    set(afterSeparator ON)
  endif()
endforeach()

execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "The program wrote to standard error:\n${errors}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The program ended with ${status}")
endif()
