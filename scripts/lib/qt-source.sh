# Sourced by the scripts that build a Qt of their own (build-windows, build-web): Debian's source of
# the host's Qt, fetched once into a cache folder.

# qt_source_version: the source version of the installed qt6-base-dev (6.4.2+dfsg-10, say). The
# host's Qt tools (moc, rcc, uic) build the other Qt and the program, so both must be that release.
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${qt_source_version%%+*}
qt_version=${qt_version%%-*}

# qt_source CACHE: makes CACHE/src/qtbase hold that source, with Debian's patches applied, as the
# host's Qt was built; fetched only when it is not there yet.
qt_source() {
    local cache=$1
    [ "$(cat "$cache/src/unpacked" 2>/dev/null)" = "$qt_source_version" ] && return 0
    # A private apt configuration with the one deb-src entry: the system's sources stay as they
    # are. The entry names the Debian archive and release this machine runs.
    local apt=$cache/apt codename mirror
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=${TIME_DEBIAN_MIRROR:-http://deb.debian.org/debian}
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
        >"$apt/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root
        -o Debug::NoLocking=true)
    apt-get "${opts[@]}" -q update
    rm -rf "$cache/src"
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get "${opts[@]}" -q source --download-only "qt6-base=$qt_source_version")
    dpkg-source -x "$cache/src/qt6-base_$qt_source_version.dsc" "$cache/src/qtbase"
    echo "$qt_source_version" >"$cache/src/unpacked"
}
