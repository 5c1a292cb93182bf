#!/usr/bin/python3
"""Gathers the licence texts that go with time.exe and the libraries shipped beside it into one
folder, with README.txt saying which file each text covers.

    licences.py OUT --program LICENSE --qt-source QTBASE --sources SOURCES.txt

The texts come from where the shipped files come from: the program's LICENSE, Qt's source (its
LICENSES/ folder and the attribution files of the third-party code built into its DLLs), and
the Debian copyright files of the MinGW-w64 packages that hold the runtime DLLs.
"""

import argparse
import json
import pathlib
import re
import shutil

GCC_COPYRIGHT = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")
MINGW_COPYRIGHT = pathlib.Path("/usr/share/doc/mingw-w64-x86-64-dev/copyright")

QT_FILES = [
    "Qt6Core.dll",
    "Qt6Gui.dll",
    "Qt6Widgets.dll",
    "platforms/qwindows.dll",
    "styles/qwindowsvistastyle.dll",
]
GCC_FILES = ["libgcc_s_seh-1.dll", "libstdc++-6.dll"]
WINPTHREADS_FILES = ["libwinpthread-1.dll"]

# Third-party code that Qt builds into Core, Gui, Widgets and the Windows plugins with the
# configuration of scripts/build-windows (bundled zlib, libpng, FreeType, HarfBuzz, PCRE2; no
# JPEG, network, D-Bus, OpenGL or Vulkan), by the Id of its qt_attribution.json entry.
QT_THIRD_PARTY = [
    "zlib", "libpng", "freetype", "freetype-zlib", "freetype-bdf", "freetype-pcf", "harfbuzz-ng",
    "pcre2", "pcre2-sljit", "doubleconversion", "tinycbor", "easing", "md4c", "blake2", "md4",
    "md5", "sha1", "rfc6234", "sha3_endian", "sha3_keccak", "siphash",
    "unicode-character-database", "unicode-cldr", "icc-sRGB-color-profile", "grayraster",
    "smooth-scaling-algorithm", "xserverhelper", "aglfn",
]


def paragraphs(copyright_file):
    """The paragraphs of a Debian copyright file (machine-readable format), as lists of lines."""
    text = copyright_file.read_text(encoding="utf-8")
    return [p.splitlines() for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    """The first line of a field of a paragraph, or None."""
    for line in paragraph:
        if line.startswith(name + ":"):
            return line[len(name) + 1 :].strip()
    return None


def gcc_exception():
    """The GCC Runtime Library Exception, as Debian's GCC copyright file carries it."""
    text = GCC_COPYRIGHT.read_text(encoding="utf-8")
    lead = text.index("The following runtime libraries are licensed")
    # That paragraph and the list of libraries after it.
    lead = text[lead : text.index("\n\n", text.index("\n\n", lead) + 2)]
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("consistent with the licensing of the Independent Modules.", start)
    end = text.index("copyleft\nrequirements of the license of GCC.", end)
    return (
        "libgcc_s_seh-1.dll (libgcc) and libstdc++-6.dll (libstdc++-v3) come from GCC, Copyright\n"
        f"(C) Free Software Foundation, Inc. From {GCC_COPYRIGHT}:\n\n{lead}\n\n"
        + text[start : text.index("\n", end + len("copyleft\n")) + 1]
    )


def winpthreads():
    """The copyright stanzas of winpthreads' library code with the licence texts they name."""
    paras = paragraphs(MINGW_COPYRIGHT)
    texts = {field(p, "License"): p for p in paras if p[0].startswith("License:")}
    out = []
    named = []
    for p in paras:
        files = field(p, "Files") or ""
        if not files.startswith("mingw-w64-libraries/winpthreads/") or "tests_pthread" in files:
            continue
        out.append("\n".join(p))
        licence = field(p, "License")
        if licence in texts and licence not in named:
            named.append(licence)
    if not out:
        raise SystemExit(f"{MINGW_COPYRIGHT} has no winpthreads stanza")
    out += ["\n".join(texts[name]) for name in named]
    return (
        "winpthreads, the POSIX threads library of the MinGW-w64 project (libwinpthread-1.dll),\n"
        f"from {MINGW_COPYRIGHT}:\n\n" + "\n\n".join(out) + "\n"
    )


def qt_third_party(qtbase):
    """Each third-party part built into the Qt DLLs: what it is, its copyright and licence."""
    entries = {}
    for path in sorted(qtbase.glob("src/**/qt_attribution.json")):
        data = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entries[entry["Id"]] = (path.parent, entry)
    out = [
        "Third-party code built into Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins, as\n"
        "listed by the qt_attribution.json files of Qt's source.\n"
    ]
    for ident in QT_THIRD_PARTY:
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--program", type=pathlib.Path, required=True)
    parser.add_argument("--qt-source", type=pathlib.Path, required=True)
    parser.add_argument("--sources", type=pathlib.Path, required=True)
    args = parser.parse_args()

    if args.out.exists():
        shutil.rmtree(args.out)
    args.out.mkdir(parents=True)
    qt_licences = args.qt_source / "LICENSES"
    # name: (text, files it covers)
    texts = {
        "time.txt": (args.program.read_text(encoding="utf-8"), ["time.exe"]),
        "LGPL-3.0.txt": ((qt_licences / "LGPL-3.0-only.txt").read_text(encoding="utf-8"), QT_FILES),
        "GPL-3.0.txt": (
            (qt_licences / "GPL-3.0-only.txt").read_text(encoding="utf-8"),
            QT_FILES + GCC_FILES,
        ),
        "Qt-third-party.txt": (qt_third_party(args.qt_source), QT_FILES),
        "GCC-exception-3.1.txt": (gcc_exception(), GCC_FILES),
        "winpthreads.txt": (winpthreads(), WINPTHREADS_FILES),
    }
    for name, (text, _) in texts.items():
        (args.out / name).write_text(text, encoding="utf-8", newline="\r\n")
    (args.out / "SOURCES.txt").write_text(
        args.sources.read_text(encoding="utf-8"), encoding="utf-8", newline="\r\n"
    )

    covered = {}
    for name, (_, files) in texts.items():
        for f in files:
            covered.setdefault(f, []).append(name)
    lines = [
        "The licences of the files in this folder's parent folder. Each line names a shipped file",
        "and the licence texts here that cover it. SOURCES.txt says where the source of Qt and of",
        "MinGW-w64's runtime libraries is, and how Qt was built.",
        "",
        "Qt is used under the GNU Lesser General Public License version 3 (LGPL-3.0.txt, which",
        "builds on GPL-3.0.txt). libgcc_s_seh-1.dll and libstdc++-6.dll are under GPL-3.0.txt with",
        "the GCC Runtime Library Exception (GCC-exception-3.1.txt).",
        "",
    ]
    width = max(len(f) for f in covered) + 2
    lines += [f"{f.ljust(width)}{' '.join(names)}" for f, names in covered.items()]
    (args.out / "README.txt").write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\r\n")


if __name__ == "__main__":
    main()
