# The web build (WebAssembly with emscripten and a static Qt for wasm; scripts/build-web makes
# both). Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.

# The error policy catches the program's own exceptions. Qt for wasm is built without them and
# links with catching off; the program compiles with them, and its link turns catching back on.
# (A link library comes after Qt's link options on the command line, so this one wins.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
link_libraries("-sDISABLE_EXCEPTION_CATCHING=0")
# Qt's wasm options add -O2 to every compile; what a page downloads counts more than its speed, so
# -Oz throughout, as Qt itself is built (scripts/build-web).
add_compile_options(-Oz)

# The tests that need no window run under Node; the others in a headless Chromium.
set(TIME_WEB_NODE_TESTS tst_text tst_name_tools tst_welcome tst_conversions tst_number_text
    replay_number_text replay_backwards replay_welcome)

# How each executable links (time_add_executable calls this as it makes one; qt_add_executable
# then adds the page, qtloader.js and the runtime methods Qt's JavaScript calls when it finalizes
# the target at the end of its folder):
# - the program and the floor (bench/floor) are optimised for size: -Oz also has wasm-opt shrink
#   the module. Neither runs an event loop of its own (the dialogs answer through a callback), so
#   neither needs Asyncify.
# - the widget tests wait (qWait, QTRY_*, qWaitForWindowExposed) for the browser to fire Qt's
#   timers and draw: their sleeps give the page back through Asyncify, which takes wasm-opt a
#   minute of CPU and over a gigabyte for each program it instruments. So they are one program,
#   time_web_tests (time_web_add_test), instrumented once. The tests link for speed (-O1), and
#   they end the runtime when they end, so that their runner gets the exit code.
function(time_web_link target)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${source_dir})
    set(web_tests ${PROJECT_SOURCE_DIR}/tests/web)
    if(target IN_LIST TIME_WEB_NODE_TESTS)
        # Node's own file system, for the inputs the replays read from the source tree.
        target_link_options(${target} PRIVATE -O1 "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s NODERAWFS=1")
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
            "${TIME_WEB_NODE};--no-experimental-fetch;${web_tests}/run-node.js")
    elseif(where MATCHES "^(tests|fuzz)(/|$)")
        target_link_options(${target} PRIVATE -O1 "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ASYNCIFY")
        # QTest's waits give the page back to the browser (tests/web/yielding_sleep.cpp).
        target_sources(${target} PRIVATE ${web_tests}/yielding_sleep.cpp)
        # The test page sets the test's environment (QT_SCALE_FACTOR, say) in ENV.
        set_target_properties(${target} PROPERTIES QT_WASM_EXTRA_EXPORTED_METHODS ENV
            CROSSCOMPILING_EMULATOR "${Python3_EXECUTABLE};${web_tests}/run_chromium.py")
    else()
        # The program and the floor.
        target_link_options(${target} PRIVATE -Oz)
    endif()
    # The page runs under a script policy without 'unsafe-eval' (docs/web.md): embind then makes
    # its glue from closures instead of new Function().
    if(target STREQUAL "time" OR target STREQUAL "time_floor")
        target_link_options(${target} PRIVATE "SHELL:-s DYNAMIC_EXECUTION=0")
    endif()
endfunction()
find_program(TIME_WEB_NODE node REQUIRED)

# A widget test of the web build (tests/CMakeLists.txt's time_add_test): its objects, which
# time_web_tests links with the others. Its QTEST_MAIN is renamed, to the entry time_web_tests
# calls when its first argument names the test.
function(time_web_add_test name)
    add_library(${name} OBJECT ${ARGN})
    target_link_libraries(${name} PRIVATE time_test_support)
    target_compile_definitions(${name} PRIVATE main=time_web_test_${name})
    set_property(GLOBAL APPEND PROPERTY TIME_WEB_TESTS ${name})
endfunction()

