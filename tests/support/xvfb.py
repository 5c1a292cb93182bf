#!/usr/bin/python3
"""A private X server for whatever runs the real program: the end-to-end scenarios, the benchmarks,
the screenshots and the Windows checks under Wine.

From Python (put this folder on sys.path):

    server = xvfb.XServer()            # server.display is ":N"; server.stop() ends it
    xvfb.top_level_windows(conn)       # what a python3-xlib connection to it shows
    xvfb.Client(server.display)        # types, clicks and reads windows as a user does
    xvfb.wait_for(what, probe)         # polls probe() until it holds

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

from polling import poll_until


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


def wait_for(what, probe, timeout=10.0, interval=0.02):
    """Polls probe() until it gives something true, and returns that; raises XServerError naming
    what after timeout seconds."""
    return poll_until(what, probe, timeout, interval=interval, error=XServerError)


class Client:
    """A python3-xlib connection that types and clicks through XTest, as a user does, and reads
    back what the windows show.

    The server delivers the input in the order it is sent, and the program takes it in that
    order, so one step need not wait for the one before. What a step is for, a caller waits on as
    a user would, by what it shows: until= (a probe such as changes() gives) after a key or a
    click, or the windows and pictures it reads next."""

    def __init__(self, display_name=None):
        from Xlib import display

        self.d = display.Display(display_name)
        self.root = self.d.screen().root

    def windows(self):
        """{title: window} of the mapped, titled top-level windows."""
        return {title: w for w, title in top_level_windows(self.d) if title is not None}

    def rgb(self, w, rows=None):
        """(width, height, RGB bytes) of what the window shows; rows=(top, bottom) for a strip of
        it."""
        from Xlib import X

        geometry = w.get_geometry()
        top, bottom = rows if rows else (0, geometry.height)
        bottom = min(bottom, geometry.height)
        image = w.get_image(0, top, geometry.width, bottom - top, X.ZPixmap, 0xFFFFFFFF)
        data = image.data  # 32 bits a pixel, blue first
        rgb = bytearray(len(data) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return geometry.width, bottom - top, bytes(rgb)

    def changes(self, w, rows=None):
        """A probe for until=: true once the window (or its strip of rows) shows something other
        than it shows now."""
        before = self.rgb(w, rows)
        return lambda: self.rgb(w, rows) != before

    def wait(self, what, until):
        if until is not None:
            wait_for(what, until)

    def focus(self, w):
        """The keyboard focus to the window: the server has given it once the round trip of
        sync() is back, and the program takes the change in before any key sent after it."""
        from Xlib import X

        w.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()

    def unfocus(self):
        """The keyboard focus to no window: every window shows as it does while the user works
        elsewhere."""
        from Xlib import X

        self.d.set_input_focus(X.NONE, X.RevertToNone, X.CurrentTime)
        self.d.sync()

    def key(self, keysym, shift=False, until=None):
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
        self.wait(f"what the key {keysym:#x} does", until)

    def type(self, text, until=None):
        from Xlib import XK

        for ch in text:
            self.key(XK.string_to_keysym(ch) if ch.isalnum() else ord(ch))
        self.wait(f"what typing {text!r} does", until)

    def move_pointer(self, x, y):
        """The pointer to (x, y) of the screen, once the server has it there."""
        from Xlib import X
        from Xlib.ext import xtest

        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

        def there():
            pointer = self.root.query_pointer()
            return (pointer.root_x, pointer.root_y) == (x, y)

        wait_for(f"the pointer at {x}, {y}", there)

    def click(self, w, x, y, until=None):
        """A left click at (x, y) of the window's client area."""
        from Xlib import X
        from Xlib.ext import xtest

        at = w.translate_coords(self.root, 0, 0)
        self.move_pointer(-at.x + x, -at.y + y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        self.wait(f"what the click at {x}, {y} does", until)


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
