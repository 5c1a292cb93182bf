#!/usr/bin/python3
"""The screen reader Orca reading the program's page in Chromium or Firefox, with the keys typed on
the X server's keyboard as a person types them: through the whole program, it must hear each
window and dialog as it opens (its role, its title, a dialog's text and the focused control),
the selection that Highlight makes, each result once a press (the same result again included),
and the digits typed into the dialogs and the hour box must reach them.

  orca_page.py --dist build-web/dist --shots FOLDER --browser chromium|firefox [--name NAME]
              [--keep]

The browser runs with its window on a private Xvfb with a window manager, started straight on the
page's address with a fresh profile and its accessibility on; Orca runs beside it, both on a D-Bus
session and accessibility bus of the run's own: the outer run starts the inner one under
dbus-run-session in a process group of its own and ends what is left of it afterwards. Keys go
through XTest, so Orca sees each one and takes the ones it wants, as on a desktop (keys sent by a
browser driver never reach it). FOLDER/texts.txt (web_label_shots) gives the texts Linux writes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "support"))
import harness
import needs
import private_session
import xvfb

SCENARIO_LIMIT = 240
CHROMIUM = "/usr/lib/chromium/chromium"
FIREFOX = "/usr/bin/firefox-esr"
ASK_TITLE = "Please Enter the Correct answer"
PROMPT = "In what year did Pakistan win Cricket World Cup"
# Tabs from the hour box to "Canada to India", in the window's tab order.
TABS_TO_CANADA_TO_INDIA = 5

# A fresh Firefox profile that opens the page and nothing else, draws with WebGL on Xvfb's
# software OpenGL, and writes the page's console to its output.
FIREFOX_PREFS = """
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("webgl.force-enabled", true);
user_pref("devtools.console.stdout.content", true);
"""


def spaced(text):
    return " ".join(text.split())


class Host:
    """What the screen reader of the Linux scenarios needs of the program it reads: a work folder, the
    X server, the helpers to end first, and whether the reader's subject still runs."""

    def __init__(self, workdir, xserver):
        self.workdir = workdir
        self.xserver = xserver
        self.running = []
        self.browser = None

    def expect_alive(self):
        if self.browser is not None and self.browser.poll() is not None:
            raise harness.ProgramGone(f"the browser ended with code {self.browser.returncode}")


def start_browser(name, address, workdir, log):
    """The browser on $DISPLAY, at the page's address, with a fresh profile and its bridge to the
    accessibility bus on."""
    profile = os.path.join(workdir, "profile")
    os.makedirs(profile)
    url = address + "/time.html"
    if name == "firefox":
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            prefs.write(FIREFOX_PREFS)
        env = dict(os.environ, GNOME_ACCESSIBILITY="1", MOZ_CRASHREPORTER_DISABLE="1")
        command = [FIREFOX, "-profile", profile, "-no-remote", "-new-instance",
                   "-width", "1280", "-height", "1000", url]
    else:
        env = dict(os.environ, ACCESSIBILITY_ENABLED="1")
        command = [CHROMIUM, "--user-data-dir=" + profile, "--no-first-run", "--disable-gpu",
                   "--enable-unsafe-swiftshader", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--disable-default-apps",
                   "--mute-audio", "--force-renderer-accessibility", "--ozone-platform=x11",
                   "--window-position=0,0", "--window-size=1280,1000", "--enable-logging=stderr"]
        if os.geteuid() == 0:
            # Chromium's sandbox refuses to run as root; as any other user it stays on.
            command.append("--no-sandbox")
        command.append(url)
    return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True)


class Keyboard:
    """Keys typed on the X server's keyboard through XTest: the browser gets them as from a person's
    keyboard, and Orca sees them first."""

    def __init__(self, display):
        from Xlib import XK, display as xdisplay

        self.XK = XK
        self.d = xdisplay.Display(display)

    def _code(self, keysym):
        code = self.d.keysym_to_keycode(keysym)
        if not code:
            raise harness.Failure(f"no key gives the keysym {keysym:#x}")
        # A keysym in a keycode's second column needs Shift.
        return code, self.d.keycode_to_keysym(code, 0) != keysym

    def press(self, combo):
        """One key with its modifiers: "Tab", "space", "Return", "ctrl+a"."""
        from Xlib import X
        from Xlib.ext import xtest

        *modifiers, key = combo.split("+")
        names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
        held = [self.d.keysym_to_keycode(self.XK.string_to_keysym(names[m])) for m in modifiers]
        keysym = self.XK.string_to_keysym(key)
        code, shift = self._code(keysym)
        if shift:
            held.append(self.d.keysym_to_keycode(self.XK.XK_Shift_L))
        for modifier in held:
            xtest.fake_input(self.d, X.KeyPress, modifier)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for modifier in reversed(held):
            xtest.fake_input(self.d, X.KeyRelease, modifier)
        self.d.sync()

    def type(self, text):
        for character in text:
            self.press("space" if character == " " else character)


