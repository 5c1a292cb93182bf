#!/usr/bin/python3
"""The web bundle as built and shipped, in build-web/dist/ and in its tarball: a licence text for
every file, named in LICENSES/README.txt and holding the licence that file needs; SOURCES.txt
with the way to the source of Qt and emscripten, Qt's options and patches and how to relink the
page; the compressed copies the same bytes as their originals; and the page's link to the
licences on its loading and ended screens.

    test_bundle.py BUILD-FOLDER

Environment: TIME_SOURCE_DIR (the repository).
"""

import gzip
import html.parser
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tarfile
import unittest

SOURCE = pathlib.Path(os.environ["TIME_SOURCE_DIR"])
BUILD = pathlib.Path(sys.argv[1])
del sys.argv[1]
DIST = BUILD / "dist"


def cache_value(name):
    text = (BUILD / "CMakeCache.txt").read_text(encoding="utf-8")
    return re.search(rf"^{name}:[A-Z]+=(.*)$", text, re.M).group(1)


VERSION = cache_value("CMAKE_PROJECT_VERSION")
TARBALL = BUILD / f"zonavel-time-{VERSION}-web.tar.gz"
QT_PREFIX = pathlib.Path(cache_value("Qt6_DIR")).parents[2]

LGPL3 = "GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"
GPL3 = "GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"
GPL2 = "GNU GENERAL PUBLIC LICENSE\n                       Version 2, June 1991"
# What the texts covering each part of what ships must hold between them.
NEEDS = {
    "program": ["Copyright (c) 2026 the Zonavel developers", "Permission is hereby granted"],
    # Qt, linked statically, with the third-party code built into it (the bundled libraries are
    # checked against the Qt that was linked, below) and the gradient presets compiled into Gui.
    # (The notices of Qt's optional parts, its fonts and its Markdown reader, follow what the page
    # has: check_optional_parts.)
    "qt": [LGPL3, GPL3, "\nEfficient Binary-Decimal and Decimal-Binary Conversion",
           "\nUnicode Character Database (UCD) (", "\nWebGradients ("],
    "emscripten": ["The Emscripten Authors", "University of Illinois/NCSA Open Source License",
                   "Files:\n system/lib/libc/musl/*", "musl as a whole is licensed under",
                   "Files:\n system/lib/libcxx/*", "Files:\n system/lib/libcxxabi/*",
                   "Files:\n system/lib/compiler-rt/*", "Files:\n system/lib/dlmalloc.c",
                   "Apache License\n                           Version 2.0, January 2004",
                   "As an exception,\n if, as a result of your compiling your source code"],
    # Liberation 2 under the OFL; the narrow font is Liberation 1's, GPL-2 with a font exception.
    "fonts": ["SIL OPEN FONT LICENSE Version 1.1", "LiberationSans-Regular.ttf",
              "LiberationSansNarrow-Bold.ttf", GPL2,
              "As a special exception, if you create a document which uses this font"],
}
# What each shipped file is made of; any other file is the page's own, under the program's licence.
MADE_OF = {
    "time.wasm": ["program", "qt", "emscripten", "fonts"],
    "time.js": ["program", "qt", "emscripten"],
    "qtloader.js": [GPL3],
}
# Each library that Qt bundles, by its archive in the Qt that time.wasm links, and the name its
# notice goes by. A new one fails the test until it is named here and its notice ships.
BUNDLED = {"Freetype": "Freetype 2", "Harfbuzz": "HarfBuzz-NG", "Libpng": "LibPNG",
           "Pcre2": "PCRE2", "ZLIB": "Data Compression Library (zlib)"}
# The parts of Qt that time.wasm links, by their archives on its link line (the bundled libraries
# aside), and as SOURCES.txt names them. A new one fails the test until it is named here.
QT_PARTS = {"libQt6Core.a": "Core", "libQt6Gui.a": "Gui", "libQt6Widgets.a": "Widgets",
            "libQt6OpenGL.a": "OpenGL", "libqwasm.a": "the wasm platform plugin",
            "libqico.a": "the ico image plugin"}
QT_SOURCE = QT_PREFIX.parent / "src" / "qtbase"
COMPRESSED = {".gz": lambda data: gzip.decompress(data),
              ".br": lambda data: subprocess.run(["brotli", "-d", "-c"], input=data, check=True,
                                                 capture_output=True).stdout}


def linked_qt_archives():
    """The file names of Qt's archives on time.wasm's link line, the bundled libraries aside."""
    text = (BUILD / "build.ninja").read_text(encoding="utf-8")
    line = re.search(r"^build time\.js: .*$", text, re.M).group(0)
    names = {pathlib.PurePath(word).name for word in line.split()
             if word.endswith(".a") and pathlib.PurePath(word).is_relative_to(QT_PREFIX)}
    return sorted(n for n in names if not n.startswith("libQt6Bundled"))


