#!/usr/bin/python3
"""time.exe, unpacked from the zip, with a DLL planted beside it under the name of each system DLL
that it or its Qt libraries import and that is not one of Windows' KnownDLLs (which Windows
always takes from System32): none of them may run. The planted DLL leaves a marker file when
anything loads it. It is shown to work on a plain program that imports one of those DLLs, and
Wine's log of loaded DLLs shows that time.exe did load the real ones it uses, from System32.

    dll_planting.py --wine WINE --folder UNPACKED-ZIP-FOLDER --work SCRATCH

Runs on the X server in DISPLAY, in the Wine prefix of WINEPREFIX.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from drive_time_exe import Desktop, Failure  # noqa: E402
from polling import poll_until  # noqa: E402  (tests/support, which drive_time_exe puts on the path)

HERE = pathlib.Path(__file__).resolve().parent
CC = "x86_64-w64-mingw32-gcc-posix"
# The system DLLs imported by time.exe, Qt's DLLs and its plugins that are not KnownDLLs.
PLANTED = ("AUTHZ.dll", "MPR.dll", "NETAPI32.dll", "USERENV.dll", "VERSION.dll", "WINMM.dll",
           "d3d11.dll", "DWrite.dll", "dxgi.dll", "dwmapi.dll", "UxTheme.dll", "d3d9.dll",
           "WTSAPI32.dll")
# Of those, the ones time.exe loads on the way to its first window, drawn in the native style
# (under Wine, d3d9 tells the platform plugin what the graphics card is).
USED_AT_START = ("dwmapi.dll", "uxtheme.dll", "dwrite.dll", "d3d9.dll")
WAIT = 60


def windows_path(path):
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


def build(args, *command):
    subprocess.run([CC, "-O2", *command], check=True, cwd=args.work)


class Planting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = pathlib.Path(ARGS.work)
        cls.markers = work / "markers"
        cls.markers.mkdir(parents=True)
        build(ARGS, "-shared", "-o", "planted.dll", str(HERE / "planted_dll.c"))
        build(ARGS, "-o", "plain_importer.exe", str(HERE / "plain_importer.c"), "-ldwmapi")
        cls.env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WINEPATH"))}
        cls.env["TIME_PLANTED_MARKERS"] = windows_path(cls.markers)

    def ran(self):
        return sorted(p.name.removesuffix(".ran").lower() for p in self.markers.glob("*.ran"))

    def setUp(self):
        for marker in self.markers.glob("*"):
            marker.unlink()

    def test_a_planted_dll_runs_in_a_plain_program(self):
        # Without time.exe's guard, the DLL beside the program wins over System32's.
        folder = pathlib.Path(ARGS.work) / "plain"
        folder.mkdir()
        shutil.copy(pathlib.Path(ARGS.work) / "plain_importer.exe", folder)
        shutil.copy(pathlib.Path(ARGS.work) / "planted.dll", folder / "dwmapi.dll")
        subprocess.run([ARGS.wine, str(folder / "plain_importer.exe")], cwd=folder, env=self.env,
                       capture_output=True, timeout=WAIT)
        self.assertEqual(self.ran(), ["dwmapi.dll"])

    def test_no_planted_dll_runs_in_time_exe(self):
        folder = pathlib.Path(ARGS.work) / "time"
        shutil.copytree(ARGS.folder, folder)
        for name in PLANTED:
            self.assertFalse((folder / name).exists(), f"the zip itself holds {name}")
            shutil.copy(pathlib.Path(ARGS.work) / "planted.dll", folder / name)
        log = pathlib.Path(ARGS.work) / "loaddll.log"
        env = dict(self.env, WINEDEBUG="+loaddll", QT_FORCE_STDERR_LOGGING="1")
        desktop = Desktop()
        with open(log, "w") as stderr:
            proc = subprocess.Popen([ARGS.wine, str(folder / "time.exe")], cwd=folder, env=env,
                                    stdout=subprocess.DEVNULL, stderr=stderr)
            try:
                # A planted DLL that runs makes the program fail at its first call into it: the
                # wait ends at its marker too.
                def form_or_marker():
                    if proc.poll() is not None:
                        raise Failure(f"time.exe ended (code {proc.returncode}) before its form")
                    return "Welcome" in desktop.windows() or self.ran()

                poll_until("the name form", form_or_marker, WAIT, interval=0.1, error=Failure,
                           detail=lambda: f"the X server shows {list(desktop.windows())}")
                self.assertEqual(self.ran(), [], "planted DLLs ran in time.exe")
                # Drawn once over, in the native style, before it is closed.
                time.sleep(1)
                desktop.close(desktop.windows()["Welcome"])
                code = proc.wait(timeout=WAIT)
            except Failure as failure:
                self.fail(f"{failure}; Wine's log: {log}")
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        self.assertEqual(code, 0, "time.exe did not end as closed")
        self.assertEqual(self.ran(), [], "planted DLLs ran in time.exe")
        # Wine logs each DLL loaded, and whether it ran the file's code (native) or its own
        # (builtin): 'Loaded L"C:\\windows\\system32\\dwmapi.dll" at ...: builtin'. Wine's own
        # DLLs import some of these names at start and find the file beside the program, but run
        # their builtin code.
        # Each line starts with the thread's number; time.exe's main thread loaded time.exe.
        text = log.read_text(errors="replace")
        loads = [(thread, path.replace("\\\\", "\\").lower(), kind) for thread, path, kind
                 in re.findall(r'^(\w+):trace:loaddll:\w+ Loaded L"([^"]+)" at \S+: (\w+)', text, re.M)]
        main_thread = next(t for t, path, _ in loads if path.endswith("\\time.exe"))
        loaded = {}
        for thread, path, kind in loads:
            loaded.setdefault(path.rsplit("\\", 1)[-1], set()).add((path, kind, thread == main_thread))
        for name in PLANTED:
            with self.subTest(name):
                native = {p for p, kind, _ in loaded.get(name.lower(), ()) if kind == "native"}
                self.assertEqual(native, set(), "the planted file's own code was loaded")
        for name in USED_AT_START:
            self.assertIn(("c:\\windows\\system32\\" + name, "builtin", True), loaded.get(name, set()),
                          "the run never loaded the DLL it was to guard")
        # Qt's call for per-monitor DPI awareness found the manifest's own and said nothing.
        self.assertNotIn("DpiAwareness", text)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--folder", required=True, help="time.exe's folder, unpacked from the zip")
    parser.add_argument("--work", required=True, help="an empty scratch folder")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
