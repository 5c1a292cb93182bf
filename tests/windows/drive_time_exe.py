#!/usr/bin/python3
"""Starts time.exe under Wine on the X server in DISPLAY and takes the main scenario as a user does,
with keys and clicks sent through XTest to the windows Wine maps, reading only what the X server
shows: window titles, which windows are mapped, and the program's exit code.

    drive_time_exe.py --wine WINE --exe DIR/time.exe --answer 1992 --reference LABEL.ppm

Checks, in order: the only window is the name form, titled "Welcome", with the program's icon;
"Next::>>" opens the input dialog titled " Please Enter the Correct answer" over it; the expected
answer closes both and maps the hour conversion window, titled "Welcome "; after typing 5 and
clicking "Canada to India" its result label shows, pixel for pixel, the label that
tests/windows/tst_windows_scenario drew on the same Wine desktop after it compared the label's text
with the Linux sentence; closing the window ends the program with exit code 0.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.protocol import event

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import xvfb
from polling import poll_until

WAIT = 60  # seconds for any one step; Wine's first start in a prefix is slow
ASK_TITLE = " Please Enter the Correct answer"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop(xvfb.Client):
    def __init__(self):
        super().__init__()
        self.net_icon = self.d.intern_atom("_NET_WM_ICON")
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete = self.d.intern_atom("WM_DELETE_WINDOW")

    def wait_for(self, titles, proc):
        """Waits until the mapped program windows are exactly those titled so; returns them."""
        def shown():
            check(proc.poll() is None, f"time.exe ended (code {proc.returncode}) before {titles}")
            windows = self.windows()
            return windows if sorted(windows) == sorted(titles) else None

        return poll_until(f"the windows {titles}", shown, WAIT, interval=0.1, error=Failure,
                          detail=lambda: f"the X server shows {list(self.windows())}")

    def icon_sizes(self, w):
        prop = w.get_full_property(self.net_icon, X.AnyPropertyType)
        sizes, data = [], list(prop.value) if prop else []
        while len(data) >= 2:
            width, height = data[0], data[1]
            sizes.append((width, height))
            data = data[2 + width * height :]
        return sizes

    def close(self, w):
        """What a window manager's close button sends."""
        message = event.ClientMessage(
            window=w, client_type=self.protocols, data=(32, [self.delete, X.CurrentTime, 0, 0, 0])
        )
        w.send_event(message)
        self.d.sync()


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM as Qt writes it."""
    data = pathlib.Path(path).read_bytes()
    magic, width, height, maxval, pixels = data.split(maxsplit=4)
    check(magic == b"P6" and maxval == b"255", f"{path} is not an 8-bit binary PPM")
    return int(width), int(height), pixels


def shows(screen, part, near, reach=40):
    """Whether the image part appears in the screen image within reach pixels of near."""
    sw, sh, spix = screen
    pw, ph, ppix = part
    rows = [ppix[y * pw * 3 : (y + 1) * pw * 3] for y in range(ph)]
    for y in range(max(0, near[1] - reach), min(sh - ph, near[1] + reach) + 1):
        for x in range(max(0, near[0] - reach), min(sw - pw, near[0] + reach) + 1):
            if all(
                spix[((y + r) * sw + x) * 3 : ((y + r) * sw + x + pw) * 3] == row
                for r, row in enumerate(rows)
            ):
                return True
    return False


def twips(x, y):
    # The forms place their controls in twips, 15 to a pixel.
    return x // 15, y // 15


def scenario(desktop, proc, answer, reference_image):
    name_form = desktop.wait_for(["Welcome"], proc)["Welcome"]
    # The window icon Qt hands to Windows reaches the desktop in the sizes it carries.
    sizes = desktop.icon_sizes(name_form)
    check({(16, 16), (32, 32)} <= set(sizes), f"the name form's icon has the sizes {sizes}")
    print("ok: the name form opens alone, titled 'Welcome', with its icon")

    # "Next::>>" stands at 3360, 2640 twips, 1215 by 495.
    desktop.focus(name_form)
    desktop.click(name_form, *twips(3360 + 600, 2640 + 240))
    dialog = desktop.wait_for(["Welcome", ASK_TITLE], proc)[ASK_TITLE]
    print("ok: Next::>> opens the answer dialog over the name form")

    desktop.focus(dialog)
    desktop.type(answer)
    desktop.key(XK.XK_Return)
    conversion = desktop.wait_for(["Welcome "], proc)["Welcome "]
    print("ok: the expected answer opens the hour conversion window alone, titled 'Welcome '")

    # The hour box has the focus; "Canada to India" is the fifth button, at 0, 2280 twips. The
    # result label, at 240, 6720 twips, must show what the real forms showed on Windows for the
    # same conversion, whose sentence they compared with the Linux one.
    desktop.focus(conversion)
    desktop.type("5")
    desktop.click(conversion, *twips(780, 2520))
    reference = read_ppm(reference_image)
    deadline = time.monotonic() + WAIT
    while not shows(screen := desktop.rgb(conversion), reference, twips(240, 6720)):
        if time.monotonic() > deadline:
            seen = pathlib.Path(reference_image).with_suffix(".seen.ppm")
            seen.write_bytes(b"P6\n%d %d\n255\n" % screen[:2] + screen[2])
            raise Failure(f"the result label never showed the expected sentence; it showed {seen}")
        time.sleep(0.2)
    check(list(desktop.windows()) == ["Welcome "], "a conversion opened another window")
    print("ok: 5, Canada to India shows the sentence the forms show, alone in its window")

    desktop.close(conversion)
    try:
        code = proc.wait(WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"time.exe still runs after its last window was closed: {list(desktop.windows())}")
    check(code == 0, f"time.exe ended with code {code}")
    print("ok: closing the last window ends time.exe with code 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--answer", required=True)
    parser.add_argument("--reference", required=True, help="PPM of the result label after 5, Canada to India")
    args = parser.parse_args()

    desktop = Desktop()
    check(desktop.d.query_extension("XTEST") is not None, "the X server lacks XTEST")
    # Only what the folder holds: no Qt from elsewhere.
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WINEQT_", "WINEPATH"))}
    exe = os.path.abspath(args.exe)
    proc = subprocess.Popen([args.wine, exe], cwd=os.path.dirname(exe), env=env)
    try:
        scenario(desktop, proc, args.answer, args.reference)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