def embedded(wasm, name):
    """Whether a module has a resource of that file name: rcc keeps each name in UTF-16."""
    return name.encode("utf-16-be") in wasm


def qt_fonts():
    """{font file name: the name of its notice} for the fonts Qt for wasm may embed."""
    entries = json.loads((QT_SOURCE / "src" / "3rdparty" / "wasm" / "qt_attribution.json")
                         .read_text(encoding="utf-8"), strict=False)
    return {name.strip(): entry["Name"] for entry in entries for name in entry["Files"].split(",")}


def qt_feature(module, feature):
    header = QT_PREFIX / "include" / f"Qt{module}" / f"qt{module.lower()}-config.h"
    return f"#define QT_FEATURE_{feature} 1\n" in header.read_text(encoding="utf-8")


def needs_of(path):
    """The phrases the texts covering a shipped file must hold."""
    for suffix in COMPRESSED:
        if path.endswith(suffix):
            path = path[: -len(suffix)]
    phrases = []
    for part in MADE_OF.get(path, ["program"]):
        phrases += NEEDS.get(part, [part])
    return phrases


class LicenceLinks(html.parser.HTMLParser):
    """The links in each notice (the loading and ended screens) of the page."""

    def __init__(self):
        super().__init__()
        self.open, self.depth, self.links = None, 0, {}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if self.open is None and attrs.get("id") in ("loading", "ended"):
            self.open, self.depth = attrs["id"], 0
            self.links[self.open] = []
        if self.open is not None and tag == "div":
            self.depth += 1
        if self.open is not None and tag == "a":
            self.links[self.open].append(attrs.get("href"))

    def handle_endtag(self, tag):
        if self.open is not None and tag == "div":
            self.depth -= 1
            if self.depth == 0:
                self.open = None


