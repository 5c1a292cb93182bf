# Names that the desktop files, the install rules, the package and their tests must agree on.
# Included by packaging/ and tests/packaging/.

# Reverse-DNS id: the desktop entry, the metainfo and the themed icon are all named after it.
set(TIME_APP_ID "com.zonavel.time")
# Not "time": Debian's time package (the shell's timing tool) has that name and /usr/bin/time.
set(TIME_PACKAGE_NAME "zonavel-time")
# The command on PATH that starts the program, with its manual page.
set(TIME_LAUNCHER "zonavel-time")
set(TIME_PRODUCT_NAME "Zonavel for Velquari's")
set(TIME_COMMENTS "First Copy of Zonavel. (Not official)")
set(TIME_FILE_DESCRIPTION "First Version of Zonavel. Only to be use for Testing.")

# The executable is called time too, so on Linux it lives outside PATH, where it shadows nothing.
if(UNIX AND NOT APPLE)
    set(TIME_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/zonavel")
elseif(WIN32)
    # One folder: time.exe with the libraries and plugins it loads beside it.
    set(TIME_PROGRAM_DIR ".")
else()
    set(TIME_PROGRAM_DIR "${CMAKE_INSTALL_BINDIR}")
endif()

# Windows: the folder under Program Files, and the installer's UpgradeCode, the same for every
# version so that a later one replaces the one installed.
set(TIME_WINDOWS_FOLDER "Zonavel")
set(TIME_MSI_UPGRADE_CODE "B0CC2492-DB7F-4A9F-ACD2-93CBEABBF6AA")
