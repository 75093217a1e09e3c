# CI check of the benchmark: a run whose interrogation file is a link to a device that never
# ends (/dev/zero). The engine refuses it, and zandor-bench run must then end with its
# measurement line (no rows) instead of reading the device for ever. No timing is asserted.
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
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench run did not finish (exit status ${status})")
endif()
if(NOT output MATCHES "Unable to open file [^\n]*spring11.obs")
    message(FATAL_ERROR "the run did not refuse the device")
endif()
if(NOT output MATCHES "\nrows=0 seconds=[0-9.]+ rows_per_s=0 peak_rss_mb=[0-9.]+ wc_ratio=nan\n$")
    message(FATAL_ERROR "zandor-bench run did not end with its measurement line of no rows")
endif()
