#!/usr/bin/python3
"""Gathers the licence texts that go with a bundle of the program into one folder, LICENSES/,
with README.txt saying which texts cover each shipped file, and SOURCES.txt.

    licences.py windows OUT --program LICENSE --qt-source QTBASE --sources SOURCES.txt
    licences.py web OUT --dist DIST --program LICENSE --qt-source QTBASE --sources SOURCES.txt
                        --fonts FONTS.txt --qt-prefix QT

The texts come from where the shipped files come from: the program's LICENSE, Qt's source (its
LICENSES/ folder and the attribution files of the third-party code built into its libraries), the
Debian copyright files of the packages that hold the runtime libraries (MinGW-w64 for Windows,
emscripten for the web) and of the fonts the page carries.

The Windows bundle's files are known before it is installed. The web bundle's README.txt is written
over the installed folder DIST, by rules on the file names (WEB_RULES), so a file added to the page
gets its texts without a change here; a file that no rule names stops the tool.
"""

import argparse
import fnmatch
import json
import pathlib
import re
import shutil
import subprocess
import textwrap

import debian.copyright

GCC_COPYRIGHT = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")
MINGW_COPYRIGHT = pathlib.Path("/usr/share/doc/mingw-w64-x86-64-dev/copyright")
EMSCRIPTEN_COPYRIGHT = pathlib.Path("/usr/share/doc/emscripten/copyright")
EMSCRIPTEN_ROOT = pathlib.Path("/usr/share/emscripten")
COMMON_LICENSES = pathlib.Path("/usr/share/common-licenses")

QT_FILES = [
    "Qt6Core.dll",
    "Qt6Gui.dll",
    "Qt6Widgets.dll",
    "platforms/qwindows.dll",
    "styles/qwindowsvistastyle.dll",
]
GCC_FILES = ["libgcc_s_seh-1.dll", "libstdc++-6.dll"]
WINPTHREADS_FILES = ["libwinpthread-1.dll"]

# Third-party code that Qt builds into Core, Gui and Widgets on both platforms, with the
# configurations of scripts/build-windows and scripts/build-web (bundled zlib, libpng, FreeType,
# HarfBuzz, PCRE2; no JPEG, network, D-Bus or Vulkan), by the Id of its qt_attribution.json entry.
QT_THIRD_PARTY = [
    "zlib", "libpng", "freetype", "freetype-zlib", "freetype-bdf", "freetype-pcf", "harfbuzz-ng",
    "pcre2", "pcre2-sljit", "doubleconversion", "tinycbor", "easing", "blake2", "md4", "md5",
    "sha1", "rfc6234", "sha3_endian", "sha3_keccak", "siphash", "unicode-character-database",
    "unicode-cldr", "icc-sRGB-color-profile", "grayraster", "smooth-scaling-algorithm",
    "xserverhelper", "aglfn", "webgradients",
]
# The wasm Qt may also have the Markdown reader (md4c), when built with it (the Windows one leaves
# it out), and in its platform plugin the fonts it carries for pages without any: each named only
# when the page has it (qt_wasm_third_party). It may lack some of the above (qt_wasm_left_out).
QT_WASM_MARKDOWN = "md4c"
QT_WASM_FONTS = "src/3rdparty/wasm/qt_attribution.json"
QT_WASM_FREETYPE_MODULES = "include/QtFreetype/freetype/config/ftmodule.h"
# Attribution files outside src/: the gradient presets (QGradient) that Gui compiles in are
# generated from this one's data.
QT_EXTRA_ATTRIBUTIONS = ["util/gradientgen/qt_attribution.json"]

# Where in Debian's emscripten source the code that emcc links into a page comes from: its own
# runtime (src/*.js into time.js, system/lib into time.wasm), musl, libc++, libc++abi,
# compiler-rt and dlmalloc. Stanzas for "*" (emscripten itself) are taken too.
EMSCRIPTEN_PARTS = ("src/", "system/lib/libc/", "system/lib/libcxx/", "system/lib/libcxxabi/",
                    "system/lib/compiler-rt/", "system/lib/dlmalloc.c")
EMSCRIPTEN_CREDITS = ["system/lib/libc/musl/COPYRIGHT", "system/lib/libcxx/CREDITS.TXT",
                      "system/lib/libcxxabi/CREDITS.TXT", "system/lib/compiler-rt/CREDITS.TXT"]


