# Linux packaging: the desktop entry, the AppStream metainfo, the icons, the manual page, the
# install rules and the Debian package.
# Included from packaging/CMakeLists.txt, so paths are relative to packaging/ and what is written
# here goes to the build's packaging/ folder, where the scripts and tests look for it.

include(${CMAKE_CURRENT_SOURCE_DIR}/linux/DesktopEntry.cmake)

function(time_xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(TIME_PACKAGE_MAINTAINER "Zonavel developers <time@zonavel.invalid>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
if(NOT TIME_PACKAGE_MAINTAINER MATCHES "^[^<>\n]+ <[^<>@ \n]+@[^<>@ \n]+\\.[^<>@ \n]+>$")
    message(FATAL_ERROR "TIME_PACKAGE_MAINTAINER must read \"Name <user@host.domain>\", got '${TIME_PACKAGE_MAINTAINER}'")
endif()

# Desktop entry. The copy in the build folder names the configured prefix and is what the tests
# validate; the installed one is written at install time for the prefix actually installed to.
set(TIME_DESKTOP_EXEC "@TIME_DESKTOP_EXEC@")
configure_file(linux/desktop/time.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/desktop.stage @ONLY)
if(IS_ABSOLUTE "${TIME_PROGRAM_DIR}")
    set(program_dir_full "${TIME_PROGRAM_DIR}")
else()
    set(program_dir_full "${CMAKE_INSTALL_PREFIX}/${TIME_PROGRAM_DIR}")
endif()
time_desktop_exec(TIME_DESKTOP_EXEC "${program_dir_full}/time")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/desktop.stage
    ${CMAKE_CURRENT_BINARY_DIR}/${TIME_APP_ID}.desktop @ONLY)
install(CODE "
    set(time_desktop_stage [==[${CMAKE_CURRENT_BINARY_DIR}/desktop.stage]==])
    set(time_program_dir [==[${TIME_PROGRAM_DIR}]==])
    set(time_applications_dir [==[${CMAKE_INSTALL_DATAROOTDIR}/applications]==])
    set(time_app_id [==[${TIME_APP_ID}]==])
    set(time_work_dir [==[${CMAKE_CURRENT_BINARY_DIR}/installed-desktop]==])
    include([==[${CMAKE_CURRENT_SOURCE_DIR}/linux/InstallDesktopEntry.cmake]==])
")

# AppStream metainfo. Software centres fetch its screenshots from where docs/screenshots is
# published.
set(TIME_SCREENSHOTS_URL "https://zonavel.invalid/time/screenshots" CACHE STRING
    "Address of the published docs/screenshots folder, for the metainfo")
if(NOT TIME_SCREENSHOTS_URL MATCHES "^https://[^ <>&\"]+[^/ <>&\"]$")
    message(FATAL_ERROR "TIME_SCREENSHOTS_URL must be an https address without a closing /, got '${TIME_SCREENSHOTS_URL}'")
endif()
time_xml_text(TIME_XML_PRODUCT_NAME "${TIME_PRODUCT_NAME}")
time_xml_text(TIME_XML_COMPANY_NAME "${TIME_COMPANY_NAME}")
configure_file(linux/desktop/time.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/${TIME_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TIME_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Icons of the hicolor theme, under the id the desktop entry asks for.
foreach(size 16 32 48)
    install(FILES icon/time-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${TIME_APP_ID}.png)
endforeach()
install(FILES icon/time.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME ${TIME_APP_ID}.svg)

# On PATH under the package's name, /usr/bin/time being Debian's: a link to the program.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${TIME_PROGRAM_DIR}")
    set(launcher_target "${program_dir_full}/time")
else()
    file(RELATIVE_PATH launcher_target "/${CMAKE_INSTALL_BINDIR}" "/${TIME_PROGRAM_DIR}/time")
endif()
file(CREATE_LINK "${launcher_target}" ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER} SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(TIME_GZIP gzip REQUIRED)

# Its manual page, compressed as Debian keeps manual pages.
string(REPLACE "\\" "\\e" TIME_MAN_PRODUCT_NAME "${TIME_PRODUCT_NAME}")
string(REPLACE "'" "\\(aq" TIME_MAN_PRODUCT_NAME "${TIME_MAN_PRODUCT_NAME}")
string(REPLACE "-" "\\-" TIME_MAN_PRODUCT_NAME "${TIME_MAN_PRODUCT_NAME}")
configure_file(linux/man/${TIME_LAUNCHER}.1.in ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1.gz
    COMMAND ${TIME_GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(time_manual_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TIME_LAUNCHER}.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Licence and changelog, in the package's own doc folder: /usr/share/doc/time is Debian's time's.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TIME_PACKAGE_NAME})
configure_file(linux/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
# -n leaves name and time out of the header, so the package does not change with the build time.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${TIME_GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
    COMMENT "Compressing the package changelog"
    VERBATIM)
add_custom_target(time_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

# --- Debian package (cpack -G DEB) ----------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TIME_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${TIME_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hour conversion between five places")
# Lines kept short: the control file shows them as they are.
set(CPACK_PACKAGE_DESCRIPTION "${TIME_PRODUCT_NAME} converts an hour of the clock, typed by the
user, between Canada, India, Pakistan, KSA and the UK, and states the result
in one sentence.
.
${TIME_COMMENTS}
${TIME_FILE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${TIME_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIME_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries come from what the binary links; Qt's platform plugins are loaded at run time, which
# dpkg-shlibdeps cannot see, and without them no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The forms ask for Arial, whose metrics Liberation Sans has, and a narrow font for the credit.
# Qt's Wayland platform plugin lets the program run natively in a Wayland session; without it Qt
# falls back to X11 through Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-liberation, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Install with the package's prefix as CMAKE_INSTALL_PREFIX, so the desktop entry names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")
include(CPack)
