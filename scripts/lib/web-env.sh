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
# Made once, under the cache's lock (build-web's qt_prepare): every build of the cache configures
# against it, some outside the lock, so it is never removed. A folder that lacks a link or holds
# one too many (another emscripten) is mended in place, a link at a time; one already whole is
# left as it is.
web_make_emsdk() {
    local root=$web_emsdk/upstream/emscripten entry name
    local -A wanted=()
    for entry in /usr/share/emscripten/* /usr/share/emscripten/.emscripten; do
        wanted[$(basename "$entry")]=$entry
    done
    wanted[emcc]=/usr/bin/emcc
    wanted[em++]=/usr/bin/em++
    for entry in emar emranlib; do
        [ -e "/usr/bin/$entry" ] && wanted[$entry]=/usr/bin/$entry
    done
    mkdir -p "$root"
    local config="EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'"
    if [ "$(cat "$web_emsdk/.emscripten" 2>/dev/null)" != "$config" ]; then
        echo "$config" >"$web_emsdk/.emscripten.new"
        mv -f "$web_emsdk/.emscripten.new" "$web_emsdk/.emscripten"
    fi
    for name in "${!wanted[@]}"; do
        if [ "$(readlink "$root/$name")" != "${wanted[$name]}" ]; then
            # A new link beside the old one, then renamed over it: never a moment without.
            ln -sfn "${wanted[$name]}" "$root/.$name.new"
            mv -fT "$root/.$name.new" "$root/$name"
        fi
    done
    for entry in "$root"/* "$root"/.[!.]*; do
        [ -L "$entry" ] || continue
        name=$(basename "$entry")
        [ -n "${wanted[$name]+set}" ] || rm -f "$entry"
    done
    return 0
}
export EMSDK=$web_emsdk
web_toolchain=$web_emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
