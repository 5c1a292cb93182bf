#!/usr/bin/python3
"""`cmake --install` into fresh prefixes: the files it puts there, and a desktop entry that starts
the program from where it really landed.

Environment: TIME_BUILD_DIR, TIME_CONFIGURED_PREFIX, TIME_CMAKE, and those of packaging_checks.
"""

import os
import pathlib
import shutil
import stat
import subprocess
import tempfile
import unittest
from xml.etree import ElementTree

from packaging_checks import (APP_ID, DATA_DIR, LAUNCHER, MANUAL_PAGE, PROGRAM_DIR, desktop_entry,
                              env, exec_arguments, expected_files, manual_page_text, png_size)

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
        # In bin only the launcher: time there is Debian's. It links to the program by a
        # relative path, so the prefix may move.
        launcher = prefix / LAUNCHER
        self.assertEqual(sorted(p.name for p in launcher.parent.iterdir()), [launcher.name])
        self.assertTrue(launcher.is_symlink())
        self.assertFalse(os.path.isabs(os.readlink(launcher)), os.readlink(launcher))
        self.assertEqual(launcher.resolve(), (prefix / PROGRAM_DIR / "time").resolve())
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
        # The menu's tooltip says what the program does; the version facts stay in the version
        # block.
        self.assertEqual(
            keys["Comment"],
            "Convert an hour of the clock between Canada, India, Pakistan, KSA and the UK")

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

    def test_launcher_on_path_starts_the_program(self):
        prefix = pathlib.Path(self.tmp.name) / "usr"
        install("--prefix", str(prefix))
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        environment["PATH"] = f"{prefix / LAUNCHER.rsplit('/', 1)[0]}:{environment.get('PATH', '')}"
        command = shutil.which(LAUNCHER.rsplit("/", 1)[1], path=environment["PATH"])
        self.assertEqual(command, str(prefix / LAUNCHER))
        # Started, it shows its first window and waits for the user, until it is ended.
        program = subprocess.Popen([command], env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        try:
            with self.assertRaises(subprocess.TimeoutExpired, msg="the program ended by itself"):
                program.wait(timeout=2)
        finally:
            program.terminate()
            _, errors = program.communicate(timeout=10)
        self.assertNotIn(b"not found", errors)

    def test_manual_page(self):
        prefix = pathlib.Path(self.tmp.name) / "usr"
        install("--prefix", str(prefix))
        page = prefix / MANUAL_PAGE
        text = manual_page_text(page)
        self.assertIn(".TH ZONAVEL-TIME 1 ", text)
        self.assertIn("zonavel-time \\- convert an hour of the clock between five places", text)
        self.assertIn("takes no arguments", text)
        # As man shows it, with man's own checks of the markup, as lintian runs them.
        result = subprocess.run(
            ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)],
            env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"),
            capture_output=True,
        )
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr.decode(), "", "man's warnings")
        shown = subprocess.run(["man", "-l", str(page)], env=dict(os.environ, LC_ALL="C.UTF-8",
                               MANWIDTH="80", MAN_KEEP_FORMATTING="", PAGER="cat"),
                               capture_output=True, text=True, check=True).stdout
        for words in ("NAME", "SYNOPSIS", "Canada, India, Pakistan, KSA and the UK",
                      "None: the program takes no arguments."):
            self.assertIn(words, " ".join(shown.split()))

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
        # The software centre's description says what the program does, not the version facts.
        metainfo = ElementTree.parse(root / "usr" / DATA_DIR / "metainfo" / f"{APP_ID}.metainfo.xml")
        description = " ".join(" ".join(metainfo.find("description").itertext()).split())
        self.assertIn("between Canada, India, Pakistan, KSA and the UK", description)
        for fact in ("First Copy of Zonavel", "Only to be use for Testing"):
            self.assertNotIn(fact, description)


if __name__ == "__main__":
    unittest.main(verbosity=2)
