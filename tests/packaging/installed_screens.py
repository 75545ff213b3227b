#!/usr/bin/env python3
"""The lab as the .deb installs it looks exactly like the build tree's.

    installed_screens.py OHMLAB --cpack CPACK --config CPackConfig.cmake --shots DIR

Builds the .deb with CPack, unpacks it into a scratch root, and starts the
program the way the menu does: the desktop entry's Exec command, looked up on
a PATH that begins with the unpacked usr/bin. Its title, procedure and
experiment screens must match those of OHMLAB (the build tree's program),
pixel for pixel, on the same Xorg dummy server. Its window must carry the
class the desktop entry's StartupWMClass names, by which docks match it.

Run under tests/xorg/with-xorg.sh. Differing screens are saved to DIR.
"""

import argparse
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import ohmlab_e2e as e2e  # noqa: E402

APP_ID = "org.example.ohmlab"


def unpack(cpack, config, tmp):
    out = os.path.join(tmp, "package")
    e2e.run([cpack, "-G", "DEB", "--config", config, "-B", out], timeout=240)
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise e2e.Failure(f"cpack made {debs}, expected one .deb")
    root = os.path.join(tmp, "root")
    e2e.run(["dpkg-deb", "-x", debs[0], root], timeout=60)
    e2e.step(f"unpacked {os.path.basename(debs[0])} into {root}")
    return root


def desktop_entry(root):
    entry = {}
    path = os.path.join(root, "usr", "share", "applications", APP_ID + ".desktop")
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def window_crop(lab, shot):
    """The window's client area as RGB rows, read off the whole screen."""
    x0, y0 = lab.origin
    w, h = e2e.CLIENT_SIZE
    rows = []
    for y in range(y0, y0 + h):
        start = 3 * (y * shot.width + x0)
        rows.append(shot.rgb[start:start + 3 * w])
    return b"".join(rows)


class Crop:
    """A window-sized picture that Shot.save_png can write."""

    def __init__(self, rgb):
        self.width, self.height = e2e.CLIENT_SIZE
        self.rgb = rgb

    save_png = e2e.Shot.save_png


def park_pointer():
    """Off the window (it stands at 8,36 or further in), so no button shows hover."""
    e2e.run(["xdotool", "mousemove", "0", "0"])


def settled(lab, what, test):
    """The window's picture once test holds and two screenshots in a row agree."""
    park_pointer()
    last = [None]

    def probe():
        shot = lab.shot()
        if not test(shot):
            last[0] = None
            return None
        crop = window_crop(lab, shot)
        if crop == last[0]:
            return crop
        last[0] = crop
        return None

    return e2e.wait_for(what, probe, 10, 0.05)


def x_property(window, name):
    return e2e.run(["xprop", "-id", window, name]).strip()


def screens(lab):
    """Starts the lab, shows its three screens and closes it; returns the
    window's pictures by screen name and its X properties."""
    park_pointer()
    lab.start()
    pictures = {"title": settled(lab, "the title screen", lab.title_showing)}

    lab.click(e2e.BUTTON2)
    pictures["experiment"] = settled(lab, "the bench with both needles at zero",
                                     lambda s: lab.bench_showing(s) and lab.needles(s) == (0, 0))

    lab.click(e2e.BUTTON1)
    pictures["procedure"] = settled(lab, "the procedure sheet",
                                    lambda s: not lab.bench_showing(s)
                                    and lab.count(s, e2e.IMAGE3, e2e.near_black) > 5000)

    properties = {"WM_CLASS": x_property(lab.window, "WM_CLASS")}

    lab.click(e2e.BUTTON5)
    status = lab.wait_exit(10)
    if status != 0:
        raise e2e.Failure(f"{lab.exe} ended with status {status}")
    e2e.wait_mode(e2e.START_SIZE, "after the program ended")
    return pictures, properties


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ohmlab")
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()

    def scenario(env, tmp, labs):
        root = unpack(args.cpack, os.path.abspath(args.config), tmp)
        entry = desktop_entry(root)
        command = entry.get("Exec", "")
        installed_path = os.path.join(root, "usr", "bin") + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        installed = shutil.which(command, path=installed_path)
        if not installed or not os.path.abspath(installed).startswith(os.path.abspath(root) + os.sep):
            raise e2e.Failure(f"the desktop entry's command {command!r} is not the packaged program "
                              f"(found {installed})")
        e2e.step(f"menu command {command!r} is {installed}")

        build = e2e.Lab(os.path.abspath(args.ohmlab), args.shots, dict(env))
        labs.append(build)
        e2e.step("--- the build tree's program")
        expected, _ = screens(build)

        menu_env = dict(env)
        menu_env["PATH"] = installed_path
        packaged = e2e.Lab(installed, args.shots, menu_env)
        labs.append(packaged)
        e2e.step("--- the packaged program, started by the menu's command")
        seen, properties = screens(packaged)

        for name, picture in expected.items():
            if seen[name] == picture:
                e2e.step(f"{name} screen: the same {e2e.CLIENT_SIZE[0]} x {e2e.CLIENT_SIZE[1]} pixels")
                continue
            os.makedirs(args.shots, exist_ok=True)
            different = sum(1 for i in range(0, len(picture), 3) if picture[i:i + 3] != seen[name][i:i + 3])
            for who, rgb in (("build", picture), ("installed", seen[name])):
                path = os.path.join(args.shots, f"{name}-{who}.png")
                Crop(rgb).save_png(path)
            raise e2e.Failure(f"{name} screen: {different} pixels differ between the build tree's "
                              "program and the packaged one")

        wm_class = properties["WM_CLASS"]
        e2e.step(f"packaged window: {wm_class}")
        # WM_CLASS(STRING) = "ohmlab", "Ohmlab": instance and class.
        names = [part.strip().strip('"') for part in wm_class.split("=", 1)[-1].split(",")]
        if entry.get("StartupWMClass") not in names:
            raise e2e.Failure(f"StartupWMClass={entry.get('StartupWMClass')} is not in the window's {wm_class}")
        e2e.step(f"StartupWMClass={entry['StartupWMClass']} names the window's class")

    return e2e.drive("installed program", args.shots, scenario,
                     tools=e2e.X_TOOLS + ("xprop", "dpkg-deb"), prefix="ohmlab-installed.",
                     drop=("DESTDIR",))


if __name__ == "__main__":
    sys.exit(main())
