#!/usr/bin/python3
"""Builds the Windows Installer package of a Windows build's dist/ folder with wixl (msitools).

    make-msi.py FACTS DIST OUT.msi [--version X.Y.Z]

FACTS is the msi.json that CMake writes into the build's packaging/ folder (name, company, folder,
version, icon, upgrade code). Everything in DIST goes under Program Files\\<folder>; a Start menu
shortcut to time.exe carries the product's name and icon, and so does the Add/Remove Programs
entry. One UpgradeCode for every version: a later version replaces the one installed.
"""

import argparse
import hashlib
import json
import os
import pathlib
import re
import subprocess
import sys
from xml.sax.saxutils import quoteattr

EXE = "time.exe"


def ident(prefix, relative):
    """An identifier for a file, folder or component: readable, unique and at most 72 long."""
    readable = re.sub(r"[^A-Za-z0-9_.]", "_", relative)[-40:]
    digest = hashlib.sha1(relative.encode()).hexdigest()[:12]
    return f"{prefix}{digest}_{readable}"


def msi_version(version):
    """Windows Installer compares the first three fields only, and so does the upgrade."""
    fields = version.split(".")
    if len(fields) < 3 or not all(f.isdigit() for f in fields):
        raise SystemExit(f"make-msi: version '{version}' is not major.minor.build[.revision]")
    major, minor, build = (int(f) for f in fields[:3])
    if major > 255 or minor > 255 or build > 65535:
        raise SystemExit(f"make-msi: version '{version}' is beyond what Windows Installer takes")
    return f"{major}.{minor}.{build}"


def wxs(facts, version, dist, here):
    """The WiX source; every Source is relative to `here`, where wixl runs (it takes no others)."""
    a = quoteattr

    def source(path):
        return a(os.path.relpath(path, here))

    components = []

    def folder(path, indent):
        lines = []
        for entry in sorted(path.iterdir(), key=lambda p: (p.is_dir(), p.name.lower())):
            relative = entry.relative_to(dist).as_posix()
            if entry.is_dir():
                lines.append(f'{indent}<Directory Id="{ident("d", relative)}" Name={a(entry.name)}>')
                lines += folder(entry, indent + "  ")
                lines.append(f"{indent}</Directory>")
                continue
            component = ident("c", relative)
            components.append(component)
            file_id = "time.exe" if relative == EXE else ident("f", relative)
            lines.append(
                f'{indent}<Component Id="{component}" Guid="*" Win64="yes">'
                f'<File Id="{file_id}" Name={a(entry.name)} Source={source(entry)} KeyPath="yes"/>'
                "</Component>"
            )
        return lines

    files = folder(dist, " " * 10)
    components.append("StartMenuShortcut")
    refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in components)
    files = "\n".join(files)
    name, company, top = facts["name"], facts["company"], facts["folder"]
    key = "\\".join(("Software", top, name))
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name={a(name)} Manufacturer={a(company)} Version="{version}" Language="1033"
           UpgradeCode="{facts["upgrade_code"]}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description={a(name)} Manufacturer={a(company)}/>
    <Media Id="1" Cabinet="time.cab" EmbedCab="yes"/>
    <!-- Before anything is installed, the installed version goes, whole. -->
    <MajorUpgrade DowngradeErrorMessage={a("A later version of " + name + " is already installed.")}/>
    <Icon Id="time.ico" SourceFile={source(facts["icon"])}/>
    <Property Id="ARPPRODUCTICON" Value="time.ico"/>
    <!-- One feature: nothing to change, only to remove. -->
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name={a(top)}>
{files}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <!-- wixl makes only advertised shortcuts of File/Shortcut: this one names time.exe. A
             shortcut's component needs a registry value of the user's as its key. -->
        <Component Id="StartMenuShortcut" Guid="*" Win64="yes">
          <Shortcut Id="StartMenu" Name={a(name)} Target="[INSTALLDIR]{EXE}"
                    WorkingDirectory="INSTALLDIR" Icon="time.ico"/>
          <RegistryValue Root="HKCU" Key={a(key)}
                         Name="StartMenuShortcut" Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Complete" Title={a(name)} Level="1">
{refs}
    </Feature>
  </Product>
</Wix>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("facts", type=pathlib.Path)
    parser.add_argument("dist", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--version", help="another version than the build's (a test build)")
    args = parser.parse_args()

    facts = json.loads(args.facts.read_text(encoding="utf-8"))
    version = msi_version(args.version or facts["version"])
    dist = args.dist.resolve()
    if not (dist / EXE).is_file():
        raise SystemExit(f"make-msi: no {EXE} in {dist}")
    out = args.out.resolve()
    here = out.parent
    source = out.with_suffix(".wxs")
    source.write_text(wxs(facts, version, dist, here), encoding="utf-8")
    out.unlink(missing_ok=True)
    # wixl leaves out what it does not know and still succeeds: the tests read the tables back.
    run = subprocess.run(
        ["wixl", "--arch", "x64", "-o", out.name, source.name], cwd=here, capture_output=True, text=True
    )
    # GLib's warnings about attributes it skips go to standard error on success too.
    if run.returncode != 0 or not out.is_file():
        sys.stderr.write(run.stdout + run.stderr)
        raise SystemExit(f"make-msi: wixl failed on {source}")


if __name__ == "__main__":
    main()
