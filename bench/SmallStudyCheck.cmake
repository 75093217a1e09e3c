# CI check of the benchmark: generates a small study, processes it with zandor-bench run
# and compares its capture histories with the generator's truth. The rows are compared as
# sets, since the tags without detections follow the detected fish in no fixed order.
# Then zandor-bench cjs must read the capture histories back. No timing is asserted.
# Arguments: -DBENCH=<zandor-bench> -DSTUDY=<scratch folder>
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${STUDY}")
execute_process(COMMAND "${BENCH}" generate --fish 1000 --rows 5000 --seed 3 --out "${STUDY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench generate failed (${status}):\n${output}${errors}")
endif()

execute_process(COMMAND "${BENCH}" run "${STUDY}/study.zdc"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench run did not finish (exit status ${status})")
endif()
if(NOT output MATCHES "\nrows=[0-9]+ seconds=[0-9.]+ rows_per_s=[0-9]+ peak_rss_mb=[0-9.]+ wc_ratio=[0-9.]+\n$")
    message(FATAL_ERROR "zandor-bench run did not end with its measurement line")
endif()

set(histories "${STUDY}/output/spring11.ch")
if(NOT EXISTS "${histories}")
    message(FATAL_ERROR "no capture-history file ${histories}")
endif()
file(STRINGS "${histories}" lines)
list(FIND lines "captureHistories" start)
list(FIND lines "ntag 1000" counts)
if(start LESS 0 OR counts LESS 0)
    message(FATAL_ERROR "${histories} lacks its header block or the count of 1000 fish")
endif()
math(EXPR start "${start} + 1")
list(SUBLIST lines ${start} -1 rows)

file(STRINGS "${STUDY}/truth.txt" truth REGEX "^[^#]")
list(SORT rows)
list(SORT truth)
list(LENGTH rows rowCount)
list(LENGTH truth truthCount)
if(NOT rowCount EQUAL truthCount)
    message(FATAL_ERROR "${rowCount} capture-history rows, but the truth has ${truthCount}")
endif()
if(NOT rows STREQUAL truth)
    math(EXPR last "${rowCount} - 1")
    foreach(i RANGE ${last})
        list(GET rows ${i} row)
        list(GET truth ${i} expected)
        if(NOT row STREQUAL expected)
            message(FATAL_ERROR "capture histories disagree with the truth:\n"
                "  written:  ${row}\n  expected: ${expected}")
        endif()
    endforeach()
endif()

execute_process(COMMAND "${BENCH}" cjs "${histories}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES
       "^population spring11\nphi 1 [^\n]+\nphi 2 [^\n]+\nphi 3 [^\n]+\nlambda [^\n]+\np 2 [^\n]+\np 3 [^\n]+\np 4 [^\n]+\nseconds=[0-9.]+\n$")
    message(FATAL_ERROR "zandor-bench cjs failed (${status}):\n${output}${errors}")
endif()
