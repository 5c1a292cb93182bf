# time_write_version_resource(<output>): configures time.rc.in into <output> from
# TIME_COMPANY_NAME, the names of Identity.cmake and PROJECT_VERSION_{MAJOR,MINOR,PATCH,TWEAK}.
# Works in script mode too, so a test can drive it with awkward settings.
set(TIME_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/time.rc.in)
get_filename_component(time_packaging_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(TIME_RC_ICON ${time_packaging_dir}/time.ico)
set(TIME_RC_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/time.exe.manifest)

function(time_rc_string out text)
    # RC string literals: a backslash escapes, a quote is written twice.
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(time_write_version_resource output)
    time_rc_string(TIME_RC_COMMENTS "${TIME_COMMENTS}")
    time_rc_string(TIME_RC_COMPANY_NAME "${TIME_COMPANY_NAME}")
    time_rc_string(TIME_RC_FILE_DESCRIPTION "${TIME_FILE_DESCRIPTION}")
    time_rc_string(TIME_RC_PRODUCT_NAME "${TIME_PRODUCT_NAME}")
    # The strings of the block show major and a two-digit minor: "1.00".
    string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
    if(minor_digits LESS 2)
        set(TIME_RC_VERSION_STRING "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
    else()
        set(TIME_RC_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    endif()
    configure_file(${TIME_RC_TEMPLATE} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    # cmake -DOUTPUT=... -DTIME_COMPANY_NAME=... -DTIME_VERSION=1.0.0.0 -P VersionResource.cmake
    include(${time_packaging_dir}/Identity.cmake)
    string(REPLACE "." ";" parts "${TIME_VERSION}")
    list(GET parts 0 PROJECT_VERSION_MAJOR)
    list(GET parts 1 PROJECT_VERSION_MINOR)
    list(GET parts 2 PROJECT_VERSION_PATCH)
    list(GET parts 3 PROJECT_VERSION_TWEAK)
    time_write_version_resource(${OUTPUT})
endif()
