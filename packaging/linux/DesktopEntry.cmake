# time_desktop_exec(<out> <path>): <path> written as the program of a desktop entry's Exec key.
# A path with a character that the Exec syntax reserves is quoted; then the escapes of the string
# type apply on top, as the desktop entry format asks.
function(time_desktop_exec out path)
    if(path MATCHES "[\r\n\t]")
        message(FATAL_ERROR "A desktop entry cannot start a program whose path holds a control character: ${path}")
    endif()
    string(REPLACE "%" "%%" value "${path}")
    if(value MATCHES "[] \"'\\\\<>~|&;$*?#()`[]")
        foreach(special "\\" "\"" "`" "$")
            string(REPLACE "${special}" "\\${special}" value "${value}")
        endforeach()
        set(value "\"${value}\"")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
