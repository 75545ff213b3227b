#!/usr/bin/env python3
"""The Windows program as a school's admin gets it: ohmlab.exe carries its
icon, version and manifest; the zip holds the same exe; the installer installs and uninstalls silently under Wine,
with its Start-menu entry and its "Apps & features" entry present and then
gone.

    windows_package.py --exe ohmlab.exe --setup setup.exe --zip x.zip
        --icon assets/icon.ico --version 1.0.0 --title TITLE

Exits 77 (skipped) where a tool it needs is missing."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

ASM = "{urn:schemas-microsoft-com:asm.v1}"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def skip(why):
    print("SKIP: " + why)
    sys.exit(77)


def resource(exe, kind):
    return subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), exe],
                          check=True, capture_output=True).stdout


def icon_images(data):
    """The images of an .ico file, by size, without the directory's offsets."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, "not an icon"
    images = {}
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images[(w or 256, h or 256)] = data[offset:offset + size]
    return images


def registry_value(prefix, key, name):
    """A string value of HKLM as Wine keeps it in its system.reg, once the
    prefix's wineserver has ended (the console's code page would mangle what
    `reg query` prints)."""
    wanted = "[" + key.replace("\\", "\\\\") + "]"
    inside = False
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("["):
                inside = line.split("]")[0] + "]" == wanted
            elif inside and line.startswith('"%s"="' % name):
                text = line.rstrip("\n")[len(name) + 4:-1]
                return re.sub(r'\\x([0-9a-fA-F]{1,4})|\\(.)',
                              lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2), text)
    return None


def check_exe(args):
    manifest = ET.fromstring(resource(args.exe, 24))
    identity = manifest.find(ASM + "assemblyIdentity")
    check(identity is not None and identity.get("type") == "win32"
          and identity.get("version") == "1.0.0.0" and identity.get("processorArchitecture") == "*",
          "the manifest's own assembly: win32, 1.0.0.0, any processor")
    deps = [d.get("name") + " " + d.get("version") + " " + d.get("publicKeyToken", "") + " "
            + d.get("language", "") + " " + d.get("processorArchitecture", "")
            for d in manifest.iter(ASM + "assemblyIdentity") if d is not identity]
    check(deps == ["Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df * *"],
          "the manifest depends on Common-Controls 6.0.0.0 alone (%s)" % deps)
    awareness = [e.text for e in manifest.iter() if e.tag.endswith("}dpiAwareness")]
    check(awareness == ["PerMonitorV2"], "the manifest asks for per-monitor DPI awareness")

    version = resource(args.exe, 16).decode("utf-16-le", errors="replace")
    check(args.version in version and args.title in version,
          "the version resource names %s and «%s»" % (args.version, args.title))

    shown = subprocess.run(["wrestool", "-x", "-t", "14", args.exe], check=True, capture_output=True).stdout
    with open(args.icon, "rb") as f:
        check(icon_images(shown) == icon_images(f.read()), "the exe's icon is the window's icon")

    with zipfile.ZipFile(args.zip) as z:
        names = sorted(z.namelist())
        top = "ohmlab-%s/" % args.version
        check(names == [top, top + "COPYING.txt", top + "ohmlab.exe"], "the zip's files (%s)" % names)
        with open(args.exe, "rb") as f:
            check(top + "ohmlab.exe" in names and z.read(top + "ohmlab.exe") == f.read(),
                  "the zip's exe is the built exe")


def check_installer(args):
    for tool in ("wine", "wineserver", "wineboot"):
        if not shutil.which(tool):
            skip(tool + " not found (Debian packages wine, wine64)")
    prefix = tempfile.mkdtemp(prefix="ohmlab-wine-")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64",
               WINEDLLOVERRIDES="mscoree=;mshtml=")
    env.pop("DISPLAY", None)  # the silent installer draws nothing
    drive = os.path.join(prefix, "drive_c")
    program = os.path.join(drive, "Program Files", "Ohmlab")
    link = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                        args.title + ".lnk")
    key = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Ohmlab"

    def wine(*command):
        result = subprocess.run(["wine", *command], env=env, capture_output=True, text=True,
                                errors="replace", timeout=120)
        # Everything the command started in this prefix has ended.
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        return result


    try:
        subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True, timeout=180)
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        setup = os.path.join(prefix, "setup.exe")
        shutil.copy(args.setup, setup)
        result = wine(setup, "/S")
        check(result.returncode == 0, "the installer ends with 0 (%d)" % result.returncode)
        installed = os.path.join(program, "ohmlab.exe")
        with open(args.exe, "rb") as f:
            check(os.path.isfile(installed) and open(installed, "rb").read() == f.read(),
                  "ohmlab.exe installed in Program Files")
        check(os.path.isfile(os.path.join(program, "uninstall.exe")), "the uninstaller installed")
        check(os.path.isfile(link), "the Start menu's «%s»" % args.title)
        check(registry_value(prefix, key, "DisplayName") == args.title,
              "listed in Apps & features as «%s»" % args.title)
        check(registry_value(prefix, key, "DisplayVersion") == args.version, "with its version")
        check(registry_value(prefix, key, "QuietUninstallString")
              == '"C:\\Program Files\\Ohmlab\\uninstall.exe" /S', "with a quiet uninstall command")

        wine(os.path.join(program, "uninstall.exe"), "/S")
        check(not os.path.exists(link), "the Start menu's entry gone")
        check(not os.path.exists(program), "Program Files\\Ohmlab gone")
        check(registry_value(prefix, key, "DisplayName") is None, "no longer listed in Apps & features")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
        shutil.rmtree(prefix, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    for name in ("--exe", "--setup", "--zip", "--icon", "--version", "--title"):
        p.add_argument(name, required=True)
    args = p.parse_args()
    if not shutil.which("wrestool"):
        skip("wrestool not found (Debian package icoutils)")
    check_exe(args)
    check_installer(args)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
