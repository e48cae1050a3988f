# --help prints a usage naming every option on the standard output and
# exits 0; a time step that would run racesim's race for ever, or convert
# out of range, is refused with exit 2 before anything runs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK})

function(expect_help tool)
  execute_process(COMMAND ${tool} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} --help exited ${rc}: ${err}")
  endif()
  foreach(option ${ARGN})
    string(FIND "${out}" "  ${option} " at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${tool} --help does not explain ${option}:\n${out}")
    endif()
  endforeach()
endfunction()

expect_help(${RACESIM} --seed --players --dt --role --help)
expect_help(${BOT} --host --port --login --count --token --idle --seconds --positions --help)

foreach(dt 1e-10 1e-17 0.00009 0 -0.01 0.2 nan inf)
  execute_process(COMMAND ${RACESIM} --seed 1 --players 2 --dt ${dt} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "bad time step" OR NOT out STREQUAL "")
    message(FATAL_ERROR "racesim --dt ${dt}: exited ${rc}, printed '${out}' '${err}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
