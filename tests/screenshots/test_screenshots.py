#!/usr/bin/python3
"""The committed screenshots are what scripts/screenshots makes of the program now.

Each picture in docs/screenshots must have the size of the window the script shot and the same
pixels, but for anti-aliasing (see changed()): at most SHARE of a picture's pixels may change. The pictures are shown in the README
and listed in the metainfo, and nothing else lies in the folder. What the script made is left in
--seen; copy it over docs/screenshots after a change that is meant to show.
"""

import argparse
import importlib.util
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
import needs
import png

PICTURES = ("name-form.png", "answer-dialog.png", "try-again.png", "hour-conversion.png")
CHANNEL = 64
SHARE = 0.0002


def changed(committed, now):
    """The share of pixels changed beyond anti-aliasing, or None when the sizes differ.

    A pixel counts as changed when a channel is off by more than CHANNEL and the other picture
    has nothing as close within one pixel of it, either way: anti-aliasing that a renderer draws
    a little otherwise moves an edge by a pixel at most, while a changed caption, colour or place
    leaves pixels with no match near them."""
    (w1, h1, a), (w2, h2, b) = committed, now
    if (w1, h1) != (w2, h2):
        return None
    w, h = w1, h1

    def near(x, y, image, px):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h:
                    i = (ny * w + nx) * 3
                    if all(abs(image[i + c] - px[c]) <= CHANNEL for c in range(3)):
                        return True
        return False

    off = 0
    for i in range(0, len(a), 3):
        pa, pb = a[i:i + 3], b[i:i + 3]
        if all(abs(pa[c] - pb[c]) <= CHANNEL for c in range(3)):
            continue
        x, y = (i // 3) % w, (i // 3) // w
        if not (near(x, y, b, pa) and near(x, y, a, pb)):
            off += 1
    return off / (w * h)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, required=True)
    parser.add_argument("--seen", type=pathlib.Path, required=True)
    args = parser.parse_args()

    code = needs.missing_exit_code(
        [name for name, found in (("xvfb", shutil.which("Xvfb")),
                                  ("python3-xlib", importlib.util.find_spec("Xlib"))) if not found])
    if code is not None:
        return code

    failures = []
    docs = ROOT / "docs" / "screenshots"
    extra = sorted({p.name for p in docs.glob("*")} - set(PICTURES))
    if extra:
        failures.append(f"docs/screenshots holds pictures nobody makes: {extra}")
    readme = (ROOT / "README.md").read_text()
    metainfo = (ROOT / "packaging" / "linux" / "desktop" / "time.metainfo.xml.in").read_text()
    for name in PICTURES:
        if f"docs/screenshots/{name}" not in readme:
            failures.append(f"the README does not show {name}")
        if f"/{name}</image>" not in metainfo:
            failures.append(f"the metainfo does not list {name}")

    shutil.rmtree(args.seen, ignore_errors=True)
    made = subprocess.run([sys.executable, str(ROOT / "scripts" / "screenshots"),
                           "--build", str(args.build), "--out", str(args.seen)])
    if made.returncode != 0:
        failures.append("scripts/screenshots failed")
    else:
        for name in PICTURES:
            share = changed(png.read(docs / name), png.read(args.seen / name))
            if share is None:
                failures.append(f"{name}: the window has another size now")
            elif share > SHARE:
                failures.append(f"{name}: {share:.3%} of the pixels changed (at most {SHARE:.2%})")
            else:
                print(f"ok: {name} ({share:.3%} of the pixels changed)")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures and made.returncode == 0:
        print(f"The pictures of this build are in {args.seen}; if the change is meant to show, "
              "copy them to docs/screenshots.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
