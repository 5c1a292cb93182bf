"""What the install and package tests share: the expected layout and readers for desktop entries."""

import gzip
import os
import pathlib
import struct


def env(name):
    value = os.environ.get(name)
    if value is None:
        raise SystemExit(f"{name} is not set: run this test through ctest")
    return value


APP_ID = env("TIME_APP_ID")
PACKAGE = env("TIME_PACKAGE_NAME")
PROGRAM_DIR = env("TIME_PROGRAM_DIR")  # relative to the prefix
DATA_DIR = env("TIME_DATAROOT_DIR")
LAUNCHER = f'{env("TIME_BIN_DIR")}/{env("TIME_LAUNCHER")}'  # a link to the program, on PATH
MANUAL_PAGE = f'{env("TIME_MAN_DIR")}/man1/{env("TIME_LAUNCHER")}.1.gz'


def expected_files():
    """Every file an install puts under its prefix, with its mode (the launcher's is the
    program's, which it links to)."""
    files = {
        f"{PROGRAM_DIR}/time": 0o755,
        LAUNCHER: 0o755,
        MANUAL_PAGE: 0o644,
        f"{DATA_DIR}/applications/{APP_ID}.desktop": 0o644,
        f"{DATA_DIR}/metainfo/{APP_ID}.metainfo.xml": 0o644,
        f"{DATA_DIR}/icons/hicolor/scalable/apps/{APP_ID}.svg": 0o644,
        f"{DATA_DIR}/doc/{PACKAGE}/copyright": 0o644,
        f"{DATA_DIR}/doc/{PACKAGE}/changelog.gz": 0o644,
    }
    for size in (16, 32, 48):
        files[f"{DATA_DIR}/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"] = 0o644
    return files


def manual_page_text(path):
    """The roff source of a compressed manual page, checked to be compressed as Debian asks:
    gzip, with neither the original name nor a time in its header."""
    data = pathlib.Path(path).read_bytes()
    if data[:2] != b"\x1f\x8b":
        raise ValueError(f"{path} is not gzip-compressed")
    flags, mtime = data[3], struct.unpack_from("<I", data, 4)[0]
    if flags & 0x08 or mtime:
        raise ValueError(f"{path}: the gzip header holds a name or a time")
    return gzip.decompress(data).decode("utf-8")


ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def desktop_entry(text):
    """The keys of the [Desktop Entry] group, values unescaped as the string type says."""
    keys, group = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            group = line[1:-1]
        elif "=" in line and not line.startswith("#") and group == "Desktop Entry":
            key, value = line.split("=", 1)
            out, i = [], 0
            while i < len(value):
                if value[i] == "\\" and i + 1 < len(value):
                    escaped = value[i + 1]
                    out.append(ESCAPES.get(escaped, escaped))
                    i += 2
                else:
                    out.append(value[i])
                    i += 1
            keys[key] = "".join(out)
    return keys


def exec_arguments(value):
    """Split an Exec value into arguments: spaces separate, double quotes group, and inside quotes a
    backslash takes the next character; %% is a percent sign."""
    args, current, quoted, started, i = [], [], False, False, 0
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "\\" and i + 1 < len(value):
                current.append(value[i + 1])
                i += 1
            elif c == '"':
                quoted = False
            else:
                current.append(c)
        elif c == '"':
            quoted = started = True
        elif c == " ":
            if started:
                args.append("".join(current))
            current, started = [], False
        else:
            current.append(c)
            started = True
        i += 1
    if quoted:
        raise ValueError(f"unclosed quote in Exec={value}")
    if started:
        args.append("".join(current))
    return [a.replace("%%", "%") for a in args]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack_from(">II", head, 16)


def elf_sections(path):
    """Names of an ELF file's sections (64-bit little-endian, as built here)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError(f"{path} is not a 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize) for i in range(shnum)]
    strtab = headers[shstrndx][4]
    names = []
    for name_offset, *_ in headers:
        end = data.index(b"\0", strtab + name_offset)
        names.append(data[strtab + name_offset : end].decode())
    return names
