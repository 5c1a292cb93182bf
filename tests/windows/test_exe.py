#!/usr/bin/python3
"""time.exe as built and shipped: its version block and icon read back from the executable with
wrestool (icoutils), checked by the checks tests/packaging runs on the compiled resource script; a GUI
program; and a zip that holds every library its programs load beyond Windows' own.

    test_exe.py DIST ZIP

Environment: TIME_SOURCE_DIR, TIME_VERSION, TIME_COMPANY_NAME, WINEPREFIX (Windows' own DLLs).
"""

import os
import pathlib
import re
import subprocess
import sys
import unittest
import zipfile

SOURCE = pathlib.Path(os.environ["TIME_SOURCE_DIR"])
sys.path.insert(0, str(SOURCE / "tests" / "packaging"))
import test_version_resource as rc  # noqa: E402

DIST, ZIP = (pathlib.Path(p) for p in sys.argv[1:3])
del sys.argv[1:3]
EXE = DIST / "time.exe"
OBJDUMP = "x86_64-w64-mingw32-objdump"


def wrestool(*args):
    return subprocess.run(["wrestool", *args, str(EXE)], check=True, capture_output=True).stdout


def exe_resources(kinds):
    """{(type, name): raw bytes} of the executable's resources of the given numeric types."""
    listing = wrestool("-l").decode()
    resources = {}
    for kind, name in re.findall(r"--type=(\d+) --name=(\S+)", listing):
        if int(kind) in kinds:
            key = (int(kind), int(name) if name.isdigit() else name)
            resources[key] = wrestool("-x", "--raw", f"--type={kind}", f"--name={name}")
    return resources


def imported_dlls(path):
    dump = subprocess.run([OBJDUMP, "-p", str(path)], check=True, capture_output=True, text=True)
    return re.findall(r"DLL Name: (\S+)", dump.stdout)


class VersionBlock(unittest.TestCase):
    def test_version_block_is_the_configured_one(self):
        numbers, tables = rc.version_block(exe_resources({rc.RT_VERSION}))
        self.assertEqual(numbers[0], 0xFEEF04BD, "VS_FIXEDFILEINFO signature")
        version = tuple(int(p) for p in os.environ["TIME_VERSION"].split("."))
        self.assertEqual(rc.split_version(numbers[2], numbers[3]), version, "file version")
        self.assertEqual(rc.split_version(numbers[4], numbers[5]), version, "product version")
        self.assertEqual(numbers[9], 1, "VFT_APP: an application")
        self.assertEqual(
            tables, {"040904B0": {**rc.FIXED_STRINGS, "CompanyName": os.environ["TIME_COMPANY_NAME"]}}
        )


class Icon(unittest.TestCase):
    def test_icon_is_time_ico_with_its_three_images(self):
        resources = exe_resources({rc.RT_ICON, rc.RT_GROUP_ICON})
        rc.check_icon_group(self, resources)
        # Explorer shows the first icon group: it must be this one.
        self.assertIn((rc.RT_GROUP_ICON, 1), resources)


class Program(unittest.TestCase):
    def test_time_exe_is_a_gui_program(self):
        dump = subprocess.run([OBJDUMP, "-p", str(EXE)], check=True, capture_output=True, text=True)
        self.assertRegex(dump.stdout, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_zip_holds_the_folder(self):
        with zipfile.ZipFile(ZIP) as z:
            names = [n for n in z.namelist() if not n.endswith("/")]
        top = {n.split("/", 1)[0] for n in names}
        self.assertEqual(top, {ZIP.stem}, "one top folder named as the zip")
        shipped = sorted(str(p.relative_to(DIST)) for p in DIST.rglob("*") if p.is_file())
        self.assertEqual(sorted(n.split("/", 1)[1] for n in names), shipped)
        for needed in ("time.exe", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"):
            self.assertIn(needed, shipped)

    def test_every_loaded_library_is_shipped_or_windows_own(self):
        system32 = pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c" / "windows" / "system32"
        windows_own = {p.name.lower() for p in system32.iterdir()}
        shipped = {p.name.lower() for p in DIST.iterdir()}
        self.assertFalse(shipped & windows_own, "a shipped DLL shadows one of Windows")
        for binary in sorted(DIST.rglob("*.exe")) + sorted(DIST.rglob("*.dll")):
            for dll in imported_dlls(binary):
                # API sets (api-ms-win-*) are names the Windows loader maps to its own DLLs.
                if dll.lower().startswith(("api-ms-win-", "ext-ms-win-")):
                    continue
                with self.subTest(binary=str(binary.relative_to(DIST)), dll=dll):
                    self.assertTrue(
                        dll.lower() in shipped or dll.lower() in windows_own,
                        f"{dll} is neither in the zip nor part of Windows",
                    )


if __name__ == "__main__":
    unittest.main(verbosity=2)
