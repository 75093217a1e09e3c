# CI check of zandor-bench window: a small generated study whose every second row is warned
# about, and a job of forty tiny passes, go through the main window offscreen, are cancelled
# by each way, and the status window must hold every line of the run in order, the Results
# Manager open on the group, switch its tabs and build each of its pages. No timing is
# asserted.
# Arguments: -DBENCH=<zandor-bench> -DSTUDY=<scratch folder>
cmake_minimum_required(VERSION 3.21)

foreach(study IN ITEMS "flood;--fish;2000;--rows;20000;--unknown-coil"
        "passes;--fish;20;--rows;100;--runs;40")
    list(POP_FRONT study name)
    set(folder "${STUDY}/${name}")
    file(REMOVE_RECURSE "${folder}")
    execute_process(COMMAND "${BENCH}" generate ${study} --seed 7 --out "${folder}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "zandor-bench generate failed (${status}):\n${output}${errors}")
    endif()

    execute_process(COMMAND "${BENCH}" window "${folder}/study.zdc"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    message("${output}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "zandor-bench window failed on ${name} (${status}):\n${output}${errors}")
    endif()
    if(NOT output MATCHES "\nwindow [^\n]* kept=yes results_manager=yes boxes=0\n")
        message(FATAL_ERROR "the window did not show every line of ${name} or open the Results Manager")
    endif()
    if(NOT output MATCHES "\nresults cjs_click_answered_s=[0-9.]+ [^\n]* switched=yes\n")
        message(FATAL_ERROR "the Results Manager did not build its Cormack-Jolly-Seber tab or switch tabs on ${name}")
    endif()
    foreach(page IN ITEMS data errors travelTime cjs tracker tracker_details summary)
        if(NOT output MATCHES "\npage ${page} click_answered_s=[0-9.]+ build_s=[0-9.]+ stall_s=[0-9.]+ timer_gap_s=[0-9.]+")
            message(FATAL_ERROR "zandor-bench window did not build the ${page} page on ${name}")
        endif()
    endforeach()
    if(NOT output MATCHES "\nlines=[0-9]+ passes=[0-9]+ headless_s=[0-9.]+ start_s=[0-9.]+ window_s=[0-9.]+ stall_s=[0-9.]+ timer_gap_s=[0-9.]+ pages_stall_s=[0-9.]+ cancel_s=[0-9.]+ peak_rss_mb=[0-9.]+\n$")
        message(FATAL_ERROR "zandor-bench window did not end with its measurement line on ${name}")
    endif()
endforeach()
