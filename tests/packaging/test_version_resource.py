#!/usr/bin/python3
"""The Windows version block, icon and application manifest of time.exe, compiled by a real
resource compiler (MinGW's windres) and read back from the compiled .res, as Windows' file
properties and its loader would read them.

Environment: TIME_RC (the build's configured time.rc), TIME_SOURCE_DIR, TIME_COMPANY_NAME,
TIME_VERSION, TIME_CMAKE. Exits 77 (skipped) when windres is not installed.
"""

import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

WINDRES = shutil.which("x86_64-w64-mingw32-windres") or shutil.which("windres")
SOURCE = pathlib.Path(os.environ["TIME_SOURCE_DIR"])
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
# The manifest Windows reads when it starts a program (CREATEPROCESS_MANIFEST_RESOURCE_ID).
PROCESS_MANIFEST = 1
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

FIXED_STRINGS = {
    "Comments": "First Copy of Zonavel. (Not official)",
    "FileDescription": "First Version of Zonavel. Only to be use for Testing.",
    "FileVersion": "1.00",
    "InternalName": "time",
    "OriginalFilename": "time.exe",
    "ProductName": "Zonavel for Velquari's",
    "ProductVersion": "1.00",
}


def compile_rc(rc, out_dir):
    res = pathlib.Path(out_dir) / "time.res"
    preprocess = ["--preprocessor=cpp", "--preprocessor-arg=-DRC_INVOKED"]
    subprocess.run([WINDRES, *preprocess, "-O", "res", "-i", str(rc), "-o", str(res)], check=True)
    return res.read_bytes()


def align(offset):
    return (offset + 3) & ~3


def read_id(data, offset):
    """A resource type or name: 0xFFFF and a number, or a NUL-terminated UTF-16 string."""
    first, = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0]:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def read_res(data):
    """{(type, name): payload} of a 32-bit .res file."""
    resources, offset = {}, 0
    while offset < len(data):
        size, header = struct.unpack_from("<II", data, offset)
        kind, at = read_id(data, offset + 8)
        name, at = read_id(data, at)
        body = offset + header
        if size:
            resources[(kind, name)] = data[body : body + size]
        offset = align(body + size)
    return resources


def read_node(data, offset):
    """One VS_VERSIONINFO-style node: (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = at = offset + 6
    while struct.unpack_from("<H", data, at)[0]:
        at += 2
    key = data[key_start:at].decode("utf-16-le")
    at = align(at + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[at : at + value_bytes]
    at = align(at + value_bytes)
    children = []
    while at < end:
        child, child_end = read_node(data, at)
        children.append(child)
        at = align(child_end)
    return (key, value, children), end


def version_block(resources):
    (key, fixed, children), _ = read_node(resources[(RT_VERSION, 1)], 0)
    assert key == "VS_VERSION_INFO", key
    numbers = struct.unpack_from("<13I", fixed)
    strings = {}
    for child_key, _, tables in children:
        if child_key == "StringFileInfo":
            for table_key, _, entries in tables:
                strings[table_key] = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _ in entries}
    return numbers, strings


def split_version(ms, ls):
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def check_icon_group(test, resources):
    """The one icon group lists time.ico's three images, and each is carried byte for byte."""
    ico = (SOURCE / "packaging" / "time.ico").read_bytes()
    groups = [k for k in resources if k[0] == RT_GROUP_ICON]
    test.assertEqual(len(groups), 1)
    group = resources[groups[0]]
    count, = struct.unpack_from("<H", group, 4)
    test.assertEqual(count, struct.unpack_from("<H", ico, 4)[0])
    for i in range(count):
        *listed, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        *in_file, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        test.assertEqual(listed, in_file, "size, colours, reserved, planes, depth, bytes")
        size = in_file[-1]
        test.assertEqual(resources[(RT_ICON, ident)], ico[offset : offset + size])


def check_manifest(test, resources):
    """One application manifest, for starting the process: it runs as the user who starts it,
    declares Windows 10 and 11, and asks for the per-monitor (v2) DPI awareness that Qt's Windows
    platform sets itself, so that Qt and Windows agree on how the windows are scaled."""
    manifests = [k for k in resources if k[0] == RT_MANIFEST]
    test.assertEqual(manifests, [(RT_MANIFEST, PROCESS_MANIFEST)])
    root = ET.fromstring(resources[manifests[0]])
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    test.assertEqual(root.tag, f"{v1}assembly")
    test.assertEqual(root.get("manifestVersion"), "1.0")
    levels = root.findall(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/"
                          f"{v3}requestedExecutionLevel")
    test.assertEqual([(e.get("level"), e.get("uiAccess")) for e in levels], [("asInvoker", "false")])
    compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
    systems = root.findall(f"{compatibility}compatibility/{compatibility}application/"
                           f"{compatibility}supportedOS")
    test.assertIn(WINDOWS_10_AND_11, [e.get("Id").lower() for e in systems])
    settings = root.find(f"{v3}application/{v3}windowsSettings")
    test.assertIsNotNone(settings, "no windowsSettings")
    dpi_aware = settings.findall("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
    dpi_awareness = settings.findall(
        "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
    # Windows 10 from 1607 on reads dpiAwareness, its first known value; older ones dpiAware.
    test.assertEqual([e.text.strip() for e in dpi_awareness], ["PerMonitorV2"])
    test.assertEqual([e.text.strip().lower() for e in dpi_aware], ["true/pm"])


class VersionResource(unittest.TestCase):
    def check(self, rc, company):
        with tempfile.TemporaryDirectory() as tmp:
            resources = read_res(compile_rc(rc, tmp))
        numbers, tables = version_block(resources)
        self.assertEqual(numbers[0], 0xFEEF04BD, "VS_FIXEDFILEINFO signature")
        version = tuple(int(p) for p in os.environ["TIME_VERSION"].split("."))
        self.assertEqual(split_version(numbers[2], numbers[3]), version, "file version")
        self.assertEqual(split_version(numbers[4], numbers[5]), version, "product version")
        self.assertEqual(numbers[9], 1, "VFT_APP: an application")
        self.assertEqual(list(tables), ["040904B0"])
        self.assertEqual(tables["040904B0"], {**FIXED_STRINGS, "CompanyName": company})
        return resources

    def test_build_resource(self):
        resources = self.check(os.environ["TIME_RC"], os.environ["TIME_COMPANY_NAME"])
        check_icon_group(self, resources)
        check_manifest(self, resources)

    def test_company_name_is_written_as_set(self):
        # Quotes, backslashes and letters beyond ASCII reach Windows unchanged.
        company = 'Zonavel "Velquari" \\ Société & Co'
        with tempfile.TemporaryDirectory() as tmp:
            rc = pathlib.Path(tmp) / "time.rc"
            subprocess.run(
                [
                    os.environ["TIME_CMAKE"],
                    f"-DOUTPUT={rc}",
                    f"-DTIME_COMPANY_NAME={company}",
                    f"-DTIME_VERSION={os.environ['TIME_VERSION']}",
                    "-P",
                    str(SOURCE / "packaging" / "windows" / "VersionResource.cmake"),
                ],
                check=True,
            )
            self.check(rc, company)


if __name__ == "__main__":
    if WINDRES is None:
        print("windres is not installed (Debian: binutils-mingw-w64-x86-64); skipping")
        sys.exit(77)
    unittest.main(verbosity=2)
