#!/usr/bin/python3
"""The screen reader Orca reading the program's page in Chromium, as the Linux scenario
(tests/e2e/screen_reader.py) reads the program itself: it must speak a tool's result and a
conversion sentence as they come.

  orca_page.py --dist build-web/dist --shots FOLDER [--name NAME]

Chromium runs with its window (not headless) on a private Xvfb, with
--force-renderer-accessibility, and Orca beside it, both on a D-Bus session and accessibility bus
of the run's own: the outer run starts the inner one under dbus-run-session in a process group of
its own and ends what is left of it afterwards. The presses go through the page's elements (a
screen reader's clicks) and the keys to the focused element; FOLDER/texts.txt (web_label_shots)
gives the texts Linux writes.
"""

import argparse
import os
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "support"))
import harness
import needs
import private_session
import xvfb

SCENARIO_LIMIT = 180


class Host:
    """What the screen reader of the Linux scenarios needs of the program it reads: a work folder, the
    X server, the helpers to end first, and whether the reader's subject still runs."""

    def __init__(self, workdir, xserver, driver):
        self.workdir = workdir
        self.xserver = xserver
        self.driver = driver
        self.running = []

    def expect_alive(self):
        if self.driver.execute_script("return document.getElementById('ended').style.display")\
                == "block":
            raise harness.ProgramGone("the program in the page has ended")


def inner(args):
    import accessible_tree
    import browser
    import scenarios
    from screen_reader import ScreenReader

    workdir = tempfile.mkdtemp(prefix="time-web-orca-")
    log = open(os.path.join(workdir, "xserver.log"), "w+b")
    xserver = xvfb.XServer(screen="1280x1024x24", log=log)
    os.environ["DISPLAY"] = xserver.display
    # Chromium's own bridge to the accessibility bus, on from the start.
    os.environ["ACCESSIBILITY_ENABLED"] = "1"
    host = None
    try:
        with browser.serve(args.dist) as address, \
                browser.chromium(headless=False,
                                 extra=["--force-renderer-accessibility",
                                            "--window-position=0,0", "--window-size=1280,1000",
                                            "--ozone-platform=x11"]) as driver:
            host = Host(workdir, xserver, driver)
            page = scenarios.Page(driver, args.shots)
            scenarios.open_page(page, address)
            page.expect("the name form", "Welcome", scenarios.NAME_FORM, focus="Name")
            orca = ScreenReader(host)
            orca.expect_said("Welcome", "as it finds the page")

            def hear(press, label):
                orca.mark()
                press()
                words = page.texts[label]
                page.expect(label, page.tree.snapshot().window_name(), live=words)
                orca.expect_said(words, "as the result shows")

            hear(lambda: page.tree.press("How many Letters ?"), "fresh_letters")
            page.tree.press("Next::>>")
            page.expect("the answer dialog", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, dialog=True,
                        focus=scenarios.PROMPT)
            page.keys(os.environ.get("TIME_EXPECTED_ANSWER", "1992"))
            page.tree.press("OK")
            title = page.texts["hour_title"]
            page.expect("the hour window", title, scenarios.HOUR_WINDOW, focus="Hour")
            page.keys("5")
            page.expect("the hour typed", title, scenarios.HOUR_WINDOW, values={"Hour": "5"})
            hear(lambda: page.tree.press("Canada to India"), "canada_to_india")
            orca.mark()
            print("Orca said:\n" + "\n".join(orca.utterances(orca.lines)))
        print("orca page: passed")
        return 0
    except (harness.Failure, scenarios.Failure, accessible_tree.Mismatch) as failure:
        print(f"orca page: FAIL: {failure}", file=sys.stderr)
        if host and host.running:
            print("Orca said:\n" + "\n".join(host.running[0].utterances(host.running[0].lines)),
                  file=sys.stderr)
        return 1
    finally:
        for helper in reversed(host.running if host else []):
            helper.stop()
        xserver.stop()
        log.close()
        shutil.rmtree(workdir, ignore_errors=True)


def missing():
    found = [("xvfb", shutil.which("Xvfb")), ("dbus-bin", shutil.which("dbus-run-session")),
             ("at-spi2-core", os.path.exists("/usr/libexec/at-spi-bus-launcher")),
             ("orca", shutil.which("orca"))]
    return [package for package, there in found if not there]


def outer():
    """Runs the inner run under dbus-run-session in a process group of its own, bounded in time."""
    code = needs.missing_exit_code(missing())
    if code is not None:
        return code
    code = private_session.run_again("time-web-orca-runtime-", SCENARIO_LIMIT)
    if code is None:
        print(f"orca page: FAIL: not finished within {SCENARIO_LIMIT} s", file=sys.stderr)
        return 1
    return code


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--name", default="Alice")
    args = parser.parse_args()
    if private_session.inside():
        return inner(args)
    return outer()


if __name__ == "__main__":
    sys.exit(main())
