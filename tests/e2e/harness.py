"""Runs the real program on a private X server and accessibility bus, and drives it the way a
person with a screen reader does: buttons are pressed by their names, text boxes are typed into
through the editable-text interface, labels and dialogs are read back, and windows are closed
with the WM_DELETE_WINDOW message that a window manager's close button sends.

Every wait has a deadline; a program that misbehaves makes the scenario fail, never hang.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb
from polling import poll_until

POLL = 0.05
# How long the program may take to react to one step: a click, a typed text, a closed dialog.
STEP = 10.0
# How long a state must hold before it counts as reached: a window that should be gone must not
# come back, and no second window may turn up late.
SETTLE = 0.3


class Failure(Exception):
    pass


class ProgramGone(Failure):
    """The program ended while the scenario still needed it: no point in waiting any longer."""


class NotYet(Exception):
    """A probe that failed while what it reads comes or goes."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=STEP):
    """Polls probe() until it gives something other than None or False, and returns that.

    A failed check or accessibility call inside probe counts as "not yet": an object may be
    read while it comes or goes. Only the end of the program stops the wait early.
    """
    def probe_while_running():
        try:
            return probe()
        except ProgramGone:
            raise
        except Exception as error:
            raise NotYet(error) from error

    return poll_until(what, probe_while_running, timeout,
                      ready=lambda value: value is not None and value is not False,
                      interval=POLL, passing=NotYet, error=Failure)