class Listener:
    """What Orca says, step by step: a mark before each step, and waits for utterances after it."""

    def __init__(self, orca):
        self.orca = orca

    def mark(self):
        self.orca.mark()

    def quiet(self):
        """Waits until Orca has taken in what came before (its debug output stands still a
        moment), as a person waits to hear what they typed before going on."""
        deadline = time.monotonic() + harness.STEP
        lines = -1
        while time.monotonic() < deadline and lines != len(self.orca.lines):
            lines = len(self.orca.lines)
            time.sleep(0.4)
            self.orca.said()

    def heard(self):
        return [spaced(words) for words in self.orca.said()]

    def hear(self, what, *parts, times=None, together=True):
        """Waits until one utterance since the mark holds every part (spaces as one); with
        times, until exactly that many do, and no more after a moment; with together=False,
        until each part is in an utterance, in that order."""
        wanted = [spaced(part) for part in parts]

        def matching():
            heard = self.heard()
            if together:
                return [words for words in heard if all(part in words for part in wanted)]
            at = 0
            for part in wanted:
                at = next((i for i in range(at, len(heard)) if part in heard[i]), None)
                if at is None:
                    return []
            return [" … ".join(heard)]

        try:
            self.orca.wait(f"Orca to say {' … '.join(wanted)!r} {what}",
                           lambda: len(matching()) >= (times or 1), harness.STEP)
        except harness.Failure as failure:
            raise harness.Failure(f"{failure}; it said {self.heard()}") from None
        found = matching()
        if times is not None:
            # Nothing more comes of the same key.
            time.sleep(harness.SETTLE * 2)
            found = matching()
        if times is not None and len(found) != times:
            raise harness.Failure(f"Orca said {' … '.join(wanted)!r} {len(found)} times {what}, "
                                  f"not {times}: {self.heard()}")
        print(f"orca page: {what}: heard {found[0]!r}" + (f" {times} times" if (times or 1) > 1 else ""))


def walk(keys, orca, texts):
    """The whole program from the keyboard, as a person who hears it: three wrong answers and the
    try-again window, then the right one and a conversion."""
    listen = Listener(orca)

    def step(combo, what, *parts, times=None):
        # A person hears out what the last key did before the next.
        listen.quiet()
        listen.mark()
        for key in combo if isinstance(combo, list) else [combo]:
            keys.press(key)
        listen.hear(what, *parts, times=times)

    # The dialog's role, title and text in one utterance, then its focused text box.
    dialog_parts = [ASK_TITLE, "dialog", PROMPT]

    # The name form as Orca finds the page: its title (the page's, which follows the window's,
    # in the browser's window title) and its focused text box.
    listen.hear("as Orca starts", "Welcome")
    listen.hear("as Orca starts", "Name entry")
    # Typed into the name box: all of it replaced by the name.
    listen.mark()
    keys.press("ctrl+a")
    keys.type(texts["name"])
    listen.quiet()
    step("Tab", "on Tab", "Highlight the Textbox push button")
    # The selection is heard with the text box, or just after it.
    listen.mark()
    keys.press("space")
    listen.hear("after Highlight", "Name entry", texts["name"], "selected", together=False)
    step(["Tab", "Tab"], "on Tab", "How many Letters ? push button")
    letters = texts["letters"]
    listen.mark()
    keys.press("space")
    listen.hear("as the result shows", letters, times=1)
    keys.press("space")
    listen.hear("as the same result shows again", letters, times=2)

    # Three wrong answers: the dialog asked again, then the message and the try-again window.
    step(["Tab", "Tab"], "on Tab", "Next::>> push button")
    step("space", "as the question opens", *dialog_parts)
    listen.hear("in the question", f"{PROMPT} entry")
    for wrong in ("1990", "1991"):
        keys.type(wrong)
        listen.quiet()
        step("Return", f"as {wrong} is wrong", *dialog_parts)
    listen.mark()
    keys.type("1993")
    # The message, read as an alert (Chromium) or heard as one (Firefox), with its text.
    step("Return", "as the third answer is wrong", "Wrong answer", texts["wrong"])
    step("Return", "as the try-again window opens", "Try again window")
    listen.hear("in the try-again window", "Restart push button")
    step("space", "after Restart", "Welcome window")

    # The right answer, after a wrong one.
    step(["Tab", "Tab", "Tab", "Tab"], "on Tab", "Next::>> push button")
    step("space", "as the question opens again", *dialog_parts)
    keys.type("1990")
    listen.quiet()
    step("Return", "as 1990 is wrong", *dialog_parts)
    keys.type(os.environ.get("TIME_EXPECTED_ANSWER", "1992"))
    listen.quiet()
    step("Return", "as the hour window opens", texts["hour_title"] + " window")
    listen.hear("in the hour window", "Hour entry")
    keys.type("5")
    listen.quiet()
    step(["Tab"] * TABS_TO_CANADA_TO_INDIA, "on Tab", "Canada to India push button")
    sentence = texts["canada_to_india"]
    listen.mark()
    keys.press("space")
    listen.hear("as the result shows", sentence, times=1)
    keys.press("space")
    listen.hear("as the same result shows again", sentence, times=2)