class Bundle(unittest.TestCase):
    def check_bundle(self, files):
        """files: {path in the bundle: bytes} of one bundle's whole tree."""
        index = files["LICENSES/README.txt"].decode("utf-8").replace("\r\n", "\n")
        covers = {}
        for line in index.splitlines():
            words = line.split()
            if words and words[0] in files:
                covers[words[0]] = words[1:]
        shipped = sorted(p for p in files if not p.startswith("LICENSES/"))
        self.assertEqual(sorted(covers), shipped, "README.txt names every shipped file")
        for path in shipped:
            with self.subTest(file=path):
                self.assertTrue(covers[path], "no licence named")
                texts = ""
                for licence in covers[path]:
                    self.assertIn(f"LICENSES/{licence}", files, f"{licence} is not shipped")
                    texts += files[f"LICENSES/{licence}"].decode("utf-8").replace("\r\n", "\n")
                for phrase in needs_of(path):
                    # Not assertIn: its message would print every text.
                    self.assertTrue(phrase in texts, f"no text covering {path} holds {phrase!r}")
                if path == "time.wasm":
                    for archive, name in self.bundled_libraries().items():
                        self.assertTrue(f"\n{name} (" in texts, f"no notice for {archive}")
                    self.check_optional_parts(texts, files[path])
        named = {licence for licences in covers.values() for licence in licences}
        texts = {p.split("/", 1)[1] for p in files if p.startswith("LICENSES/")}
        self.assertEqual(texts - named, {"README.txt", "SOURCES.txt"}, "a licence covers nothing")
        self.check_sources(files["LICENSES/SOURCES.txt"].decode("utf-8").replace("\r\n", "\n"),
                           files["time.wasm"])
        for path in shipped:
            suffix = pathlib.PurePath(path).suffix
            if suffix in COMPRESSED:
                with self.subTest(compressed=path):
                    self.assertEqual(COMPRESSED[suffix](files[path]), files[path[: -len(suffix)]])

    def bundled_libraries(self):
        found = {}
        for archive in sorted((QT_PREFIX / "lib").glob("libQt6Bundled*.a")):
            part = archive.name[len("libQt6Bundled") : -len(".a")]
            self.assertIn(part, BUNDLED, f"Qt bundles {archive.name}: name its notice here")
            found[archive.name] = BUNDLED[part]
        self.assertTrue(found, f"no bundled library in {QT_PREFIX}/lib")
        return found

    def check_optional_parts(self, texts, wasm):
        """The notices of the parts a Qt for wasm may leave out are shipped exactly when the page
        has them: each font of Qt's by the resources of time.wasm, the Markdown reader by Qt's
        configuration, PCRE2 and libpng by their archives and FreeType's BDF and PCF drivers by
        the objects of FreeType's archive."""
        notices = {}
        for font, notice in qt_fonts().items():
            notices.setdefault(notice, False)
            notices[notice] |= embedded(wasm, font)
        notices["MD4C"] = qt_feature("Gui", "textmarkdownreader")
        pcre2 = QT_PREFIX / "lib" / "libQt6BundledPcre2.a"
        notices["PCRE2"] = notices["PCRE2 - Stack-less Just-In-Time Compiler"] = pcre2.exists()
        notices["LibPNG"] = (QT_PREFIX / "lib" / "libQt6BundledLibpng.a").exists()
        freetype = subprocess.run(["llvm-ar", "t", QT_PREFIX / "lib" / "libQt6BundledFreetype.a"],
                                  check=True, capture_output=True, text=True).stdout.split()
        for driver, notice in (("bdf", "Bitmap Distribution Format (BDF) support"),
                               ("pcf", "Portable Compiled Format (PCF) support")):
            notices[f"Freetype 2 - {notice}"] = f"{driver}.c.o" in freetype
        for notice, has in notices.items():
            with self.subTest(notice=notice):
                self.assertEqual(f"\n{notice} (" in texts, has,
                                 f"{notice}'s notice shipped" if not has else f"no {notice} notice")

    def check_sources(self, sources, wasm):
        def source_version(package):
            return subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", package],
                                  check=True, capture_output=True, text=True).stdout

        self.assertIn(f"apt-get source qt6-base={source_version('qt6-base-dev')}", sources)
        self.assertIn(f"apt-get source emscripten={source_version('emscripten')}", sources)
        self.assertIn("scripts/build-web", sources, "how to relink the page with another Qt")
        stamp = (QT_PREFIX / "zonavel-time-build.txt").read_text(encoding="utf-8")
        for option in (line for line in stamp.splitlines() if line.startswith("-D")):
            with self.subTest(option=option):
                self.assertIn(f" {shlex.quote(option)}\n", sources)
        # The parts of Qt named are those linked.
        archives = linked_qt_archives()
        for archive in archives:
            self.assertIn(archive, QT_PARTS, f"time.wasm links {archive}: name it here")
        named = re.search(r"^Qt [0-9.]+ \((.*?)\), linked statically", sources, re.M)
        self.assertTrue(named, "SOURCES.txt names the parts of Qt linked")
        self.assertEqual(sorted(re.split(r", | and ", named.group(1))),
                         sorted(QT_PARTS[a] for a in archives))
        # The fonts named are those embedded: Qt's and the program's.
        listed = re.search(r"^The fonts embedded in time\.wasm:\n((?:  .*\n)+)", sources, re.M)
        self.assertTrue(listed, "SOURCES.txt names the fonts embedded")
        listed = sorted(line.split(":")[0].strip() for line in listed.group(1).splitlines())
        own = [pathlib.PurePath(line).name for line in
               (BUILD / "web" / "fonts.txt").read_text(encoding="utf-8").split()]
        self.assertEqual(listed, sorted(f for f in [*qt_fonts(), *own] if embedded(wasm, f)))
        patches = SOURCE / "patches" / "qt6-base-web"
        for patch in sorted([*patches.glob("*.patch"), *patches.glob("*.py")]):
            with self.subTest(patch=patch.name):
                self.assertIn(f"patches/qt6-base-web/{patch.name}:\n", sources)
                first = patch.read_text(encoding="utf-8").splitlines()[0]
                self.assertIn(f"    | {first}\n", sources)

    def test_dist(self):
        self.check_bundle({p.relative_to(DIST).as_posix(): p.read_bytes()
                           for p in DIST.rglob("*") if p.is_file()})

    def test_tarball(self):
        top = TARBALL.name[: -len(".tar.gz")]
        with tarfile.open(TARBALL) as tar:
            members = [m for m in tar.getmembers() if m.isfile()]
            self.assertEqual({m.name.split("/", 1)[0] for m in members}, {top},
                             "one top folder named as the tarball")
            files = {m.name.split("/", 1)[1]: tar.extractfile(m).read() for m in members}
        self.assertEqual(sorted(files), sorted(p.relative_to(DIST).as_posix()
                                               for p in DIST.rglob("*") if p.is_file()))
        self.check_bundle(files)

    def test_page_links_to_the_licences_while_loading_and_when_ended(self):
        parser = LicenceLinks()
        parser.feed((DIST / "time.html").read_text(encoding="utf-8"))
        for notice in ("loading", "ended"):
            with self.subTest(notice=notice):
                self.assertIn("LICENSES/README.txt", parser.links.get(notice, []))
        self.assertTrue((DIST / "LICENSES" / "README.txt").is_file())


if __name__ == "__main__":
    unittest.main(verbosity=2)
