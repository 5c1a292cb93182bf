#!/usr/bin/python3
"""time.exe as built and shipped: its version block, icon and application manifest read back from
the executable with wrestool (icoutils), checked by the checks tests/packaging runs on the compiled resource script; a GUI
program; a zip that holds every library its programs load beyond Windows' own; the installer's
tables, read back with msiinfo (wixl leaves out what it does not know and still succeeds); and in
both the zip and the installer, a licence text for every program and library, named in
LICENSES/README.txt, with the way to Qt's source.

    test_exe.py DIST ZIP MSI

Environment: TIME_SOURCE_DIR, TIME_VERSION, TIME_COMPANY_NAME, TIME_MSI_FACTS (the product's
name and upgrade code, as CMake wrote them for the installer), TIME_QT_STAMP (how the Windows Qt
was configured), WINEPREFIX (Windows' own DLLs).
"""

import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = pathlib.Path(os.environ["TIME_SOURCE_DIR"])
sys.path.insert(0, str(SOURCE / "tests" / "packaging"))
import test_version_resource as rc

DIST, ZIP, MSI = (pathlib.Path(p) for p in sys.argv[1:4])
del sys.argv[1:4]
EXE = DIST / "time.exe"
FACTS = json.loads(pathlib.Path(os.environ["TIME_MSI_FACTS"]).read_text(encoding="utf-8"))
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


class Manifest(unittest.TestCase):
    def test_manifest_is_the_built_one(self):
        rc.check_manifest(self, exe_resources({rc.RT_MANIFEST}))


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


def msi_table(name):
    """The rows of an installer table as dicts by column name."""
    # A table with a binary column leaves its streams in a folder of the working directory.
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run(["msiinfo", "export", str(MSI.resolve()), name], check=True,
                             capture_output=True, text=True, cwd=scratch).stdout
    lines = out.split("\r\n") if "\r\n" in out else out.splitlines()
    columns = lines[0].split("\t")
    # The two lines after the names: the column types, then the table's name and its keys.
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def msi_paths():
    """{path below the install folder: File row} of every file the installer installs."""
    directories = {d["Directory"]: d for d in msi_table("Directory")}
    components = {c["Component"]: c for c in msi_table("Component")}

    def below_install_folder(directory):
        parts = []
        while directory != "INSTALLDIR":
            row = directories[directory]
            parts.insert(0, row["DefaultDir"].split("|")[-1])
            directory = row["Directory_Parent"]
        return parts

    paths = {}
    for f in msi_table("File"):
        folder = below_install_folder(components[f["Component_"]]["Directory_"])
        paths["/".join(folder + [f["FileName"].split("|")[-1]])] = f
    return paths


def dist_files():
    return {p.relative_to(DIST).as_posix(): p for p in DIST.rglob("*") if p.is_file()}


class Installer(unittest.TestCase):
    def test_properties_name_the_product(self):
        properties = {p["Property"]: p["Value"] for p in msi_table("Property")}
        version = ".".join(os.environ["TIME_VERSION"].split(".")[:3])
        for name, value in {
            "ProductName": FACTS["name"],
            "Manufacturer": os.environ["TIME_COMPANY_NAME"],
            "ProductVersion": version,
            "UpgradeCode": "{" + FACTS["upgrade_code"] + "}",
            "ARPPRODUCTICON": "time.ico",
            "ALLUSERS": "1",
        }.items():
            with self.subTest(property=name):
                self.assertEqual(properties.get(name), value)
        self.assertIn("time.ico", {i["Name"] for i in msi_table("Icon")})
        info = subprocess.run(["msiinfo", "suminfo", str(MSI)], check=True, capture_output=True,
                              text=True).stdout
        self.assertIn("Template: x64;1033", info, "a 64-bit package")

    def test_every_file_of_dist_under_program_files_zonavel(self):
        directories = {d["Directory"]: d for d in msi_table("Directory")}
        self.assertEqual(directories["INSTALLDIR"]["Directory_Parent"], "ProgramFiles64Folder")
        self.assertEqual(directories["INSTALLDIR"]["DefaultDir"], "Zonavel")
        self.assertEqual(FACTS["folder"], "Zonavel")
        paths = msi_paths()
        files = dist_files()
        self.assertEqual(sorted(paths), sorted(files))
        for path, row in paths.items():
            with self.subTest(file=path):
                self.assertEqual(int(row["FileSize"]), files[path].stat().st_size)
        # 64-bit components, so that Windows puts them in Program Files, not Program Files (x86).
        for component in msi_table("Component"):
            with self.subTest(component=component["Component"]):
                self.assertTrue(int(component["Attributes"]) & 0x100, "msidbComponentAttributes64bit")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["msiextract", "-C", out, str(MSI)], check=True, capture_output=True)
            extracted = pathlib.Path(out) / "Zonavel"
            for path, source in files.items():
                with self.subTest(file=path):
                    self.assertEqual((extracted / path).read_bytes(), source.read_bytes())

    def test_start_menu_shortcut_starts_time_exe(self):
        shortcuts = msi_table("Shortcut")
        self.assertEqual(len(shortcuts), 1)
        (shortcut,) = shortcuts
        self.assertEqual(shortcut["Directory_"], "ProgramMenuFolder")
        self.assertEqual(shortcut["Name"], FACTS["name"])
        # Not advertised: the target names the file, not a feature.
        self.assertEqual(shortcut["Target"], "[INSTALLDIR]time.exe")
        self.assertEqual(shortcut["Icon_"], "time.ico")
        self.assertEqual(shortcut["WkDir"], "INSTALLDIR")

    def test_a_later_version_replaces_this_one(self):
        code = "{" + FACTS["upgrade_code"] + "}"
        version = ".".join(os.environ["TIME_VERSION"].split(".")[:3])
        rows = {(u["VersionMin"], u["VersionMax"], u["Attributes"], u["ActionProperty"])
                for u in msi_table("Upgrade") if u["UpgradeCode"] == code}
        # Earlier versions are found and removed; a later one installed stops this one.
        self.assertIn(("", version, "1", "WIX_UPGRADE_DETECTED"), rows)
        self.assertIn((version, "", "2", "WIX_DOWNGRADE_DETECTED"), rows)
        sequence = {a["Action"]: int(a["Sequence"]) for a in msi_table("InstallExecuteSequence")}
        self.assertLess(sequence["FindRelatedProducts"], sequence["InstallValidate"])
        # The old version goes before anything new is installed, so nothing of it stays behind.
        self.assertLess(sequence["InstallValidate"], sequence["RemoveExistingProducts"])
        self.assertLess(sequence["RemoveExistingProducts"], sequence["InstallInitialize"])


