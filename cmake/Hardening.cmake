# Linux builds get the hardening Debian gives its own packages: the stack protector (strong),
# _FORTIFY_SOURCE, format-string checks, full RELRO with immediate binding (and PIE, which
# Debian's compilers make by default). The flags come from dpkg-buildflags with every hardening
# feature on, so that they follow Debian's policy; the build type keeps its own -O and -g, and
# reproducible-build path mapping is left to the packagers that want it. Sanitizer and fuzzer
# builds go without: _FORTIFY_SOURCE's checked copies of the C library's calls hide them from
# AddressSanitizer.
option(TIME_HARDEN "Build with Debian's hardening flags (Linux)" ON)

if(NOT TIME_HARDEN OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
        OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR TIME_SANITIZE OR TIME_FUZZ)
    return()
endif()

find_program(TIME_DPKG_BUILDFLAGS dpkg-buildflags)
if(TIME_DPKG_BUILDFLAGS)
    foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                "DEB_${variable}_MAINT_STRIP=-g -O2" ${TIME_DPKG_BUILDFLAGS} --get ${variable}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed; set TIME_HARDEN=OFF to build without hardening")
        endif()
        separate_arguments(time_hardening_${variable} UNIX_COMMAND "${flags}")
    endforeach()
else()
    # What Debian 12's dpkg-buildflags gives, for a system without it.
    set(time_hardening_CPPFLAGS -Wdate-time -D_FORTIFY_SOURCE=2)
    set(time_hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(time_hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
list(JOIN time_hardening_CPPFLAGS " " shown_cpp)
list(JOIN time_hardening_CXXFLAGS " " shown_cxx)
list(JOIN time_hardening_LDFLAGS " " shown_ld)
message(STATUS "Hardening: ${shown_cpp} ${shown_cxx} ${shown_ld}")

# _FORTIFY_SOURCE needs the optimiser; without it glibc warns in every file.
foreach(flag IN LISTS time_hardening_CPPFLAGS)
    add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:${flag}>)
endforeach()
foreach(flag IN LISTS time_hardening_CXXFLAGS)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
add_link_options(${time_hardening_LDFLAGS})