def stop_process(process):
    """Ends a helper process: first politely, then for good."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(STEP)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Program:
    """The program under test with its X windows and its accessibility tree."""

    def __init__(self, path, workdir):
        self.path = path
        self.workdir = workdir
        self.log_path = os.path.join(workdir, "program.log")
        self.log = open(self.log_path, "w+b")
        self.xserver = None
        self.process = None
        self.xdisplay = None
        # Helpers of the scenario, such as a screen reader, each with a stop(): they end first.
        self.running = []

    def program_env(self):
        """The program's environment: X11 on the scenario's X server, accessibility on."""
        env = dict(os.environ,
                   DISPLAY=self.xserver.display,
                   QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_ACCESSIBILITY", None)
        return env

    def start(self):
        try:
            self.xserver = xvfb.XServer(log=self.log, timeout=STEP)
        except xvfb.XServerError as error:
            raise Failure(str(error)) from None
        os.environ["DISPLAY"] = self.xserver.display
        env = self.program_env()
        self.process = subprocess.Popen([self.path], env=env, cwd=self.workdir,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log)

        # Both libraries find their servers through DISPLAY and the session bus: import late.
        try:
            from Xlib import X, display
            import pyatspi
        except ImportError as error:
            raise Failure(f"{error}: install python3-xlib and python3-pyatspi "
                          "(scripts/setup test)") from None

        self.X = X
        self.pyatspi = pyatspi
        # Milliseconds for one call, and for a program that has only just started.
        pyatspi.setTimeout(2000, 15000)
        self.xdisplay = display.Display(self.xserver.display)
        self.root = self.xdisplay.screen().root
        self.atoms = {name: self.xdisplay.intern_atom(name) for name in
                      ("_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS", "WM_DELETE_WINDOW")}
        self.app = self.wait("the program on the accessibility bus", self._find_app, 30)
        # Read every name, state and child afresh: the tree changes under each step.
        self.app.set_cache_mask(pyatspi.Atspi.Cache.NONE)

    def _find_app(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def stop(self):
        for helper in reversed(self.running):
            try:
                helper.stop()
            except Exception:
                traceback.print_exc()
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.xdisplay is not None:
            try:
                self.xdisplay.close()
            except Exception:
                pass
        if self.xserver is not None:
            self.xserver.stop()
        self.log.close()

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    # -- X windows -------------------------------------------------------------------------------

    def mapped_windows(self):
        """(id, title) of every mapped top-level window, in stacking order from the bottom: on
        the scenario's own X server, all of them the program's."""
        return [(window.id, title) for window, title in xvfb.top_level_windows(self.xdisplay)]

    def expect_only_window(self, title):
        """Waits until exactly one window of the program is mapped, with this exact title, and
        checks that it stays so; returns its id."""
        def only():
            windows = self.mapped_windows()
            return windows[0][0] if [t for _, t in windows] == [title] else None

        try:
            wid = self.wait(f"{title!r} as the only window", only)
        except Failure as failure:
            raise Failure(f"{failure}; mapped: {self.mapped_windows()}") from None
        time.sleep(SETTLE)
        titles = [t for _, t in self.mapped_windows()]
        check(titles == [title], f"expected only {title!r} to stay mapped, found {titles}")
        return wid

    def expect_owned(self, wid):
        """Checks that the dialog wid is transient for the one other mapped window, its form: the
        window manager keeps it above that form (not above Qt's hidden leader window)."""
        forms = [other for other, _ in self.mapped_windows() if other != wid]
        check(len(forms) == 1,
              f"expected one window beside the dialog, found {self.mapped_windows()}")
        window = self.xdisplay.create_resource_object("window", wid)
        owner = window.get_wm_transient_for()
        owner = owner.id if owner is not None else None
        check(owner == forms[0], f"the dialog is transient for {owner!r}, not its form {forms[0]}")

    def close_window(self, wid):
        """What a window manager's close button does: a WM_DELETE_WINDOW client message."""
        from Xlib import protocol

        window = self.xdisplay.create_resource_object("window", wid)
        event = protocol.event.ClientMessage(
            window=window, client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["WM_DELETE_WINDOW"], self.X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=0)
        self.xdisplay.flush()

    # -- the process -----------------------------------------------------------------------------

    def expect_alive(self):
        code = self.process.poll()
        if code is not None:
            raise ProgramGone(f"the program ended unexpectedly with code {code}")

    def wait(self, what, probe, timeout=STEP):
        """wait_for that gives up as soon as the program has ended."""
        def alive_probe():
            self.expect_alive()
            return probe()

        return wait_for(what, alive_probe, timeout)

    def expect_exit(self, code=0, timeout=STEP):
        try:
            got = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {timeout:.0f} s later; windows: "
                          f"{self.mapped_windows()}") from None
        check(got == code, f"the program ended with code {got}, expected {code}")

    # -- the accessibility tree ------------------------------------------------------------------

    def top_levels(self):
        """The program's showing windows and dialogs on the accessibility bus."""
        showing = self.pyatspi.STATE_SHOWING
        return [w for w in self.app if w is not None and w.getState().contains(showing)]

    def window(self, title):
        """The accessible window with this exact title, once it shows: a frame, as screen
        readers announce a window."""
        def find():
            matches = [w for w in self.top_levels() if w.name == title]
            return matches[0] if len(matches) == 1 else None

        found = self.wait(f"the window {title!r} on the accessibility bus", find)
        role = found.getRoleName()
        check(found.getRole() == self.pyatspi.ROLE_FRAME,
              f"the window {title!r} is a {role} on the accessibility bus, not a frame")
        return found

    def dialog(self, exclude=()):
        """The one modal dialog that shows over the program's window, and its X window id.

        exclude holds the ids of dialogs already seen, so that a new dialog is told from the one
        just closed.
        """
        dialog_roles = (self.pyatspi.ROLE_DIALOG, self.pyatspi.ROLE_ALERT)

        def find():
            windows = self.mapped_windows()
            if len(windows) != 2:
                return None
            dialogs = [w for w in self.top_levels() if w.getRole() in dialog_roles]
            found = [(dialog, wid) for dialog in dialogs for wid, title in windows
                     if wid not in exclude and dialog.name == title]
            return found[0] if len(found) == 1 else None

        try:
            return self.wait("a dialog over the window", find)
        except Failure as failure:
            raise Failure(f"{failure}; mapped: {self.mapped_windows()}") from None

    def find(self, parent, role, name=None, description=None):
        """The one descendant of parent with this role, and this name or description if given;
        waits for it, since a window's tree may still be filling in."""
        def walk(node, found):
            for child in node:
                if child is None:
                    continue
                if child.getRole() == role and (name is None or child.name == name) \
                        and (description is None or child.description == description):
                    found.append(child)
                walk(child, found)
            return found

        def one():
            found = walk(parent, [])
            check(len(found) == 1, f"found {len(found)}")
            return found[0]

        kind = self.pyatspi.Atspi.Role(role).value_nick
        label = repr(name) if name is not None else f"described {description!r}" \
            if description is not None else ""
        return self.wait(f"one {kind} {label} in {parent.name!r}", one)

    def button(self, parent, name):
        return self.find(parent, self.pyatspi.ROLE_PUSH_BUTTON, name)

    def buttons(self, parent):
        names = []

        def walk(node):
            for child in node:
                if child is not None:
                    if child.getRole() == self.pyatspi.ROLE_PUSH_BUTTON:
                        names.append(child.name)
                    walk(child)

        walk(parent)
        return sorted(names)

    def press(self, parent, name):
        self.act(self.button(parent, name), "Press")

    def act(self, node, name):
        """Does one of the actions that node offers on the accessibility bus, by its name."""
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check(name in names, f"{node.name!r} offers no {name} action, only {names}")
        check(action.doAction(names.index(name)), f"{name} on {node.name!r} was refused")

    def key(self, keysym):
        """Presses and releases a key on the X server's keyboard, as a person does; it goes to
        the window that has the keyboard focus."""
        from Xlib import XK
        from Xlib.ext import xtest

        code = self.xdisplay.keysym_to_keycode(XK.string_to_keysym(keysym))
        check(code, f"the X server's keyboard has no key {keysym!r}")
        for event in (self.X.KeyPress, self.X.KeyRelease):
            xtest.fake_input(self.xdisplay, event, code)
        self.xdisplay.sync()

    def type_into(self, box, text):
        """Replaces the whole text of a text box, as typing over a selection does."""
        check(box.queryEditableText().setTextContents(text), f"{box.name!r} refused the text")
        self.wait(f"{box.name!r} to read {text!r}", lambda: self.text(box) == text)

    def text(self, node):
        return node.queryText().getText(0, -1)

    def label_text(self, parent, description):
        """The caption of a label; a label's accessible text is its caption."""
        return self.find(parent, self.pyatspi.ROLE_LABEL, description=description).name

    def expect_label(self, parent, description, caption):
        def reads():
            return self.label_text(parent, description) == caption

        try:
            self.wait(f"the label {description!r} to read {caption!r}", reads)
        except Failure as failure:
            raise Failure(f"{failure}; it reads {self.label_text(parent, description)!r}") \
                from None

    def focused(self, node):
        return node.getState().contains(self.pyatspi.STATE_FOCUSED)


