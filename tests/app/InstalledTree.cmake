# Installs the game into a fresh prefix, moves that tree elsewhere, and plays a few frames from it:
# the game must find its data files relative to itself, not where it was built.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/built OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
file(RENAME ${WORK}/built ${WORK}/moved)
execute_process(COMMAND ${WORK}/moved/bin/blockhop --headless --frames 3 --data-dir ${WORK}/data
  RESULT_VARIABLE rc ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK})
if(NOT rc EQUAL 0 OR errors MATCHES "characters:")
  message(FATAL_ERROR "the installed game did not run from its own tree (exit ${rc}):\n${errors}")
endif()
