# Runs `hxhost --script SCRIPT` and checks it against the lines at the head
# of the script:
#   // expect-status: N      the exit status (0 when absent; "nonzero" for any but 0)
#   // expect: REGEX         output (standard output and error as written) matching
#                            REGEX, after the previous expect line's match
#   // expect-no: REGEX      nothing in the output matches REGEX
#   cmake -DHXHOST=<hxhost> -DSCRIPT=<file.js> [-DSCENE=<file.hxscene>] -P runscript.cmake
file(STRINGS ${SCRIPT} directives REGEX "^// expect")
set(status 0)
set(expected)
set(refused)
foreach(line IN LISTS directives)
  if(line MATCHES "^// expect-status: (.*)$")
    set(status ${CMAKE_MATCH_1})
  elseif(line MATCHES "^// expect: (.*)$")
    list(APPEND expected "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^// expect-no: (.*)$")
    list(APPEND refused "${CMAKE_MATCH_1}")
  endif()
endforeach()

execute_process(COMMAND ${HXHOST} --script ${SCRIPT} ${SCENE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 30)
message("${output}")
if(status STREQUAL "nonzero")
  if(result STREQUAL "0" OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "exit status ${result}, expected a non-zero status")
  endif()
elseif(NOT result STREQUAL status)
  message(FATAL_ERROR "exit status ${result}, expected ${status}")
endif()

set(rest "${output}")
foreach(re IN LISTS expected)
  string(REGEX MATCH "${re}" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "no output matching \"${re}\" (in order)")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
foreach(re IN LISTS refused)
  if(output MATCHES "${re}")
    message(FATAL_ERROR "output matches \"${re}\", which it must not")
  endif()
endforeach()