# --- Shared: Debian copyright files, Qt's attributions, the folder written ----------------------

def licence_names(expression):
    """The licence names in a License field's expression ("Expat or NCSA~Mozilla", say)."""
    return [n.strip() for n in re.split(r"\s+(?:or|and)\s+|[()]", expression.split(" with ")[0]) if n.strip()]


def debian_stanzas(copyright_file, wanted):
    """The stanzas of a Debian copyright file (machine-readable format, read with python3-debian)
    whose Files a predicate wants, then the stand-alone licence paragraphs they name, with the full
    text of those that only point to /usr/share/common-licenses."""
    with copyright_file.open(encoding="utf-8") as f:
        parsed = debian.copyright.Copyright(f, strict=False)
    texts = {}
    for p in parsed.all_license_paragraphs():
        texts.setdefault(p.license.synopsis, p)
    out, named = [], []
    for p in parsed.all_files_paragraphs():
        if not any(wanted(f) for f in p.files):
            continue
        out.append(p.dump().rstrip("\n"))
        for name in licence_names(p.license.synopsis if p.license else ""):
            if name in texts and name not in named:
                named.append(name)
    if not out:
        raise SystemExit(f"{copyright_file} has none of the stanzas wanted")
    for name in named:
        block = texts[name].dump().rstrip("\n")
        common = COMMON_LICENSES / name
        if not texts[name].license.text.strip() and common.is_file():
            block += f"\n\n{common}:\n\n" + common.read_text(encoding="utf-8")
        out.append(block)
    return out


def gcc_exception():
    """The GCC Runtime Library Exception, as Debian's GCC copyright file carries it. That file is
    not in the machine-readable format: the parts are found by their headings and paragraphs."""
    text = GCC_COPYRIGHT.read_text(encoding="utf-8")
    # The paragraph that names the runtime libraries, and the list after it.
    named = re.search(r"^The following runtime libraries are licensed", text, re.M)
    if not named:
        raise SystemExit(f"{GCC_COPYRIGHT} names no runtime libraries")
    lead = "\n\n".join(re.split(r"\n\s*\n", text[named.start() :])[:2])
    # The exception runs from its title to the two blank lines that end it.
    title = re.search(r"^GCC RUNTIME LIBRARY EXCEPTION$", text, re.M)
    if not title or "\n\n\n" not in text[title.start() :]:
        raise SystemExit(f"{GCC_COPYRIGHT} holds no GCC Runtime Library Exception")
    exception = text[title.start() : text.index("\n\n\n", title.start()) + 1]
    return (
        "libgcc_s_seh-1.dll (libgcc) and libstdc++-6.dll (libstdc++-v3) come from GCC, Copyright\n"
        f"(C) Free Software Foundation, Inc. From {GCC_COPYRIGHT}:\n\n{lead}\n\n{exception}"
    )


def winpthreads():
    """The copyright stanzas of winpthreads' library code with the licence texts they name."""
    stanzas = debian_stanzas(
        MINGW_COPYRIGHT,
        lambda f: f.startswith("mingw-w64-libraries/winpthreads/") and "tests_pthread" not in f,
    )
    return (
        "winpthreads, the POSIX threads library of the MinGW-w64 project (libwinpthread-1.dll),\n"
        f"from {MINGW_COPYRIGHT}:\n\n" + "\n\n".join(stanzas) + "\n"
    )


def emscripten():
    """What emcc links into a page from Debian's emscripten: the stanzas of its copyright file
    for those parts, the licences they name, and the parts' own notices and credits."""
    stanzas = debian_stanzas(
        EMSCRIPTEN_COPYRIGHT, lambda f: f == "*" or f.startswith(EMSCRIPTEN_PARTS)
    )
    out = [
        "Emscripten's runtime (its JavaScript library in time.js, its C code in time.wasm) and the\n"
        "libraries it links into time.wasm: musl (the C library), libc++ and libc++abi (the C++\n"
        "library), compiler-rt and dlmalloc. From the copyright file of Debian's emscripten\n"
        f"package, {EMSCRIPTEN_COPYRIGHT}:\n",
        *stanzas,
    ]
    for name in EMSCRIPTEN_CREDITS:
        path = EMSCRIPTEN_ROOT / name
        out.append("=" * 78 + f"\n{path}:\n\n" + path.read_text(encoding="utf-8", errors="replace").strip())
    return "\n\n".join(out) + "\n"