def window_titled(display, title, host):
    """Waits until a browser window's title starts with title (the page's title follows the
    program's window)."""
    from Xlib import X, display as xdisplay

    d = xdisplay.Display(display)
    root = d.screen().root
    clients = d.intern_atom("_NET_CLIENT_LIST")
    name = d.intern_atom("_NET_WM_NAME")
    utf8 = d.intern_atom("UTF8_STRING")

    def titles():
        host.expect_alive()
        listed = root.get_full_property(clients, X.AnyPropertyType)
        found = []
        for window in (listed.value if listed else []):
            value = d.create_resource_object("window", window).get_full_property(name, utf8)
            if value is not None:
                found.append(value.value.decode("utf-8", "replace")
                             if isinstance(value.value, bytes) else str(value.value))
        return found

    try:
        harness.wait_for(f"a browser window titled {title!r}",
                         lambda: any(t.startswith(title) for t in titles()), 60)
    finally:
        d.close()


def read_texts(shots, name):
    texts = {"name": name}
    with open(os.path.join(shots, "texts.txt"), encoding="utf-8") as listed:
        for line in listed:
            step, _, text = line.rstrip("\n").partition(": ")
            if text:
                texts[step] = text
    return texts


def inner(args):
    import browser
    from screen_reader import ScreenReader

    texts = read_texts(args.shots, args.name)
    workdir = tempfile.mkdtemp(prefix="time-web-orca-")
    log = open(os.path.join(workdir, "xserver.log"), "w+b")
    browser_log = open(os.path.join(workdir, "browser.log"), "w+b")
    xserver = xvfb.XServer(screen="1280x1024x24", log=log)
    os.environ["DISPLAY"] = xserver.display
    host = Host(workdir, xserver)
    helpers = []
    try:
        # A window manager gives the browser's window the keyboard as a desktop does.
        helpers.append(subprocess.Popen(["openbox", "--sm-disable"],
                                        env=dict(os.environ, HOME=workdir),
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        with browser.serve(args.dist) as address:
            host.browser = start_browser(args.browser, address, workdir, browser_log)
            # Orca starts once the page shows the name form, as when a person turns it on: it
            # then finds the window and its focus by itself.
            window_titled(xserver.display, "Welcome", host)
            orca = ScreenReader(host)
            walk(Keyboard(xserver.display), orca, texts)
            orca.mark()
        print(f"orca page ({args.browser}): passed")
        return 0
    except harness.Failure as failure:
        print(f"orca page ({args.browser}): FAIL: {failure}", file=sys.stderr)
        if host.running:
            print("Orca said:\n" + "\n".join(host.running[0].utterances(host.running[0].lines)),
                  file=sys.stderr)
        browser_log.flush()
        browser_log.seek(0)
        print("The browser wrote:\n" + browser_log.read().decode("utf-8", "replace")[-4000:],
              file=sys.stderr)
        return 1
    finally:
        if host.browser is not None:
            private_session.stop_group(host.browser.pid)
        for helper in reversed(host.running):
            helper.stop()
        for helper in helpers:
            harness.stop_process(helper)
        xserver.stop()
        log.close()
        browser_log.close()
        if args.keep:
            print(f"orca page: Orca's debug output and the browser's log are in {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)


def missing(engine):
    found = [("xvfb", shutil.which("Xvfb")), ("dbus-bin", shutil.which("dbus-run-session")),
             ("at-spi2-core", os.path.exists("/usr/libexec/at-spi-bus-launcher")),
             ("orca", shutil.which("orca")), ("openbox", shutil.which("openbox"))]
    if engine == "firefox":
        found.append(("firefox-esr", os.path.exists(FIREFOX)))
    return [package for package, there in found if not there]


def outer(args):
    """Runs the inner run under dbus-run-session in a process group of its own, bounded in time."""
    code = needs.missing_exit_code(missing(args.browser))
    if code is not None:
        return code
    code = private_session.run_again("time-web-orca-runtime-", SCENARIO_LIMIT)
    if code is None:
        print(f"orca page ({args.browser}): FAIL: not finished within {SCENARIO_LIMIT} s",
              file=sys.stderr)
        return 1
    return code


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--browser", choices=("chromium", "firefox"), default="chromium")
    parser.add_argument("--name", default="Alice")
    parser.add_argument("--keep", action="store_true",
                        help="keep Orca's debug output and the browser's log")
    args = parser.parse_args()
    if private_session.inside():
        return inner(args)
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())
