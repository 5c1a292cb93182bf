# The program where it can open no window: each case must end with exit code 1 (not a signal, so
# no core either), print nothing on standard output and one line on standard error that names the
# reason.
#   cmake -DPROGRAM=build/time -DWORK_DIR=<scratch folder> -P no_window.cmake
if(NOT PROGRAM OR NOT WORK_DIR)
    message(FATAL_ERROR "usage: cmake -DPROGRAM=<time> -DWORK_DIR=<folder> -P no_window.cmake")
endif()

# A display number that no X server holds: neither its lock file nor its socket exists.
set(free_display "")
foreach(number RANGE 7300 7399)
    if(NOT EXISTS /tmp/.X${number}-lock AND NOT EXISTS /tmp/.X11-unix/X${number})
        set(free_display ":${number}")
        break()
    endif()
endforeach()
if(NOT free_display)
    message(FATAL_ERROR "no free display number in 7300-7399")
endif()

# An empty runtime folder, so that Wayland finds no compositor at its default socket either.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/runtime)
file(CHMOD ${WORK_DIR}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(cleared DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_QPA_PLATFORMTHEME)

# name, extra environment (- for none, | between two), what the line must say
set(cases
    "no display set" "-" "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
    "unknown window system" "QT_QPA_PLATFORM=nonexistent|DISPLAY=${free_display}"
        "QT_QPA_PLATFORM names the window system \"nonexistent\", which is not installed"
    "display refuses the connection" "DISPLAY=${free_display}"
        "could not connect to the display (DISPLAY=${free_display})")

set(failures 0)
list(LENGTH cases length)
math(EXPR last "${length} - 1")
foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET cases ${i} name)
    list(GET cases ${j} extra)
    list(GET cases ${k} expected)
    if(extra STREQUAL "-")
        set(extra "")
    endif()
    string(REPLACE "|" ";" extra "${extra}")
    # The program runs as this script's own child, so that a signal shows as such (cmake -E env
    # would turn it into exit code 1).
    foreach(variable ${cleared})
        unset(ENV{${variable}})
    endforeach()
    set(ENV{XDG_RUNTIME_DIR} ${WORK_DIR}/runtime)
    foreach(setting ${extra})
        string(REGEX MATCH "^([^=]+)=(.*)$" _ "${setting}")
        set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
    endforeach()
    execute_process(
        COMMAND ${PROGRAM}
        WORKING_DIRECTORY ${WORK_DIR}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 30)
    set(problems "")
    if(NOT code STREQUAL "1")
        list(APPEND problems "ended with \"${code}\", not exit code 1")
    endif()
    if(NOT out STREQUAL "")
        list(APPEND problems "printed on standard output")
    endif()
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines lines)
    if(NOT lines EQUAL 1 OR NOT err MATCHES "\n$")
        list(APPEND problems "printed ${lines} lines on standard error, not one")
    endif()
    string(FIND "${err}" "time: cannot open a window: ${expected}" at)
    if(at EQUAL -1)
        list(APPEND problems "does not say \"${expected}\"")
    endif()
    if(problems)
        math(EXPR failures "${failures} + 1")
        string(REPLACE ";" "; " problems "${problems}")
        message("FAIL ${name}: ${problems}\n  standard error:\n${err}")
    else()
        message("PASS ${name}: ${err}")
    endif()
endforeach()

file(GLOB cores ${WORK_DIR}/core*)
if(cores)
    message("FAIL: core files left: ${cores}")
    set(failures 1)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
    message(FATAL_ERROR "${failures} case(s) failed")
endif()
