# The web build (WebAssembly with emscripten and a static Qt for wasm; scripts/build-web makes
# both). Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.

# The error policy catches the program's own exceptions. Qt for wasm is built without them and
# links with catching off; the program compiles with them, and its link turns catching back on.
# (A link library comes after Qt's link options on the command line, so this one wins.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
link_libraries("-sDISABLE_EXCEPTION_CATCHING=0")
# Qt's wasm options add -O2 to every compile; the program is small next to Qt, so -Os throughout.
add_compile_options(-Os)

# The tests that need no window run under Node; the others in a headless Chromium.
set(TIME_WEB_NODE_TESTS tst_text tst_name_tools tst_welcome tst_conversions tst_number_text
    replay_number_text replay_backwards replay_welcome)

# How each executable links (time_add_executable calls this as it makes one; qt_add_executable
# then adds the page, qtloader.js and the runtime methods Qt's JavaScript calls when it finalizes
# the target at the end of its folder):
# - the modal dialogs run their own event loop (exec()), which in a page needs Asyncify; Qt's event
#   dispatcher uses it when the program is linked with it. Only the window-free tests do without.
# - the program and the floor (bench/floor) are optimised for size: -Os also has wasm-opt shrink
#   the module, Asyncify's extra code included. The tests link for speed (-O1), and they end the
#   runtime when main() returns, so that their runner gets the exit code.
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
    elseif(target STREQUAL "time")
        target_link_options(${target} PRIVATE -Os "SHELL:-s ASYNCIFY"
            "SHELL:-s ASYNCIFY_REMOVE=@${PROJECT_BINARY_DIR}/web/asyncify-remove.txt")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
            ${PROJECT_BINARY_DIR}/web/asyncify-remove.txt)
    else()
        # The floor opens no dialog.
        target_link_options(${target} PRIVATE -Os)
    endif()
    # The page runs under a script policy without 'unsafe-eval' (docs/web.md): embind then makes
    # its glue from closures instead of new Function().
    if(target STREQUAL "time" OR target STREQUAL "time_floor")
        target_link_options(${target} PRIVATE "SHELL:-s DYNAMIC_EXECUTION=0")
    endif()
endfunction()
find_program(TIME_WEB_NODE node REQUIRED)

# Asyncify instruments every function that can be on the stack when a dialog's exec() suspends, and
# takes any indirect call (a virtual, a callback) to reach one: most of Qt. These never are: they
# never start an event loop, nor call back into code that can (a slot, an event handler), so the
# program leaves them out (a smaller module that the browser compiles sooner). Nothing that
# dispatches events, emits signals or runs a menu or a dialog may join the list; the scenarios through
# the page go through every dialog.
set(TIME_WEB_ASYNCIFY_REMOVE
    # Allocation (no new-handler is set), messages (the handlers only print or hold them), meta
    # types, variants and casts.
    "operator*new*" "qt_message_print*" "qt_message_output*" "QMessageLogger::*"
    "QDebug::*" "QTextStream::*" "QLoggingCategory::*" "QMetaType::*" "QVariant::*"
    "QObjectData::dynamicMetaObject*" "QMetaObject::cast*" "QMetaObject::tr*"
    "QUntypedPropertyBinding*" "QAccessibleWidget::widget*"
    "QAccessibleAbstractScrollArea::abstractScrollArea*"
    # Containers, strings and what frees them (the program's copies of them call through
    # exception-catching wrappers, which Asyncify takes to reach anything).
    "QString::*" "QList<*>::*" "QArrayDataPointer<*>::*" "QtPrivate::QPodArrayOps<*>::*"
    "QtPrivate::QGenericArrayOps<*>::*" "QtPrivate::QMovableArrayOps<*>::*" "QHash<*>::*"
    "QHashPrivate::*" "unsigned*QHashPrivate::calculateHash<*>*" "std::__2::basic_string<*>::*"
    "std::__2::locale::*" "std::__2::__libcpp_deallocate*" "std::terminate*"
    "std::__2::allocator<*>::*" "std::__2::allocator_traits<*>::*" "QPersistentModelIndex::*"
    "QEvent::~QEvent*" "QBasicTimer::*"
    # Drawing, fonts, images and the libraries under them.
    "hb_*" "FT_*" "ft_*" "tt_*" "af_*" "cff_*" "png_*" "pcre2_*" "_pcre2_*" "inflate*" "deflate*"
    "QRasterPaintEngine::*" "QPaintEngineEx::*" "QEmulationPaintEngine*" "QPainter::*"
    "QPainterPath::*" "QRasterizer*" "QStroker*" "QDashStroker*" "QImage::*" "QImageReader*"
    "QImageIOHandler*" "QPngHandler*" "QPixmap*" "QPlatformPixmap*" "QRasterPlatformPixmap*"
    "QIcon*" "QFontEngine*" "QFreetypeFace*" "QFontDatabase*" "QFontMetrics*" "QTextEngine::*"
    "QTextLayout::*" "QBrush::*" "QFont::*" "QTextFormat::*" "QStyleOption*"
    "QWidgetRepaintManager::*" "QWidgetPrivate::drawWidget*"
    "QWidgetPrivate::paintSiblingsRecursive*" "QBackingStore*" "QWasmBackingStore*"
    # Styles (they draw and measure), locales and dates.
    "QStyleSheetStyle*" "QRenderRule*" "QCommonStyle*" "QFusionStyle*" "QWindowsStyle*"
    "QCalendar*" "QLocale*" "QDateTime*"
    # Parts of Qt the program never shows: graphics views, file dialogs, MDI, OpenGL.
    "QGraphics*" "QFileDialog*" "QFileSystemModel*" "QMdi*" "QOpenGL*" "QRhi*")
list(JOIN TIME_WEB_ASYNCIFY_REMOVE "\n" remove)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web/asyncify-remove.txt CONTENT "${remove}\n" @ONLY)

# A page reads no files of this machine: the icon test gets the PNGs it compares with in its own
# file system, at the same path.
function(time_web_test_files)
    if(TARGET tst_window_icon)
        set(icons ${PROJECT_SOURCE_DIR}/packaging/icon)
        target_link_options(tst_window_icon PRIVATE "SHELL:--embed-file ${icons}@${icons}")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL time_web_test_files)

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
