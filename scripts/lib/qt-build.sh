# Sourced by the scripts that build or use a Qt of their own (build-windows, build-web, and for the
# cache's place test-windows and web-env.sh): where each Qt is cached, and the one way it is built
# there from Debian's source, configured, timed, installed, stamped and locked.

# qt_cache_dir KIND: the cache folder of the Qt for KIND (windows, web): $TIME_WINDOWS_CACHE or
# $TIME_WEB_CACHE when set, else zonavel-time/KIND in the user's cache folder.
qt_cache_dir() {
    local moved=TIME_${1^^}_CACHE
    printf '%s\n' "${!moved:-${XDG_CACHE_HOME:-$HOME/.cache}/zonavel-time/$1}"
}

# qt_patches KIND: the patches to Debian's source for the Qt for KIND, patches/qt6-base-KIND/*.patch
# of the repository and the *.py that change what a diff would have to hold whole (generated
# tables), sorted, one path a line; nothing when there are none.
qt_patches() {
    local dir
    dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/patches/qt6-base-$1
    [ -d "$dir" ] || return 0
    find "$dir" -maxdepth 1 \( -name '*.patch' -o -name '*.py' \) -type f | LC_ALL=C sort
}

# qt_patches_stamp KIND: the patches' names and content, for the stamp: a changed patch is another
# Qt. Nothing at all without patches, so that a stamp from before patches stays valid.
qt_patches_stamp() {
    local patch
    while read -r patch; do
        [ -n "$patch" ] || continue
        printf 'patch %s\n' "$(basename "$patch")"
        cat "$patch"
    done < <(qt_patches "$1")
}

# qt_build_cached KIND TITLE CONFIG [CMAKE-ARGUMENT ...]
#   Makes $(qt_cache_dir KIND)/qt hold Qt built from Debian's source (scripts/lib/qt-source.sh)
#   with the patches of qt_patches KIND applied to a copy of it, configured with the given CMake
#   arguments (which the caller keeps in CONFIG too), unless the stamp in there already reads
#   CONFIG followed by the patches. One build at a time in one cache, under its lock.
#   TITLE names the Qt in messages and in qt-build-time.txt ("Windows", "wasm").
#   Optional, set by the caller: qt_install_options (extra arguments of cmake --install), and a
#   function qt_prepare run under the lock before the stamp is read (it may set up what the
#   configuration names, such as a toolchain file).
#   Sets qt_cache, qt_prefix and qt_stamp.
qt_build_cached() {
    local kind=$1 title=$2 config=$3
    shift 3
    qt_cache=$(qt_cache_dir "$kind")
    qt_prefix=$qt_cache/qt
    qt_stamp=$qt_prefix/zonavel-time-build.txt
    local patches
    patches=$(qt_patches_stamp "$kind")
    [ -z "$patches" ] || config+=$'\n'$patches
    mkdir -p "$qt_cache"
    (
        flock 9
        if declare -F qt_prepare >/dev/null; then qt_prepare; fi
        if [ "$(cat "$qt_stamp" 2>/dev/null)" != "$config" ]; then
            echo "$(basename "$0"): building Qt $qt_version for $title in $qt_cache (once; it takes a while)"
            _qt_build "$kind" "$title" "$config" "$@"
        fi
    ) 9>"$qt_cache/lock"
}

_qt_build() {
    local kind=$1 title=$2 config=$3
    shift 3
    local cache=$qt_cache
    qt_source "$cache"
    local src=$cache/src/qtbase patch
    rm -rf "$cache/qt-build" "$qt_prefix" "$cache/qt-patched-src"
    if [ -n "$(qt_patches "$kind")" ]; then
        # Debian's unpacked source stays as fetched; the build reads a patched copy.
        src=$cache/qt-patched-src
        cp -a "$cache/src/qtbase" "$src"
        while read -r patch; do
            echo "$(basename "$0"): applying $(basename "$patch")"
            case $patch in
                *.py) /usr/bin/python3 "$patch" "$src" ;;
                *) patch -d "$src" -p1 --batch --forward --quiet <"$patch" ;;
            esac
        done < <(qt_patches "$kind")
    fi
    local start end
    start=$(date +%s)
    if ! cmake -G Ninja -S "$src" -B "$cache/qt-build" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        "$@" >"$cache/qt-configure.log" 2>&1; then
        tail -n 30 "$cache/qt-configure.log" >&2
        echo "$(basename "$0"): configuring Qt for $title failed; see $cache/qt-configure.log" >&2
        return 1
    fi
    # CPU time of the build itself, from which the two-core figures are worked out.
    local times jobs
    jobs=$(nproc)
    times=$( { TIMEFORMAT='%R %U %S'; time cmake --build "$cache/qt-build" --parallel "$jobs" >"$cache/qt-build.log"; } 2>&1 ) || {
        tail -n 30 "$cache/qt-build.log" >&2
        echo "$(basename "$0"): building Qt for $title failed; see $cache/qt-build.log" >&2
        return 1
    }
    cmake --install "$cache/qt-build" "${qt_install_options[@]}" >"$cache/qt-install.log"
    # A changed configuration builds afresh, so the build tree (up to 0.9 GB) is of no further use.
    rm -rf "$cache/qt-build" "$cache/qt-patched-src"
    end=$(date +%s)
    echo "$config" >"$qt_stamp"
    local real user sys
    read -r real user sys <<<"$times"
    printf 'Qt %s for %s: %s s in all with configure and install, build %s s on %s jobs, %s s CPU (user %s, sys %s)\n' \
        "$qt_version" "$title" "$((end - start))" "$real" "$jobs" "$(awk "BEGIN { print $user + $sys }")" \
        "$user" "$sys" | tee "$cache/qt-build-time.txt"
}

# qt_patches_text KIND: the patches applied to Qt's source, named and in full, for SOURCES.txt.
qt_patches_text() {
    local patch any=
    while read -r patch; do
        [ -n "$patch" ] || continue
        [ -n "$any" ] || echo "  then these patches of this program's repository, in this order (patch -p1, or python3 FILE qtbase for a .py):"
        any=1
        echo "    patches/qt6-base-$1/$(basename "$patch"):"
        sed 's/^/    | /' "$patch"
    done < <(qt_patches "$1")
    return 0
}
