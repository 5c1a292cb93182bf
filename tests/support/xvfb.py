#!/usr/bin/python3
"""A private X server for whatever runs the real program: the end-to-end roads, the benchmarks,
the screenshots and the Windows checks under Wine.

From Python (put this folder on sys.path):

    server = xvfb.XServer()            # server.display is ":N"; server.stop() ends it
    xvfb.top_level_windows(conn)       # what a python3-xlib connection to it shows
    xvfb.Client(server.display)        # types, clicks and reads windows as a user does

From a shell:

    tests/support/xvfb.py [--screen WxHxD] -- COMMAND...   runs COMMAND with DISPLAY set to a
                                                          private server, then ends the server
    tests/support/xvfb.py [--screen WxHxD] --detach        starts one and prints "DISPLAY PID";
                                                          the caller ends it

The server picks a free display itself (-displayfd), so runs in parallel never collide.
"""

import argparse
import os
import select
import subprocess
import sys
import time


class XServerError(Exception):
    pass


class XServer:
    """Xvfb on a display of its own choosing, without TCP, kept as it is between clients."""

    def __init__(self, screen="1024x768x24", log=subprocess.DEVNULL, timeout=10.0, args=()):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                 "-nolisten", "tcp", "-noreset", *args],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        except FileNotFoundError:
            raise XServerError("Xvfb is not installed (scripts/setup test installs it)") from None
        finally:
            os.close(write_end)
        # Xvfb writes the number and the newline separately, and gives up when the second write
        # finds the pipe closed: read up to the newline.
        reply = b""
        deadline = time.monotonic() + timeout
        try:
            while not reply.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    self.stop()
                    raise XServerError(f"Xvfb did not report its display ({reply!r})")
                reply += chunk
        finally:
            os.close(read_end)
        self.display = ":" + reply.decode().strip()

    def stop(self, timeout=10.0):
        """Ends the server: first politely, then for good."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def top_level_windows(conn):
    """(window, title) of every mapped top-level window, in stacking order from the bottom; the
    title is None for a window that has none.

    The server is the caller's own and there is no window manager, so every top-level window is
    a child of the root window.
    """
    from Xlib import X

    net_name = conn.intern_atom("_NET_WM_NAME")
    utf8 = conn.intern_atom("UTF8_STRING")
    found = []
    for window in conn.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            name = window.get_full_property(net_name, utf8)
            if name is not None:
                value = name.value
                title = value.decode("utf-8") if isinstance(value, bytes) else str(value)
            else:
                title = window.get_wm_name()
                title = title if isinstance(title, str) else None
        except Exception:  # the window went away while it was read
            continue
        found.append((window, title))
    return found


class Client:
    """A python3-xlib connection that types and clicks through XTest, as a user does, and reads
    back what the windows show. Every step waits a moment for the program to take it in."""

    def __init__(self, display_name=None):
        from Xlib import display

        self.d = display.Display(display_name)
        self.root = self.d.screen().root

    def windows(self):
        """{title: window} of the mapped, titled top-level windows."""
        return {title: w for w, title in top_level_windows(self.d) if title is not None}

    def rgb(self, w):
        """(width, height, RGB bytes) of what the window shows."""
        from Xlib import X

        geometry = w.get_geometry()
        image = w.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data  # 32 bits a pixel, blue first
        rgb = bytearray(len(data) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return geometry.width, geometry.height, bytes(rgb)

    def focus(self, w):
        from Xlib import X

        w.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()
        time.sleep(0.2)

    def unfocus(self):
        """The keyboard focus to no window: every window shows as it does while the user works
        elsewhere."""
        from Xlib import X

        self.d.set_input_focus(X.NONE, X.RevertToNone, X.CurrentTime)
        self.d.sync()

    def key(self, keysym, shift=False):
        from Xlib import X, XK
        from Xlib.ext import xtest

        code = self.d.keysym_to_keycode(keysym)
        shift_code = self.d.keysym_to_keycode(XK.XK_Shift_L)
        if shift:
            xtest.fake_input(self.d, X.KeyPress, shift_code)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        if shift:
            xtest.fake_input(self.d, X.KeyRelease, shift_code)
        self.d.sync()
        time.sleep(0.05)

    def type(self, text):
        from Xlib import XK

        for ch in text:
            self.key(XK.string_to_keysym(ch) if ch.isalnum() else ord(ch))

    def move_pointer(self, x, y):
        """The pointer to (x, y) of the screen."""
        from Xlib import X
        from Xlib.ext import xtest

        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        time.sleep(0.1)

    def click(self, w, x, y):
        """A left click at (x, y) of the window's client area."""
        from Xlib import X
        from Xlib.ext import xtest

        at = w.translate_coords(self.root, 0, 0)
        self.move_pointer(-at.x + x, -at.y + y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser(description="Runs a command on a private Xvfb.")
    parser.add_argument("--screen", default="1024x768x24")
    parser.add_argument("--detach", action="store_true",
                        help='start a server, print "DISPLAY PID" and leave it running')
    parser.add_argument("command", nargs="*")
    args = parser.parse_args()
    if args.detach == bool(args.command):
        parser.error("give either --detach or -- COMMAND")
    try:
        server = XServer(args.screen)
    except XServerError as error:
        print(f"xvfb: {error}", file=sys.stderr)
        return 1
    if args.detach:
        print(server.display, server.process.pid, flush=True)
        return 0
    try:
        return subprocess.call(args.command, env=dict(os.environ, DISPLAY=server.display))
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
