# cmake -DOBJDUMP=<objdump> -DLIBRARY=<library> -P NoCryptoInstructions.cmake
#
# Fails where the compiled arm64 code of the library has an instruction of
# the crypto extension (AES, PMULL of 64-bit lanes, SHA1, SHA2, SHA3, SM3,
# SM4; in SVE2, its AES and 128-bit PMULL), naming each with its function.
# Highway builds its arm64 targets with that extension allowed; the
# converter takes them on CPUs without it all the same, which holds only
# while its code has none of these.
execute_process(COMMAND ${OBJDUMP} --disassemble --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE code RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT code MATCHES ":\t(ret|br)")
  message(FATAL_ERROR "${OBJDUMP} could not read the code of ${LIBRARY}")
endif()

# Each function's heading and each crypto instruction, in order.
set(crypto "aes[a-z]*|sha1[a-z0-9]*|sha256[a-z0-9]*|sha512[a-z0-9]*|sm3[a-z0-9]*|sm4[a-z]*|rax1")
set(crypto "${crypto}|(eor3|bcax|xar)\tv|pmull2?\tv[0-9]+\\.1q|pmull[bt]\tz[0-9]+\\.q")
string(REGEX MATCHALL "<[^>\n]+>:\n|:\t(${crypto})[^\n]*" found "${code}")

set(function "")
set(report "")
foreach(item IN LISTS found)
  if(item MATCHES "^<(.*)>:\n$")
    set(function "${CMAKE_MATCH_1}")
  else()
    string(REPLACE "\t" " " instruction "${item}")
    string(APPEND report "  ${function}${instruction}\n")
  endif()
endforeach()
if(NOT report STREQUAL "")
  message(FATAL_ERROR "Instructions of the crypto extension in ${LIBRARY}:\n${report}")
endif()
message(STATUS "No instruction of the crypto extension in ${LIBRARY}")