def qt_third_party(qtbase, idents, binaries):
    """Each third-party part built into Qt's libraries: what it is, its copyright and licence."""
    entries = {}
    paths = sorted(qtbase.glob("src/**/qt_attribution.json"))
    paths += [qtbase / p for p in QT_EXTRA_ATTRIBUTIONS]
    for path in paths:
        data = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entries[entry["Id"]] = (path.parent, entry)
    out = [textwrap.fill(f"Third-party code built into {binaries}, as listed by the "
                         "qt_attribution.json files of Qt's source.", 95) + "\n"]
    for ident in idents:
        folder, entry = entries[ident]
        block = [
            "=" * 78,
            f"{entry['Name']} ({entry.get('Version', 'no version given')})",
            f"Licence: {entry.get('License', 'none stated')}",
            "",
            entry.get("Copyright", "").strip(),
        ]
        files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
        for name in files:
            block += ["", (folder / name).read_text(encoding="utf-8", errors="replace").strip()]
        out.append("\n".join(block) + "\n")
    return "\n".join(out)


def qt_feature(qt_prefix, module, feature):
    """Whether the Qt in qt_prefix was built with a public feature of a module ("Gui")."""
    header = qt_prefix / "include" / f"Qt{module}" / f"qt{module.lower()}-config.h"
    text = header.read_text(encoding="utf-8")
    found = re.search(rf"^#define QT_FEATURE_{feature} (-?1)$", text, re.M)
    if not found:
        raise SystemExit(f"{header} does not say whether Qt has {feature}")
    return found.group(1) == "1"


def embedded_resources(wasm):
    """The file names of the Qt resources compiled into a module: rcc keeps each name in UTF-16."""
    data = wasm.read_bytes()
    return lambda name: name.encode("utf-16-be") in data


def qt_wasm_left_out(qt_prefix):
    """The parts of QT_THIRD_PARTY that the wasm Qt may be built without, by Id, that it lacks:
    PCRE2 without the regularexpression feature, libpng without the PNG image format, and
    FreeType's BDF and PCF drivers when its installed module list (ftmodule.h) leaves them out."""
    out = [] if qt_feature(qt_prefix, "Core", "regularexpression") else ["pcre2", "pcre2-sljit"]
    if not qt_feature(qt_prefix, "Gui", "imageformat_png"):
        out.append("libpng")
    modules = (qt_prefix / QT_WASM_FREETYPE_MODULES).read_text(encoding="utf-8")
    for ident, driver in (("freetype-bdf", "bdf_driver_class"), ("freetype-pcf", "pcf_driver_class")):
        if not re.search(rf"^FT_USE_MODULE\(.*\b{driver}\b", modules, re.M):
            out.append(ident)
    return out


def qt_wasm_third_party(qtbase, qt_prefix, wasm):
    """The third-party parts only the wasm Qt may carry, by Id, that the page has: the Markdown
    reader when Qt was built with it, and each font of the platform plugin that time.wasm embeds
    (Qt 6.4 embeds three; a build of it may embed fewer)."""
    idents = [QT_WASM_MARKDOWN] if qt_feature(qt_prefix, "Gui", "textmarkdownreader") else []
    has = embedded_resources(wasm)
    for entry in json.loads((qtbase / QT_WASM_FONTS).read_text(encoding="utf-8"), strict=False):
        files = [f.strip() for f in entry["Files"].split(",")]
        if any(has(f) for f in files):
            idents.append(entry["Id"])
    return idents


def debian_package_of(path):
    """The Debian package that installed a file, and its version."""
    owner = subprocess.run(["dpkg-query", "-S", str(path)], check=True, capture_output=True,
                           text=True).stdout.split(":", 1)[0].strip()
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", owner], check=True,
                             capture_output=True, text=True).stdout
    return owner, version


