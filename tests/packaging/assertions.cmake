# The program is built as a release is, its Q_ASSERTs compiled out, while a test of the same build
# checks its own: a checked assertion calls Qt Core's qt_assert(), which an executable then
# imports. Run as cmake -DNM=... -DPROGRAM=... -DTEST=... -P assertions.cmake.
foreach(binary IN ITEMS PROGRAM TEST)
    execute_process(COMMAND ${NM} -D --undefined-only ${${binary}}
        OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} could not read ${${binary}}")
    endif()
    string(FIND "${imports}" "qt_assert" at)
    set(${binary}_checks_assertions NO)
    if(NOT at EQUAL -1)
        set(${binary}_checks_assertions YES)
    endif()
endforeach()
if(PROGRAM_checks_assertions)
    message(FATAL_ERROR "${PROGRAM} checks Q_ASSERT (it imports qt_assert): QT_FORCE_ASSERTS or a "
        "debug build reached what ships")
endif()
if(NOT TEST_checks_assertions)
    message(FATAL_ERROR "${TEST} checks no Q_ASSERT (it imports no qt_assert): the tests lost "
        "QT_FORCE_ASSERTS")
endif()
message(STATUS "${PROGRAM}: no assertions checked; ${TEST}: assertions checked")