# The one program of the widget tests, in the tests' folder once they are all there; a table names
# each test's entry (tests/web/test_program.cpp).
function(time_web_test_program)
    get_property(tests GLOBAL PROPERTY TIME_WEB_TESTS)
    set(declarations "")
    set(entries "")
    foreach(test ${tests})
        string(APPEND declarations "int time_web_test_${test}(int, char *[]);\n")
        string(APPEND entries "    { \"${test}\", &time_web_test_${test} },\n")
    endforeach()
    set(table ${CMAKE_CURRENT_BINARY_DIR}/time_web_tests_table.cpp)
    file(CONFIGURE OUTPUT ${table} CONTENT "#include \"test_program.h\"

${declarations}
const TimeWebTest timeWebTests[] = {
${entries}};
const int timeWebTestCount = int(sizeof timeWebTests / sizeof timeWebTests[0]);
")
    set(web_tests ${PROJECT_SOURCE_DIR}/tests/web)
    time_add_executable(time_web_tests ${web_tests}/test_program.cpp ${table})
    target_include_directories(time_web_tests PRIVATE ${web_tests})
    target_link_libraries(time_web_tests PRIVATE time_test_support)
    foreach(test ${tests})
        target_sources(time_web_tests PRIVATE $<TARGET_OBJECTS:${test}>)
    endforeach()
endfunction()

if(NOT TIME_BUILD_BENCH)
    # The floor that bench/web measures the page's start against.
    add_subdirectory(bench/floor)
endif()

# The fonts the forms are drawn with on Linux, put into the program: a page has no fonts but the
# one Qt for wasm brings (DejaVu Sans, for the scripts these lack). platform::fitFontToHost()
# registers them (src/platform/host_web.cpp).
function(time_web_add_fonts)
    set(fonts
        /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
        /usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf)
    foreach(font ${fonts})
        if(NOT EXISTS ${font})
            message(FATAL_ERROR "${font} is missing (scripts/setup web installs it)")
        endif()
        get_filename_component(name ${font} NAME)
        set_source_files_properties(${font} PROPERTIES QT_RESOURCE_ALIAS ${name})
    endforeach()
    # packaging/licences.py ships each font's licence with the page.
    list(JOIN fonts "\n" font_list)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web/fonts.txt CONTENT "${font_list}\n")
    # Qt links the resource's object into every program that links time_platform, so no
    # registration call is needed.
    qt_add_resources(time_platform web_fonts PREFIX /fonts FILES ${fonts})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL time_web_add_fonts)

# The folder to serve: the page's loader, style sheet, accessibility bridge and input script, the
# program, the icons, and the page, the web app's manifest and service worker, which
# packaging/web/WebApp.cmake writes once the rest is there.
function(time_web_install)
    include(${PROJECT_SOURCE_DIR}/packaging/Identity.cmake)
    set(icons ${PROJECT_SOURCE_DIR}/packaging/icon)
    install(FILES $<TARGET_FILE_DIR:time>/time.js $<TARGET_FILE_DIR:time>/time.wasm
        $<TARGET_FILE_DIR:time>/qtloader.js ${PROJECT_SOURCE_DIR}/packaging/web/loader.js
        ${PROJECT_SOURCE_DIR}/packaging/web/time.css
        ${PROJECT_SOURCE_DIR}/packaging/web/accessibility.js
        ${PROJECT_SOURCE_DIR}/packaging/web/input.js
        ${icons}/time-32.png ${icons}/time-192.png ${icons}/time-512.png
        DESTINATION .)
    install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\"
        \"-DTIME_WEB_DIST=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
        \"-DTIME_VERSION=${PROJECT_VERSION}\" \"-DTIME_PRODUCT_NAME=${TIME_PRODUCT_NAME}\"
        -P \"${PROJECT_SOURCE_DIR}/packaging/web/WebApp.cmake\" COMMAND_ERROR_IS_FATAL ANY)")
endfunction()