def fonts(font_list):
    """{name: text} for the font files the page carries, one text a Debian package: its copyright
    file, and GPL-2's text where that names it (Liberation 1.x, the narrow font, is under GPL-2
    with a font exception; Liberation 2.x under the SIL Open Font License)."""
    by_package = {}
    for line in font_list.read_text(encoding="utf-8").splitlines():
        if line.strip():
            font = pathlib.Path(line.strip())
            by_package.setdefault(debian_package_of(font), []).append(font.name)
    texts = {}
    for (package, version), names in by_package.items():
        copyright_file = pathlib.Path("/usr/share/doc") / package / "copyright"
        text = copyright_file.read_text(encoding="utf-8")
        head = (f"{', '.join(names)}, embedded in time.wasm, from Debian's {package} {version}\n"
                f"({copyright_file}):\n\n")
        if re.search(r"GNU General Public License v(ersion |\.)?\s*2", text):
            gpl2 = (COMMON_LICENSES / "GPL-2").read_text(encoding="utf-8")
            text += f"\n\n{COMMON_LICENSES / 'GPL-2'}:\n\n{gpl2}"
        texts[f"{package}.txt"] = head + text
    return texts


def write_folder(out, texts, sources, covered, lead):
    """OUT/ with the texts, SOURCES.txt, and README.txt: the lead, then a line a shipped file
    naming the texts that cover it. Windows' line ends, which every platform's editors read."""
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for name, text in texts.items():
        (out / name).write_text(text, encoding="utf-8", newline="\r\n")
    (out / "SOURCES.txt").write_text(sources.read_text(encoding="utf-8"), encoding="utf-8",
                                     newline="\r\n")
    width = max(len(f) for f in covered) + 2
    lines = lead + [f"{f.ljust(width)}{' '.join(names)}" for f, names in covered.items()]
    (out / "README.txt").write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\r\n")


def qt_licences(qtbase):
    folder = qtbase / "LICENSES"
    return ((folder / "LGPL-3.0-only.txt").read_text(encoding="utf-8"),
            (folder / "GPL-3.0-only.txt").read_text(encoding="utf-8"))


# --- The two bundles ----------------------------------------------------------------------------

def windows_bundle(args):
    lgpl, gpl = qt_licences(args.qt_source)
    # name: (text, files it covers)
    texts = {
        "time.txt": (args.program.read_text(encoding="utf-8"), ["time.exe"]),
        "LGPL-3.0.txt": (lgpl, QT_FILES),
        "GPL-3.0.txt": (gpl, QT_FILES + GCC_FILES),
        "Qt-third-party.txt": (
            qt_third_party(args.qt_source, QT_THIRD_PARTY,
                           "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins"),
            QT_FILES,
        ),
        "GCC-exception-3.1.txt": (gcc_exception(), GCC_FILES),
        "winpthreads.txt": (winpthreads(), WINPTHREADS_FILES),
    }
    covered = {}
    for name, (_, files) in texts.items():
        for f in files:
            covered.setdefault(f, []).append(name)
    lead = [
        "The licences of the files in this folder's parent folder. Each line names a shipped file",
        "and the licence texts here that cover it. SOURCES.txt says where the source of Qt and of",
        "MinGW-w64's runtime libraries is, and how Qt was built.",
        "",
        "Qt is used under the GNU Lesser General Public License version 3 (LGPL-3.0.txt, which",
        "builds on GPL-3.0.txt). libgcc_s_seh-1.dll and libstdc++-6.dll are under GPL-3.0.txt with",
        "the GCC Runtime Library Exception (GCC-exception-3.1.txt).",
        "",
    ]
    write_folder(args.out, {n: t for n, (t, _) in texts.items()}, args.sources, covered, lead)


# The web bundle's files by pattern (fnmatch over the path in the folder, first rule that matches),
# with the kinds of text that cover them. A compressed copy (.gz, .br) has its original's texts.
#   program: the program's licence; qt: Qt's LGPL-3 and GPL-3 and its third-party notices;
#   emscripten: emscripten's runtime and libraries; fonts: the fonts embedded in the program;
#   qt-gpl: GPL-3 alone.
WEB_RULES = [
    ("time.wasm", ["program", "qt", "emscripten", "fonts"]),
    ("time.js", ["program", "qt", "emscripten"]),
    # Qt's loader script, shipped as it comes with Qt for wasm; its header gives it under GPL-3.0.
    ("qtloader.js", ["qt-gpl"]),
    # The page and what else the page itself is made of: written here.
    ("*.html", ["program"]),
    ("*.js", ["program"]),
    ("*.css", ["program"]),
    ("*.png", ["program"]),
    ("*.svg", ["program"]),
    ("*.ico", ["program"]),
    ("*.webmanifest", ["program"]),
    ("*.json", ["program"]),
]
COMPRESSED = (".gz", ".br")


