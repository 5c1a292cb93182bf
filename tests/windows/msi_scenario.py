#!/usr/bin/python3
"""The installer as a user takes it, under Wine in the prefix WINEPREFIX (a fresh one of the
run's own), on the X server in DISPLAY:

    msi_scenario.py --wine WINE --wineserver WINESERVER --msi MSI --facts msi.json --dist DIST \
        --work DIR

1. msiexec /i installs every file of DIST, byte for byte, under Program Files\\Zonavel, a Start
   menu shortcut to time.exe with the program's icon, and one Add/Remove Programs entry with the
   product's name, publisher, version and icon;
2. the installed time.exe opens the name form, and ends when it is closed;
3. a test build of a later version, which leaves out one file and adds another, installs over
   it: one entry, of the later version, and exactly the later build's files;
4. msiexec /x removes all of it: files, folder, shortcut, entries, registry keys.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys

from drive_time_exe import WAIT, Desktop, Failure, check

HERE = pathlib.Path(__file__).resolve().parent
MAKE_MSI = HERE.parents[1] / "packaging" / "windows" / "make-msi.py"
UNINSTALL = r"software\microsoft\windows\currentversion\uninstall"
PRODUCTS = r"software\classes\installer\products"


class Wine:
    def __init__(self, wine, wineserver):
        self.wine, self.wineserver = wine, wineserver
        self.prefix = pathlib.Path(os.environ["WINEPREFIX"])
        self.drive_c = self.prefix / "drive_c"

    @staticmethod
    def path(linux_path):
        return "Z:" + str(pathlib.Path(linux_path).resolve()).replace("/", "\\")

    def msiexec(self, *args):
        run = subprocess.run([self.wine, "msiexec", *args, "/qn"], capture_output=True, text=True,
                             timeout=300)
        self.settle()
        check(run.returncode == 0, f"msiexec {' '.join(args)} ended with {run.returncode}: "
              f"{run.stdout}{run.stderr}")

    def settle(self):
        """Waits until Wine is idle, so that the registry is on disk."""
        subprocess.run([self.wineserver, "-w"], check=True, timeout=300)

    def registry(self, hive):
        """{key, lower case: {value name: text}} of system.reg or user.reg."""
        keys, current = {}, None
        text = (self.prefix / hive).read_text(encoding="utf-8", errors="replace")
        for line in text.splitlines():
            if line.startswith("["):
                name = line[1 : line.index("]")].replace("\\\\", "\\")
                current = keys.setdefault(name.lower(), {})
            elif current is not None and line.startswith('"'):
                match = re.match(r'"((?:[^"\\]|\\.)*)"=(?:str\(\d\):)?(.*)', line)
                if match:
                    value = match.group(2)
                    if value.startswith('"') and value.endswith('"'):
                        value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
                    current[match.group(1).replace("\\\\", "\\")] = value
        return keys

    def linux_path(self, windows_path):
        check(windows_path[1:3] == ":\\", f"{windows_path!r} is no drive path")
        return self.drive_c / windows_path[3:].replace("\\", "/")


def tree(folder):
    """{path below folder: bytes} of every file in it."""
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in folder.rglob("*") if p.is_file()}


def read_lnk(path):
    """(target, working folder, icon file) of a shell link, as [MS-SHLLINK] lays it out."""
    data = path.read_bytes()
    check(data[:4] == b"\x4c\x00\x00\x00", f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & 0x01:  # an item id list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x02:  # link info, with the local path
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x01:
            end = data.index(b"\0", at + base)
            target = data[at + base : end].decode("latin-1")
        at += size
    strings = []
    for bit in (0x04, 0x08, 0x10, 0x20, 0x40):  # name, relative path, folder, arguments, icon
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & 0x80 else 1
            raw = data[at + 2 : at + 2 + count * width]
            # Wine counts the terminating null too.
            strings.append(raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0"))
            at += 2 + count * width
        else:
            strings.append(None)
    return target, strings[2], strings[4]


class Installed:
    """What an installation of the product left in the prefix."""

    def __init__(self, wine, facts):
        self.wine, self.facts = wine, facts
        self.folder = wine.drive_c / "Program Files" / facts["folder"]

    def shortcuts(self):
        name = self.facts["name"] + ".lnk"
        return sorted(p for p in self.wine.drive_c.rglob("*.lnk") if p.name == name)

    def entries(self):
        """{key: values} of the Add/Remove Programs entries with the product's name."""
        system = self.wine.registry("system.reg")
        return {k: v for k, v in system.items()
                if k.startswith(UNINSTALL + "\\") and v.get("DisplayName") == self.facts["name"]}

    def products(self):
        system = self.wine.registry("system.reg")
        return {k: v for k, v in system.items()
                if k.startswith(PRODUCTS + "\\") and v.get("ProductName") == self.facts["name"]}

    def registry_keys(self):
        """Keys of the program's own under Software, in either hive."""
        own = f"software\\{self.facts['folder']}".lower()
        return [k for hive in ("system.reg", "user.reg") for k in self.wine.registry(hive)
                if k == own or k.startswith(own + "\\")]