def run(scenario, program_path, program_class=None):
    """Runs one scenario on a fresh program; prints the program's output when the scenario fails.
    program_class, Program by default, says how the program runs."""
    workdir = tempfile.mkdtemp(prefix="time-e2e-")
    program = (program_class or Program)(os.path.abspath(program_path), workdir)
    started = time.monotonic()
    passed = False
    try:
        program.start()
        scenario(program)
        passed = True
        print(f"scenario passed in {time.monotonic() - started:.1f} s")
        return 0
    except Failure as failure:
        print(f"FAILED after {time.monotonic() - started:.1f} s: {failure}", file=sys.stderr)
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        program.stop()
        if not passed:
            print("-- program and X server output --\n" + program.output(), file=sys.stderr)
        shutil.rmtree(workdir, ignore_errors=True)


class Process:
    """A helper process of the scenario, ended with it."""

    def __init__(self, process):
        self.process = process

    def stop(self):
        stop_process(self.process)


class WaylandProgram(Program):
    """The program as a native Wayland client of weston.

    weston runs in a window of the scenario's X server: its X11 backend gives it a seat with a
    keyboard and a pointer, as a desktop has (its headless backend has none, and Qt's Wayland
    client then crashes when a text box paints its caret). Its socket is in the scenario's own
    runtime directory. The program gets no DISPLAY, so it cannot fall back to X11; its windows
    are no X windows, and are counted on the accessibility bus instead.
    """

    def program_env(self):
        """Starts weston on the scenario's X server; the program's environment is weston's."""
        runtime = os.environ.get("XDG_RUNTIME_DIR", "")
        check(runtime and os.stat(runtime).st_mode & 0o077 == 0,
              f"the runtime directory {runtime!r} is not the scenario's own")
        socket = f"time-e2e-wayland-{os.getpid()}"
        env = dict(os.environ, DISPLAY=self.xserver.display)
        env.pop("WAYLAND_DISPLAY", None)
        try:
            weston = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", f"--socket={socket}", "--no-config",
                 "--idle-time=0", "--width=1024", "--height=768"],
                env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        except FileNotFoundError:
            raise Failure("weston is not installed (scripts/setup test installs it)") from None
        self.running.append(Process(weston))

        def listening():
            code = weston.poll()
            if code is not None:
                raise ProgramGone(f"weston ended with code {code}")
            return os.path.exists(os.path.join(runtime, socket))

        wait_for("weston's socket", listening)
        env = dict(os.environ, WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("DISPLAY", None)
        env.pop("QT_ACCESSIBILITY", None)
        return env

    def mapped_windows(self):
        """(accessible path, title) of every window and dialog of the program that shows."""
        wanted = (self.pyatspi.STATE_SHOWING, self.pyatspi.STATE_VISIBLE)
        found = []
        for window in self.app:
            try:
                state = window.getState()
                if all(state.contains(s) for s in wanted):
                    found.append((window.path, window.name))
            except Exception:  # the window went away while it was read
                continue
        return found

    def close_window(self, wid):
        raise Failure("closing a window from its title bar is an X11 scenario")

    def expect_owned(self, wid):
        """Wayland shows no client which window a toplevel's parent is."""

    def expect_native(self):
        """Checks that the program draws through Qt's Wayland platform plugin, not X11's."""
        with open(f"/proc/{self.process.pid}/maps", encoding="utf-8") as maps:
            plugins = {os.path.basename(line.split()[-1]) for line in maps
                       if "/platforms/" in line}
        check(any(name.startswith("libqwayland") for name in plugins) and
              "libqxcb.so" not in plugins, f"the program runs on the platform plugins {plugins}")