def web_kinds(path):
    """The kinds of text that cover a shipped file of the web bundle, or None."""
    original = path
    for suffix in COMPRESSED:
        if original.endswith(suffix):
            original = original[: -len(suffix)]
    for pattern, kinds in WEB_RULES:
        if fnmatch.fnmatchcase(original, pattern):
            return kinds
    return None


def web_bundle(args):
    lgpl, gpl = qt_licences(args.qt_source)
    font_texts = fonts(args.fonts)
    left_out = qt_wasm_left_out(args.qt_prefix)
    texts = {
        "time.txt": args.program.read_text(encoding="utf-8"),
        "LGPL-3.0.txt": lgpl,
        "GPL-3.0.txt": gpl,
        "Qt-third-party.txt": qt_third_party(
            args.qt_source,
            [i for i in QT_THIRD_PARTY if i not in left_out]
            + qt_wasm_third_party(args.qt_source, args.qt_prefix, args.dist / "time.wasm"),
            "Qt Core, Gui, Widgets, OpenGL and the wasm platform plugin, linked into time.wasm"),
        "emscripten.txt": emscripten(),
        **font_texts,
    }
    kinds = {
        "program": ["time.txt"],
        "qt": ["LGPL-3.0.txt", "GPL-3.0.txt", "Qt-third-party.txt"],
        "qt-gpl": ["GPL-3.0.txt"],
        "emscripten": ["emscripten.txt"],
        "fonts": sorted(font_texts),
    }
    out_name = args.out.resolve().relative_to(args.dist.resolve()).as_posix()
    shipped = sorted(p.relative_to(args.dist).as_posix() for p in args.dist.rglob("*")
                     if p.is_file() and not p.resolve().is_relative_to(args.out.resolve()))
    covered, unknown = {}, []
    for path in shipped:
        found = web_kinds(path)
        if found is None:
            unknown.append(path)
        else:
            covered[path] = [name for kind in found for name in kinds[kind]]
    if unknown:
        raise SystemExit(
            f"licences.py: no licence rule names {', '.join(unknown)}; add one to WEB_RULES")
    lead = [
        textwrap.fill(
            f"The licences of the files of this page, the folder above {out_name}/. Each line "
            "names a shipped file and the licence texts here that cover it; a .gz or .br file is "
            "the same file compressed. SOURCES.txt says where the source of Qt, emscripten and "
            "the fonts is, how Qt was built, and how to build the page again with another Qt.", 95),
        "",
        textwrap.fill(
            "time.wasm links Qt statically, which is used under the GNU Lesser General Public "
            "License version 3 (LGPL-3.0.txt, which builds on GPL-3.0.txt); SOURCES.txt says how "
            "to relink it with a Qt of your own. qtloader.js is Qt's loader script, under "
            "GPL-3.0.txt, shipped as its source. The fonts that time.wasm embeds keep their own "
            f"licences ({', '.join(sorted(font_texts))}).", 95),
        "",
    ]
    write_folder(args.out, texts, args.sources, covered, lead)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle", choices=["windows", "web"])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--program", type=pathlib.Path, required=True)
    parser.add_argument("--qt-source", type=pathlib.Path, required=True)
    parser.add_argument("--sources", type=pathlib.Path, required=True)
    parser.add_argument("--dist", type=pathlib.Path, help="web: the installed page's folder")
    parser.add_argument("--fonts", type=pathlib.Path, help="web: the embedded fonts, a path a line")
    parser.add_argument("--qt-prefix", type=pathlib.Path, help="web: the Qt that time.wasm links")
    args = parser.parse_args()
    if args.bundle == "web":
        if not args.dist or not args.fonts or not args.qt_prefix:
            parser.error("the web bundle needs --dist, --fonts and --qt-prefix")
        web_bundle(args)
    else:
        windows_bundle(args)


if __name__ == "__main__":
    main()