def check_installed(installed, files, version, icon):
    shown = tree(installed.folder) if installed.folder.is_dir() else {}
    check(sorted(shown) == sorted(files),
          f"Program Files\\{installed.facts['folder']} holds {sorted(set(shown) ^ set(files))} "
          "beyond or short of the build's files")
    changed = [p for p in files if shown[p] != files[p]]
    check(not changed, f"installed files differ from the build's: {changed}")

    shortcuts = installed.shortcuts()
    check(len(shortcuts) == 1, f"expected one Start menu shortcut, found {shortcuts}")
    check("Start Menu/Programs" in shortcuts[0].as_posix(), f"{shortcuts[0]} is not in the Start menu")
    target, folder, icon_file = read_lnk(shortcuts[0])
    exe = f"C:\\Program Files\\{installed.facts['folder']}\\time.exe"
    check(target is not None and target.lower() == exe.lower(),
          f"the shortcut starts {target!r}, not {exe!r}")
    check(folder is not None and folder.rstrip("\\").lower() == exe.rsplit("\\", 1)[0].lower(),
          f"the shortcut starts in {folder!r}")
    check(icon_file and installed.wine.linux_path(icon_file).read_bytes() == icon,
          f"the shortcut's icon {icon_file!r} is not the program's")

    entries = installed.entries()
    check(len(entries) == 1, f"expected one Add/Remove Programs entry, found {list(entries)}")
    (entry,) = entries.values()
    for name, value in (("Publisher", installed.facts["company"]), ("DisplayVersion", version)):
        check(entry.get(name) == value, f"the entry's {name} is {entry.get(name)!r}, not {value!r}")
    check("UninstallString" in entry, "the entry has no way to uninstall")
    # Add/Remove Programs shows the product's icon; Wine keeps it as the product's ProductIcon.
    products = installed.products()
    check(len(products) == 1, f"expected one registered product, found {list(products)}")
    (product,) = products.values()
    product_icon = product.get("ProductIcon", "")
    check(product_icon and installed.wine.linux_path(product_icon).read_bytes() == icon,
          f"the entry's icon {product_icon!r} is not the program's")


def first_window(wine, installed):
    """The installed time.exe, started as its shortcut starts it, opens the name form."""
    desktop = Desktop()
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WINEPATH"))}
    proc = subprocess.Popen([wine.wine, str(installed.folder / "time.exe")], cwd=installed.folder,
                            env=env)
    try:
        form = desktop.wait_for(["Welcome"], proc)["Welcome"]
        desktop.close(form)
        code = proc.wait(WAIT)
        check(code == 0, f"the installed time.exe ended with code {code}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        desktop.d.close()


def later_version(version):
    fields = [int(f) for f in version.split(".")[:3]]
    fields[2] += 1
    return ".".join(str(f) for f in fields)


def scenario(args):
    wine = Wine(args.wine, args.wineserver)
    facts = json.loads(args.facts.read_text(encoding="utf-8"))
    installed = Installed(wine, facts)
    icon = pathlib.Path(facts["icon"]).read_bytes()
    version = ".".join(facts["version"].split(".")[:3])
    check(not installed.folder.exists() and not installed.entries(), "the prefix is not fresh")

    wine.msiexec("/i", wine.path(args.msi))
    check_installed(installed, tree(args.dist), version, icon)
    print("ok: the installer puts every file under Program Files, a Start menu shortcut to "
          "time.exe and one Add/Remove Programs entry, with the icon")

    first_window(wine, installed)
    print("ok: the installed time.exe opens the name form and ends when it is closed")

    # The later build leaves a file out and brings a new one: neither may be left as it was.
    later = args.work / "later"
    shutil.copytree(args.dist, later / "dist")
    (later / "dist" / "LICENSES" / "SOURCES.txt").unlink()
    (later / "dist" / "LATER.txt").write_text("a file only the later version has\n")
    later_msi = later / "later.msi"
    subprocess.run([sys.executable, str(MAKE_MSI), str(args.facts), str(later / "dist"),
                    str(later_msi), "--version", later_version(facts["version"])], check=True)
    wine.msiexec("/i", wine.path(later_msi))
    check_installed(installed, tree(later / "dist"), later_version(facts["version"]), icon)
    print("ok: a later version installs over it: one entry, its version, exactly its files")

    wine.msiexec("/x", wine.path(later_msi))
    left = [str(p) for p in [installed.folder, *installed.shortcuts()] if p.exists()]
    check(not left, f"uninstalling left {left}")
    check(not installed.entries(), f"uninstalling left the entries {list(installed.entries())}")
    check(not installed.products(), "uninstalling left the product registered")
    check(not installed.registry_keys(), f"uninstalling left the keys {installed.registry_keys()}")
    print("ok: uninstalling removes the files, the folder, the shortcut and the entries")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--wineserver", required=True)
    parser.add_argument("--msi", type=pathlib.Path, required=True)
    parser.add_argument("--facts", type=pathlib.Path, required=True)
    parser.add_argument("--dist", type=pathlib.Path, required=True)
    parser.add_argument("--work", type=pathlib.Path, required=True)
    args = parser.parse_args()
    try:
        scenario(args)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
