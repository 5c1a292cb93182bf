#!/usr/bin/python3
"""The Debian package made by `cpack -G DEB`: its control fields, its files, that it leaves Debian's
own time package alone, the hardening of its program, and lintian's verdict.

Environment: TIME_BUILD_DIR, TIME_CPACK, TIME_VERSION, and those of packaging_checks.
"""

import json
import pathlib
import shlex
import subprocess
import tempfile
import unittest

from packaging_checks import (APP_ID, DATA_DIR, LAUNCHER, MANUAL_PAGE, PACKAGE, PROGRAM_DIR,
                              desktop_entry, elf_sections, env, exec_arguments, expected_files,
                              manual_page_text)

BUILD = pathlib.Path(env("TIME_BUILD_DIR"))
CPACK = env("TIME_CPACK")
VERSION = env("TIME_VERSION")

# The files of Debian's time package (bookworm); the package must not hold any of them.
DEBIAN_TIME_FILES = {
    "/usr/bin/time",
    "/usr/share/doc/time/AUTHORS",
    "/usr/share/doc/time/NEWS.gz",
    "/usr/share/doc/time/README",
    "/usr/share/doc/time/changelog.Debian.gz",
    "/usr/share/doc/time/changelog.gz",
    "/usr/share/doc/time/copyright",
    "/usr/share/doc/time/time.html",
    "/usr/share/doc-base/time.time",
    "/usr/share/info/time.info.gz",
    "/usr/share/man/man1/time.1.gz",
}


