# Sourced by the scripts of the web build (build-web, test-web, run-web, bench/web): where its cache
# is, and the environment that Debian's emscripten needs to build Qt and the program.

. "$(dirname "${BASH_SOURCE[0]}")/qt-build.sh"
web_cache=$(qt_cache_dir web)
web_emsdk=$web_cache/emsdk
web_qt=$web_cache/qt

# Debian's emcc runs Node helpers that load Debian's Node modules (acorn), installed outside
# Node's own search path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emcc is a Python program: the system's Python, whatever python3 is first on PATH.
export EMSDK_PYTHON=/usr/bin/python3
# Emscripten 3.1.6's loader takes fetch() whenever it exists, and Node 18 and later have one that
# cannot read local files: Node runs the wasm programs without it.
web_node=(node --no-experimental-fetch)

# Qt's build looks for an emsdk: a folder with a .emscripten file naming upstream/emscripten, where
# it finds emcc, em++ and cmake/Modules/Platform/Emscripten.cmake. Debian's emscripten keeps those
# apart (/usr/bin, /usr/share/emscripten), so a folder of links stands in for one.
web_make_emsdk() {
    local root=$web_emsdk/upstream/emscripten entry
    rm -rf "$web_emsdk"
    mkdir -p "$root"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$web_emsdk/.emscripten"
    for entry in /usr/share/emscripten/* /usr/share/emscripten/.emscripten; do
        ln -s "$entry" "$root/"
    done
    ln -s /usr/bin/emcc "$root/emcc"
    ln -s /usr/bin/em++ "$root/em++"
    for entry in emar emranlib; do
        [ -e "/usr/bin/$entry" ] && ln -sf "/usr/bin/$entry" "$root/$entry"
    done
    return 0
}
export EMSDK=$web_emsdk
web_toolchain=$web_emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
