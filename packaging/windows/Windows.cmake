# Windows packaging: the version block compiled into time.exe, the files that go with it, their
# licences, what the installer is built from (make-msi.py) and the ZIP bundle.
# Included from packaging/CMakeLists.txt, so paths are relative to packaging/ and what is written
# here goes to the build's packaging/ folder, where the scripts and tests look for it.

target_sources(time PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/time.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/time.rc TARGET_DIRECTORY time
    APPEND PROPERTY OBJECT_DEPENDS ${TIME_RC_ICON})
# The application manifest (asInvoker, Windows 10 and 11, Qt's DPI awareness), compiled in too.
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/time.rc TARGET_DIRECTORY time
    APPEND PROPERTY OBJECT_DEPENDS ${TIME_RC_MANIFEST})

# Windows has no Qt to share: time.exe goes with the Qt libraries it links, the platform plugin
# without which no window opens, the native style, and MinGW's C++ runtime, which Qt links too.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION ${TIME_PROGRAM_DIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    DESTINATION ${TIME_PROGRAM_DIR}/platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        DESTINATION ${TIME_PROGRAM_DIR}/styles)
endif()
if(MINGW)
    # Debian's copies carry their debugging symbols, most of libstdc++'s 23 MB: shipped stripped.
    set(runtime_dlls)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
            message(FATAL_ERROR "The compiler does not know where ${dll} is")
        endif()
        set(stripped ${CMAKE_CURRENT_BINARY_DIR}/runtime/${dll})
        add_custom_command(OUTPUT ${stripped}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/runtime
            COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${dll_path}
            DEPENDS ${dll_path} VERBATIM)
        list(APPEND runtime_dlls ${stripped})
    endforeach()
    add_custom_target(time_runtime_dlls ALL DEPENDS ${runtime_dlls})
    install(FILES ${runtime_dlls} DESTINATION ${TIME_PROGRAM_DIR})
endif()
# The licence of each file that ships, and where the source of the libraries is: Qt's LGPL-3
# asks for both. scripts/build-windows names Qt's source and writes how Qt was built.
set(TIME_QT_SOURCE_DIR "" CACHE PATH "Qt's source (qtbase) the Windows Qt was built from")
set(TIME_QT_SOURCES_TXT "" CACHE FILEPATH
    "Where the shipped libraries' source is and how Qt was built (LICENSES/SOURCES.txt)")
if(NOT EXISTS "${TIME_QT_SOURCE_DIR}/LICENSES/LGPL-3.0-only.txt" OR NOT EXISTS "${TIME_QT_SOURCES_TXT}")
    message(FATAL_ERROR "A Windows build ships Qt's licence and the way to its source: set "
        "TIME_QT_SOURCE_DIR to Qt's source and TIME_QT_SOURCES_TXT to that text (scripts/build-windows does)")
endif()
set(licences ${CMAKE_CURRENT_BINARY_DIR}/LICENSES)
add_custom_command(OUTPUT ${licences}/README.txt
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/licences.py windows ${licences}
        --program ${PROJECT_SOURCE_DIR}/LICENSE --qt-source ${TIME_QT_SOURCE_DIR}
        --sources ${TIME_QT_SOURCES_TXT}
    DEPENDS licences.py ${PROJECT_SOURCE_DIR}/LICENSE ${TIME_QT_SOURCES_TXT}
    COMMENT "Gathering the licences of what ships"
    VERBATIM)
add_custom_target(time_licences ALL DEPENDS ${licences}/README.txt)
install(DIRECTORY ${licences} DESTINATION ${TIME_PROGRAM_DIR})

# What packaging/windows/make-msi.py builds the installer from, besides dist/. CMake's JSON
# builds the object and checks every value; a string value is written as a JSON string first.
function(time_json_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
set(msi_facts "{}")
foreach(key_value "name;${TIME_PRODUCT_NAME}" "company;${TIME_COMPANY_NAME}"
        "folder;${TIME_WINDOWS_FOLDER}" "version;${PROJECT_VERSION}"
        "icon;${TIME_RC_ICON}" "upgrade_code;${TIME_MSI_UPGRADE_CODE}")
    list(POP_FRONT key_value key)
    time_json_string(value "${key_value}")
    string(JSON msi_facts SET "${msi_facts}" ${key} "${value}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/msi.json "${msi_facts}\n")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${TIME_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TIME_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