# What the licence texts covering each kind of shipped file must hold between them.
LICENCE_NEEDS = {
    "time.exe": ["Copyright (c) 2026 the Zonavel developers", "Permission is hereby granted"],
    "qt": ["GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007",
           "GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007",
           "FreeType", "HarfBuzz", "PCRE2", "libpng", "zlib", "\nWebGradients ("],
    "gcc": ["GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007",
            "GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1, 31 March 2009", "libstdc++-v3"],
    "libwinpthread-1.dll": ["mingw-w64-libraries/winpthreads/", "Permission is hereby granted"],
}


def licence_kind(path):
    name = path.rsplit("/", 1)[-1].lower()
    if name.startswith("qt6") or "/" in path:
        return "qt"  # the Qt libraries and their plugins
    if name in ("libgcc_s_seh-1.dll", "libstdc++-6.dll"):
        return "gcc"
    return name


class Licences(unittest.TestCase):
    def check_licences(self, files):
        """files: {path in the package: bytes} of one package's whole tree."""
        index = files["LICENSES/README.txt"].decode("utf-8")
        covers = {}
        for line in index.splitlines():
            words = line.split()
            if words and words[0].lower().endswith((".dll", ".exe")):
                covers[words[0]] = words[1:]
        binaries = sorted(p for p in files if p.lower().endswith((".dll", ".exe")))
        self.assertEqual(sorted(covers), binaries, "README.txt names every program and library")
        for binary in binaries:
            with self.subTest(file=binary):
                named = covers[binary]
                self.assertTrue(named, "no licence named")
                texts = ""
                for licence in named:
                    self.assertIn(f"LICENSES/{licence}", files, f"{licence} is not shipped")
                    texts += files[f"LICENSES/{licence}"].decode("utf-8").replace("\r\n", "\n")
                for phrase in LICENCE_NEEDS[licence_kind(binary)]:
                    self.assertIn(phrase, texts)
        named = {licence for licences in covers.values() for licence in licences}
        shipped = {p.split("/", 1)[1] for p in files if p.startswith("LICENSES/")}
        self.assertEqual(shipped - named, {"README.txt", "SOURCES.txt"}, "a licence covers nothing")

        # The way to Qt's source, and the options Qt was built with.
        sources = files["LICENSES/SOURCES.txt"].decode("utf-8")
        qt = subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", "qt6-base-dev"],
                            check=True, capture_output=True, text=True).stdout
        self.assertIn(f"apt-get source qt6-base={qt}", sources)
        stamp = pathlib.Path(os.environ["TIME_QT_STAMP"]).read_text(encoding="utf-8")
        for option in (line for line in stamp.splitlines() if line.startswith("-D")):
            with self.subTest(option=option):
                self.assertIn(f" {option}\r\n", sources)

    def test_zip(self):
        with zipfile.ZipFile(ZIP) as z:
            self.check_licences({n.split("/", 1)[1]: z.read(n) for n in z.namelist()
                                 if not n.endswith("/")})

    def test_installer(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["msiextract", "-C", out, str(MSI)], check=True, capture_output=True)
            top = pathlib.Path(out) / "Zonavel"
            self.check_licences({p.relative_to(top).as_posix(): p.read_bytes()
                                 for p in top.rglob("*") if p.is_file()})


if __name__ == "__main__":
    unittest.main(verbosity=2)