def run(*command, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, cwd=cwd)
    if result.returncode:
        raise AssertionError(f"{' '.join(command)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def installed_time_files():
    """The files of the time package on this machine, if it is installed."""
    result = subprocess.run(["dpkg-query", "-L", "time"], capture_output=True, text=True)
    return set(result.stdout.split()) if result.returncode == 0 else set()


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = pathlib.Path(cls.tmp.name)
        run(CPACK, "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(out))
        arch = run("dpkg", "--print-architecture").strip()
        cls.deb = out / f"{PACKAGE}_{VERSION}_{arch}.deb"
        debs = sorted(p.name for p in out.glob("*.deb"))
        if debs != [cls.deb.name]:
            raise AssertionError(f"expected only {cls.deb.name}, cpack made {debs}")
        # Mode, owner, size, date, time, path, and for a link "->" and its target.
        cls.listing = [line.split() for line in run("dpkg-deb", "-c", str(cls.deb)).splitlines()]
        cls.root = out / "root"
        run("dpkg-deb", "-x", str(cls.deb), str(cls.root))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.deb), name).strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), PACKAGE)
        self.assertEqual(self.field("Version"), VERSION)
        recommends = self.field("Recommends").split(", ")
        self.assertEqual(recommends, ["fonts-liberation2", "fonts-liberation", "qt6-wayland"])
        depends = {d.split()[0] for d in self.field("Depends").split(", ")}
        # From the linked libraries, plus the platform plugins that Qt loads at run time.
        libraries = ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6")
        for needed in (*libraries, "qt6-qpa-plugins"):
            self.assertIn(needed, depends)
        for field in ("Conflicts", "Breaks", "Replaces", "Provides"):
            self.assertEqual(self.field(field), "", f"{field}: it sits beside Debian's time")

    def test_file_list(self):
        files = {}
        for mode, owner, _size, _date, _time, path, *link in self.listing:
            self.assertEqual(owner, "root/root", path)
            if not mode.startswith("d"):
                files[path.removeprefix("./usr/")] = mode
        modes = {0o755: "-rwxr-xr-x", 0o644: "-rw-r--r--"}
        want = {path: modes[perm] for path, perm in expected_files().items()}
        want[LAUNCHER] = "lrwxrwxrwx"
        self.assertEqual(files, want)

    def test_launcher_and_manual_page(self):
        # /usr/bin/zonavel-time starts the packaged program; its manual page is where man
        # looks for it, compressed as policy asks.
        launcher = self.root / "usr" / LAUNCHER
        self.assertEqual(LAUNCHER, "bin/zonavel-time")
        self.assertTrue(launcher.is_symlink())
        self.assertEqual(launcher.resolve(), (self.root / "usr" / PROGRAM_DIR / "time").resolve())
        self.assertEqual(MANUAL_PAGE, "share/man/man1/zonavel-time.1.gz")
        self.assertIn(".TH ZONAVEL-TIME 1", manual_page_text(self.root / "usr" / MANUAL_PAGE))

    def test_leaves_debians_time_alone(self):
        paths = {fields[5].removeprefix(".").rstrip("/"): fields[0] for fields in self.listing}
        files = {p for p, mode in paths.items() if not mode.startswith("d")}
        self.assertEqual(files & (DEBIAN_TIME_FILES | installed_time_files()), set())
        # Not even a directory of its own in time's doc folder; on PATH only its launcher.
        theirs = ("/bin", "/usr/share/doc/time")
        self.assertEqual({p for p in paths if p.startswith(theirs)}, set())
        self.assertEqual({p for p in files if p.startswith("/usr/bin/")}, {"/usr/bin/zonavel-time"})

    def test_desktop_entry_starts_the_packaged_program(self):
        entry = self.root / "usr" / DATA_DIR / "applications" / f"{APP_ID}.desktop"
        keys = desktop_entry(entry.read_text(encoding="utf-8"))
        self.assertEqual(exec_arguments(keys["Exec"]), [f"/usr/{PROGRAM_DIR}/time"])

    def test_purge_leaves_nothing(self):
        # Installed and purged in a root of its own, with its own dpkg database: the launcher
        # and the manual page go with the rest, and nothing stays behind.
        with tempfile.TemporaryDirectory() as root:
            admin = pathlib.Path(root) / "var/lib/dpkg"
            (admin / "info").mkdir(parents=True)
            (admin / "updates").mkdir()
            (admin / "status").touch()
            dpkg = ["dpkg", f"--root={root}", "--force-depends", "--force-script-chrootless"]
            run(*dpkg, "--install", str(self.deb))
            self.assertTrue((pathlib.Path(root) / "usr" / LAUNCHER).is_symlink())
            run(*dpkg, "--purge", PACKAGE)
            left = sorted(str(p.relative_to(root)) for p in pathlib.Path(root).rglob("*")
                          if not p.is_relative_to(admin))
            self.assertEqual(left, ["var", "var/lib"])
            # Purged, not merely removed: dpkg keeps no record of it.
            self.assertNotIn(f"Package: {PACKAGE}\n", (admin / "status").read_text())

    def test_program_is_stripped(self):
        sections = elf_sections(self.root / "usr" / PROGRAM_DIR / "time")
        self.assertIn(".text", sections)
        debug = [s for s in sections if s == ".symtab" or s.startswith(".debug")]
        self.assertEqual(debug, [])

    def test_program_is_hardened(self):
        # hardening-check (devscripts) reads the packaged program's ELF headers and symbols.
        program = self.root / "usr" / PROGRAM_DIR / "time"
        result = subprocess.run(["hardening-check", str(program)], capture_output=True, text=True)
        report = dict(line.strip().split(": ", 1) for line in result.stdout.splitlines()[1:])
        for check in ("Position Independent Executable", "Stack protected",
                      "Read-only relocations", "Immediate binding"):
            with self.subTest(check):
                self.assertEqual(report.get(check), "yes", result.stdout)
        # It finds no checked call in a program whose C library calls all copy into memory of a
        # size the compiler cannot see, which _FORTIFY_SOURCE leaves as they are: that is
        # test_fortify_source_applies' part.
        self.assertIn(report.get("Fortify Source functions"),
                      ("yes", "no, only unprotected functions found!"), result.stdout)

    def test_fortify_source_applies(self):
        # The program's own compile command, on a copy into a buffer of known size: with
        # _FORTIFY_SOURCE and the optimiser on, the compiler calls the C library's checked copy.
        commands = json.loads((BUILD / "compile_commands.json").read_text())
        main = next(c for c in commands if c["file"].endswith("/src/main.cpp"))
        arguments = shlex.split(main["command"])
        with tempfile.TemporaryDirectory() as tmp:
            probe = pathlib.Path(tmp) / "probe.cpp"
            probe.write_text("#include <cstring>\nchar buffer[8];\n"
                             "void copy(const char *from, std::size_t size)\n"
                             "{ std::memcpy(buffer, from, size); }\n")
            output = pathlib.Path(tmp) / "probe.o"
            kept, skip = [], False
            for argument in arguments:
                if skip:
                    skip = False
                elif argument in ("-o", "-c", "-MF", "-MT", "-MQ"):
                    skip = True
                elif argument not in ("-MD", "-MMD"):
                    kept.append(argument)
            run(*kept, "-c", str(probe), "-o", str(output), cwd=main["directory"])
            self.assertIn("__memcpy_chk", run("nm", str(output)))

    def test_lintian_finds_no_error(self):
        result = subprocess.run(
            ["lintian", "--fail-on", "error", "--no-tag-display-limit", str(self.deb)],
            capture_output=True,
            text=True,
        )
        print(result.stdout, end="")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
