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

# Each case: a name, extra environment (- for none, | between two), the program's arguments (the
# same way), and what the line must say.
set(failures 0)
function(expect_no_window name extra arguments expected)
    foreach(column extra arguments)
        if(${column} STREQUAL "-")
            set(${column} "")
        endif()
        string(REPLACE "|" ";" ${column} "${${column}}")
    endforeach()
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
        COMMAND ${PROGRAM} ${arguments}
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
        math(EXPR count "${failures} + 1")
        set(failures ${count} PARENT_SCOPE)
        string(REPLACE ";" "; " problems "${problems}")
        message("FAIL ${name}: ${problems}\n  standard error:\n${err}")
    else()
        message("PASS ${name}: ${err}")
    endif()
endfunction()

set(refused "could not connect to the display (DISPLAY=${free_display})")
expect_no_window("no display set" "-" "-"
    "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)")
expect_no_window("unknown window system" "QT_QPA_PLATFORM=nonexistent|DISPLAY=${free_display}" "-"
    "QT_QPA_PLATFORM names the window system \"nonexistent\", which is not installed; unset it or name one of: ")
expect_no_window("display refuses the connection" "DISPLAY=${free_display}" "-" "${refused}")
# The command line: Qt takes "-platform NAME" or "--platform NAME" over QT_QPA_PLATFORM, the last
# one counting, and not "-platform=NAME".
set(unknown "-platform names the window system \"nosuch\", which is not installed; leave it out or name one of: ")
expect_no_window("-platform names an unknown window system" "DISPLAY=${free_display}"
    "-platform|nosuch" "${unknown}")
expect_no_window("--platform, the long form" "DISPLAY=${free_display}" "--platform|nosuch" "${unknown}")
expect_no_window("-platform over QT_QPA_PLATFORM" "QT_QPA_PLATFORM=xcb|DISPLAY=${free_display}"
    "-platform|nosuch" "${unknown}")
expect_no_window("an installed -platform over an unknown QT_QPA_PLATFORM"
    "QT_QPA_PLATFORM=nonexistent|DISPLAY=${free_display}" "-platform|xcb" "${refused}")
expect_no_window("the last -platform counts" "DISPLAY=${free_display}"
    "-platform|xcb|--platform|nosuch:opt=1" "${unknown}")
expect_no_window("-platform naming none" "DISPLAY=${free_display}" "-platform| "
    "-platform names no window system; leave it out or name one of: ")
expect_no_window("-platform=NAME is no choice of Qt's" "DISPLAY=${free_display}" "-platform=nosuch"
    "${refused}")
expect_no_window("-platform as the value of another option" "DISPLAY=${free_display}"
    "-qwindowtitle|-platform|nosuch" "${refused}")

file(GLOB cores ${WORK_DIR}/core*)
if(cores)
    message("FAIL: core files left: ${cores}")
    set(failures 1)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
    message(FATAL_ERROR "${failures} case(s) failed")
endif()
