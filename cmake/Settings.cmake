# Build-time settings of the program, checked here so that a bad value stops the configure step
# instead of reaching the binary.

set(TIME_EXPECTED_ANSWER "1992" CACHE STRING "The answer that opens the hour conversion window (four ASCII digits)")
set(TIME_CREDIT_LEAD "Written by" CACHE STRING "First line of the credit on the try-again window")
set(TIME_CREDIT_AUTHOR "the Zonavel developers" CACHE STRING "Second line of the credit on the try-again window")
set(TIME_COMPANY_NAME "Zonavel" CACHE STRING "Company name in the program's version facts")

if(NOT TIME_EXPECTED_ANSWER MATCHES "^[0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "TIME_EXPECTED_ANSWER must be exactly four ASCII digits, got '${TIME_EXPECTED_ANSWER}'")
endif()

foreach(setting TIME_CREDIT_LEAD TIME_CREDIT_AUTHOR TIME_COMPANY_NAME)
    if("${${setting}}" STREQUAL "")
        message(FATAL_ERROR "${setting} must not be empty")
    endif()
    string(FIND "${${setting}}" "\n" lf)
    string(FIND "${${setting}}" "\r" cr)
    if(NOT lf EQUAL -1 OR NOT cr EQUAL -1)
        message(FATAL_ERROR "${setting} must be a single line")
    endif()
endforeach()

# The values reach C++ as raw string literals; a delimiter sequence inside them would end the literal.
foreach(setting TIME_CREDIT_LEAD TIME_CREDIT_AUTHOR TIME_COMPANY_NAME)
    string(FIND "${${setting}}" ")time\"" bad)
    if(NOT bad EQUAL -1)
        message(FATAL_ERROR "${setting} must not contain the sequence )time\"")
    endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/time_config.h.in ${PROJECT_BINARY_DIR}/generated/time_config.h @ONLY)
