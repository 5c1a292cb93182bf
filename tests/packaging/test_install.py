#!/usr/bin/python3
"""`cmake --install` into fresh prefixes: the files it puts there, and a desktop entry that starts
the program from where it really landed.

Environment: TIME_BUILD_DIR, TIME_CONFIGURED_PREFIX, TIME_CMAKE, and those of packaging_checks.
"""

import os
import pathlib
import stat
import subprocess
import tempfile
import unittest

from packaging_checks import (APP_ID, DATA_DIR, PROGRAM_DIR, desktop_entry, env, exec_arguments,
                              expected_files, png_size)

BUILD = pathlib.Path(env("TIME_BUILD_DIR"))
CONFIGURED_PREFIX = env("TIME_CONFIGURED_PREFIX")
CMAKE = env("TIME_CMAKE")

# Prefixes a user may pick, including characters that the Exec key must quote or escape.
PREFIXES = ["plain", "with space", "odd $chars 'and' \"quotes\" 100% (x)"]


def install(*args, destdir=None):
    environment = dict(os.environ)
    environment.pop("DESTDIR", None)
    if destdir:
        environment["DESTDIR"] = str(destdir)
    result = subprocess.run(
        [CMAKE, "--install", str(BUILD), *args],
        env=environment,
        capture_output=True,
        text=True,
    )
    if result.returncode:
        raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")


def tree(root):
    return {
        str(p.relative_to(root)): stat.S_IMODE(p.stat().st_mode)
        for p in pathlib.Path(root).rglob("*")
        if p.is_file() or p.is_symlink()
    }


class InstallIntoPrefix(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def check_tree(self, prefix):
        self.assertEqual(tree(prefix), expected_files(), "installed files and their modes")
        self.assertFalse((prefix / "bin").exists(), "nothing may land in bin: time is Debian's")
        for size in (16, 32, 48):
            icon = prefix / DATA_DIR / f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
            self.assertEqual(png_size(icon), (size, size), icon)

    def check_entry(self, entry_file, program):
        result = subprocess.run(
            ["desktop-file-validate", str(entry_file)], capture_output=True, text=True
        )
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        keys = desktop_entry(entry_file.read_text(encoding="utf-8"))
        self.assertEqual(exec_arguments(keys["Exec"]), [str(program)])
        self.assertEqual(keys["Icon"], APP_ID)

    def test_prefix_given_at_install(self):
        for name in PREFIXES:
            with self.subTest(prefix=name):
                prefix = pathlib.Path(self.tmp.name) / name
                install("--prefix", str(prefix))
                self.check_tree(prefix)
                program = prefix / PROGRAM_DIR / "time"
                self.check_entry(prefix / DATA_DIR / "applications" / f"{APP_ID}.desktop", program)
                self.assertTrue(os.access(program, os.X_OK))
                # What uninstall scripts read: every installed file, the late-written entry too.
                manifest = (BUILD / "install_manifest.txt").read_text(encoding="utf-8").splitlines()
                want = sorted(str(prefix / f) for f in expected_files())
                self.assertEqual(sorted(manifest), want)

    def test_destdir_keeps_the_configured_prefix(self):
        # Staged installs (distribution builds) run from DESTDIR later moved to the prefix.
        stage = pathlib.Path(self.tmp.name) / "stage"
        install(destdir=stage)
        prefix = stage / CONFIGURED_PREFIX.lstrip("/")
        self.check_tree(prefix)
        self.check_entry(
            prefix / DATA_DIR / "applications" / f"{APP_ID}.desktop",
            pathlib.Path(CONFIGURED_PREFIX) / PROGRAM_DIR / "time",
        )

    def test_appstream_sees_one_consistent_tree(self):
        # The metainfo and the desktop entry it launches, checked together as software centres
        # read them.
        root = pathlib.Path(self.tmp.name) / "root"
        install("--prefix", str(root / "usr"))
        result = subprocess.run(
            ["appstreamcli", "validate-tree", "--no-net", "--strict", str(root)],
            capture_output=True,
            text=True,
        )
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
