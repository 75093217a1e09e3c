# CI check of the benchmark: a run whose interrogation file is a link to a device that never
# ends (/dev/zero). The run is refused before it starts, as the main window's Run refuses
# it: zandor-bench run must say so and end with exit status 2 instead of reading the device
# for ever, and the output folder stays empty. No timing is asserted.
# Arguments: -DBENCH=<zandor-bench> -DSTUDY=<scratch folder>.
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${STUDY}")
execute_process(COMMAND "${BENCH}" generate --fish 20 --rows 50 --seed 3 --out "${STUDY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench generate failed (${status}):\n${output}${errors}")
endif()
file(REMOVE "${STUDY}/data/spring11.obs")
file(CREATE_LINK /dev/zero "${STUDY}/data/spring11.obs" SYMBOLIC)

execute_process(COMMAND "${BENCH}" run "${STUDY}/study.zdc" TIMEOUT 60
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 2)
    message(FATAL_ERROR "zandor-bench run did not refuse to start (exit status ${status})")
endif()
if(NOT output STREQUAL "The interrogation file \"data/spring11.obs\" of run \"spring11\" is not a regular file.\n")
    message(FATAL_ERROR "the run did not refuse the device")
endif()
file(GLOB written "${STUDY}/output/*" "${STUDY}/output/.*")
if(written)
    message(FATAL_ERROR "the refused run wrote into its output folder: ${written}")
endif()
