# Runs matgen into an empty OUTPUT directory and requires the same set of
# files as EXPECTED, each identical byte for byte.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${MATGEN} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "matgen ${OUTPUT} failed: ${result}")
endif()

file(GLOB written RELATIVE ${OUTPUT} ${OUTPUT}/*)
file(GLOB committed RELATIVE ${EXPECTED} ${EXPECTED}/*)
list(SORT written)
list(SORT committed)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "file sets differ:\n  written:   ${written}\n  committed: ${committed}")
endif()

foreach(name ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name} ${EXPECTED}/${name}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name} differs from the committed ${EXPECTED}/${name}")
  endif()
endforeach()
