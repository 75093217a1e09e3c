# CI check of zandor-bench results: processes a copy of the example study, builds every
# Results Manager page of its group and writes the export texts. No timing is asserted.
# Arguments: -DBENCH=<zandor-bench> -DEXAMPLES=<examples folder> -DSTUDY=<scratch folder>
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${STUDY}")
file(COPY "${EXAMPLES}/" DESTINATION "${STUDY}")
execute_process(COMMAND "${BENCH}" run "${STUDY}/study.zdc"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench run did not finish (${status}):\n${output}${errors}")
endif()

execute_process(COMMAND "${BENCH}" results output spring11 --export exports
        --sites sites_config.txt
    WORKING_DIRECTORY "${STUDY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zandor-bench results failed (${status}):\n${output}${errors}")
endif()
foreach(page summary data errors travelTime cjs tracker)
    if(NOT output MATCHES "(^|\n)${page} seconds=[0-9.]+\n")
        message(FATAL_ERROR "no time for the ${page} page")
    endif()
endforeach()
if(NOT output MATCHES "\nseconds=[0-9.]+\n$")
    message(FATAL_ERROR "zandor-bench results did not end with seconds=")
endif()

set(expected
    "spring11_cjs_data.csv" "population,s1,s1_se,s2,s2_se,s3,s3_se,p1,p1_se"
    "spring11_covar.txt" "Covariance Matrix Report for \"spring11\""
    "spring11_tt_data.csv" "site 1, site 2, arithmetic mean"
    "spring11_cjs.csv" "Cormack/Jolly-Seber Estimates for \"spring11\""
    "spring11_travelTime.csv" "Travel Time Estimates (days) for \"spring11\"")
while(expected)
    list(POP_FRONT expected name head)
    if(NOT EXISTS "${STUDY}/exports/${name}")
        message(FATAL_ERROR "no export ${name}")
    endif()
    file(READ "${STUDY}/exports/${name}" text)
    string(FIND "${text}" "${head}" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "${name} does not start with ${head}:\n${text}")
    endif()
endwhile()
