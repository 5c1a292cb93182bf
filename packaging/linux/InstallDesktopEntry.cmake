# Run by `cmake --install` and by cpack. Writes the desktop entry with Exec pointing at where the
# program is being installed now: --prefix and the package both move it from the configured prefix.
# Expects time_desktop_stage, time_program_dir, time_applications_dir, time_app_id, time_work_dir.
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)

foreach(dir program applications)
    if(IS_ABSOLUTE "${time_${dir}_dir}")
        set(time_${dir}_full "${time_${dir}_dir}")
    else()
        set(time_${dir}_full "${CMAKE_INSTALL_PREFIX}/${time_${dir}_dir}")
    endif()
endforeach()
time_desktop_exec(TIME_DESKTOP_EXEC "${time_program_full}/time")

# Installs to different places may run at once (tests, cpack): each gets its own copy.
string(MD5 time_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(time_entry "${time_work_dir}/${time_key}/${time_app_id}.desktop")
configure_file("${time_desktop_stage}" "${time_entry}" @ONLY)
# file(INSTALL) applies DESTDIR and records the file in the install manifest, as install(FILES) does.
file(INSTALL DESTINATION "${time_applications_full}" TYPE FILE FILES "${time_entry}")
file(REMOVE_RECURSE "${time_work_dir}/${time_key}")
