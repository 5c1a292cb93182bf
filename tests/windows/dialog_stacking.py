#!/usr/bin/python3
"""The answer dialog stays above the name form under a window manager, as a user sees it: time.exe
under Wine on the X server in DISPLAY, with openbox managing its windows.

    dialog_stacking.py --wine WINE --exe DIR/time.exe --answer 1992

"Next::>>" opens the answer dialog; a click on a part of the name form that the dialog leaves free
lets the window manager raise the form; the dialog must still stand above it (the window manager's
stacking list) and be transient for it, and the answer typed next must go into the dialog and open
the hour conversion window; closing that window ends the program. Without an owner the dialog went
behind the form, keys still going into it.
"""

import argparse
import os
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest
from Xlib.protocol import event

from drive_time_exe import ASK_TITLE, WAIT, Failure, check, twips
from polling import poll_until


class Managed:
    """The windows openbox manages on the X server, read as a desktop's tools read them."""

    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        atom = self.d.intern_atom
        self.stacking = atom("_NET_CLIENT_LIST_STACKING")
        self.net_name = atom("_NET_WM_NAME")
        self.utf8 = atom("UTF8_STRING")
        self.extents = atom("_NET_FRAME_EXTENTS")
        self.check_atom = atom("_NET_SUPPORTING_WM_CHECK")

    def managing(self):
        return self.root.get_full_property(self.check_atom, X.AnyPropertyType) is not None

    def clients(self):
        """[(title, window)] of the managed windows, from the bottom of the stack up."""
        prop = self.root.get_full_property(self.stacking, X.AnyPropertyType)
        found = []
        for wid in prop.value if prop else []:
            w = self.d.create_resource_object("window", wid)
            try:
                name = w.get_full_property(self.net_name, self.utf8)
                title = name.value.decode("utf-8") if name else w.get_wm_name()
            except Exception:  # gone while we looked
                continue
            found.append((title, w))
        return found

    def wait_for(self, titles, proc):
        def shown():
            check(proc.poll() is None, f"time.exe ended (code {proc.returncode}) before {titles}")
            windows = dict(self.clients())
            return windows if sorted(windows) == sorted(titles) else None

        return poll_until(f"the windows {titles}", shown, WAIT, interval=0.1, error=Failure,
                          detail=lambda: f"the window manager has {[t for t, _ in self.clients()]}")

    def rect(self, w, frame=False):
        """(left, top, right, bottom) on the screen of a window, with its frame if asked."""
        g = w.get_geometry()
        at = w.translate_coords(self.root, 0, 0)
        left, top = -at.x, -at.y
        right, bottom = left + g.width, top + g.height
        if frame:
            prop = w.get_full_property(self.extents, X.AnyPropertyType)
            if prop:
                l, r, t, b = prop.value
                left, right, top, bottom = left - l, right + r, top - t, bottom + b
        return left, top, right, bottom

    def close(self, w):
        """The close button of the window's title bar, through the window manager."""
        message = event.ClientMessage(window=w, client_type=self.d.intern_atom("_NET_CLOSE_WINDOW"),
                                      data=(32, [X.CurrentTime, 2, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()

    def click(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        time.sleep(0.1)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def type(self, text):
        for ch in text:
            self.key(XK.string_to_keysym(ch))
        self.key(XK.XK_Return)

    def key(self, keysym):
        code = self.d.keysym_to_keycode(keysym)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()
        time.sleep(0.05)


def free_point(form, dialog):
    """A point of the form's client area, in its top or bottom strip, outside the dialog's frame."""
    left, top, right, bottom = form
    x = (left + right) // 2
    for y in list(range(top + 3, bottom, 3)):
        if not (dialog[0] <= x < dialog[2] and dialog[1] <= y < dialog[3]):
            return x, y
    raise Failure(f"the answer dialog {dialog} covers the whole name form {form}")


def scenario(managed, proc, answer):
    form = managed.wait_for(["Welcome"], proc)["Welcome"]
    left, top, _, _ = managed.rect(form)
    x, y = twips(3360 + 600, 2640 + 240)  # "Next::>>"
    time.sleep(0.5)
    managed.click(left + x, top + y)
    dialog = managed.wait_for(["Welcome", ASK_TITLE], proc)[ASK_TITLE]
    owner = dialog.get_wm_transient_for()
    check(owner is not None and owner.id == form.id,
          f"the answer dialog is transient for {owner.id if owner else None}, not the name form")
    print("ok: Next::>> opens the answer dialog, transient for the name form")

    time.sleep(0.5)
    managed.click(*free_point(managed.rect(form), managed.rect(dialog, frame=True)))
    time.sleep(1)
    order = [title for title, _ in managed.clients()]
    check(order == ["Welcome", ASK_TITLE],
          f"after a click on the name form the stack reads, from the bottom, {order}")
    print("ok: after a click on the name form the answer dialog still stands above it")

    managed.type(answer)
    conversion = managed.wait_for(["Welcome "], proc)["Welcome "]
    print("ok: the answer typed next goes into the dialog and opens the hour conversion window")
    time.sleep(0.5)
    managed.close(conversion)
    code = proc.wait(WAIT)
    check(code == 0, f"time.exe ended with code {code}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--answer", required=True)
    args = parser.parse_args()

    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    proc = None
    try:
        managed = Managed()
        deadline = time.monotonic() + WAIT
        while not managed.managing():
            check(time.monotonic() < deadline and wm.poll() is None, "openbox did not start")
            time.sleep(0.1)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WINEPATH"))}
        exe = os.path.abspath(args.exe)
        proc = subprocess.Popen([args.wine, exe], cwd=os.path.dirname(exe), env=env)
        scenario(managed, proc, args.answer)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
        wm.terminate()
        wm.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
