#!/usr/bin/python3
"""The program on a phone's screen: at 360 x 640 and 390 x 844 CSS pixels, with touch, every
window and every dialog of both scenarios stands whole inside the viewport, frame included, and
each of its buttons is there to tap: each step is taken by a tap on the button's place.

  small_screen.py --dist build-web/dist --shots FOLDER

A window's place is its element in the accessibility tree (the page's accessibility bridge puts
the window's element over the window's frame, and each control's element over the control); the
taps then show that the controls are where the elements say. The page must let a person pinch to
zoom (no user-scalable=no, no maximum-scale of 1 in its viewport), also with fingers over a
window, and a pinch presses nothing.
"""

import argparse
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser
import scenarios

SCREENS = [(360, 640), (390, 844)]

PLACES = """
const box = (e) => { const r = e.getBoundingClientRect();
                     return [r.left, r.top, r.right, r.bottom]; };
// The shown window's element: the last one (the one before it goes a moment after).
const root = document.getElementById("accessible-window").lastElementChild;
return { viewport: [0, 0, document.documentElement.clientWidth,
                    document.documentElement.clientHeight],
         window: box(root),
         controls: [...root.querySelectorAll("button, input, textarea")].map(
             (e) => [e.getAttribute("aria-label") || e.textContent, box(e)]) };
"""


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def check_fits(page, step):
    """The window's frame inside the viewport, each control inside the window."""
    places = page.driver.execute_script(PLACES)
    viewport, frame = places["viewport"], places["window"]
    problems = []
    if frame[2] - frame[0] <= 0 or not inside(frame, viewport):
        problems.append(f"the window's frame {frame} is not inside the viewport {viewport}")
    for name, place in places["controls"]:
        if not inside(place, frame) or not inside(place, viewport):
            problems.append(f"{name!r} at {place} is outside the window {frame}")
    if problems:
        raise scenarios.Failure(f"{step}: " + "; ".join(problems))
    print(f"small screen: {step}: the window {frame} and its "
          f"{len(places['controls'])} controls are inside {viewport}")
    return {name: place for name, place in places["controls"]}


def tap(page, places, name):
    """A finger's tap at the middle of the control's place."""
    left, top, right, bottom = places[name]
    point = {"x": (left + right) / 2, "y": (top + bottom) / 2}
    for kind, points in (("touchStart", [point]), ("touchEnd", [])):
        page.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": points})
        time.sleep(0.05)
    time.sleep(0.4)


def touches(page, kind, points):
    page.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
    time.sleep(0.03)


def pinch(page, places, name):
    """Two fingers over the button, the second coming down after the first, spread apart: the
    browser zooms the page in, and the button is not pressed. The zoom is undone after."""
    left, top, right, bottom = places[name]
    x, y = (left + right) / 2, (top + bottom) / 2
    before = page.announced()
    touches(page, "touchStart", [{"x": x, "y": y}])
    time.sleep(0.1)
    touches(page, "touchStart", [{"x": x, "y": y}, {"x": x + 10, "y": y + 10}])
    for step in range(1, 15):
        touches(page, "touchMove", [{"x": x - 5 * step, "y": y - 5 * step},
                                    {"x": x + 10 + 5 * step, "y": y + 10 + 5 * step}])
    touches(page, "touchEnd", [])
    scale = scenarios.wait_until(
        "the page zoomed in", lambda: (lambda s: s if s > 1.5 else None)(
            page.driver.execute_script("return visualViewport.scale")), timeout=5)
    time.sleep(1)
    page.expect(f"the name form after a pinch over {name!r}", "Welcome", scenarios.NAME_FORM)
    if page.announced() != before:
        raise scenarios.Failure(f"a pinch over {name!r} pressed something: "
                                f"{page.tree.announcements()[before:]}")
    print(f"small screen: a pinch over {name!r} zoomed the page to {scale:.1f} and pressed nothing")
    page.driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 1})
    scenarios.wait_until("the zoom undone", lambda: page.driver.execute_script(
        "return visualViewport.scale === 1"), timeout=5)


def scenario(page):
    meta = page.driver.execute_script(
        "return document.querySelector('meta[name=viewport]').content")
    settings = {k.strip(): v.strip() for k, _, v in
                (part.partition("=") for part in meta.replace(";", ",").split(","))}
    if settings.get("user-scalable") in ("0", "no") or settings.get("maximum-scale") in ("1", "1.0"):
        raise scenarios.Failure(f"the page's viewport {meta!r} blocks pinch zoom")

    page.expect("the name form", "Welcome", scenarios.NAME_FORM, focus="Name")
    places = check_fits(page, "the name form")
    pinch(page, places, "Next::>>")
    tap(page, places, "Next::>>")
    for attempt in (1, 2, 3):
        page.expect(f"the answer dialog, time {attempt}", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG,
                    dialog=True)
        places = check_fits(page, f"the answer dialog, time {attempt}")
        # Cancel answers nothing, a wrong answer.
        tap(page, places, "Cancel")
    page.expect("the wrong-answer message", "Wrong answer", scenarios.WRONG_DIALOG, dialog=True)
    tap(page, check_fits(page, "the wrong-answer message"), "OK")
    page.expect("the try-again window", "Try again", [("button", "Restart")])
    tap(page, check_fits(page, "the try-again window"), "Restart")
    page.expect("the fresh name form", "Welcome", scenarios.NAME_FORM)
    tap(page, check_fits(page, "the fresh name form"), "Next::>>")
    page.expect("the answer dialog", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, dialog=True, focus=scenarios.PROMPT)
    places = check_fits(page, "the answer dialog")
    page.keys(os.environ.get("TIME_EXPECTED_ANSWER", "1992"))
    tap(page, places, "OK")
    title = page.texts["hour_title"]
    page.expect("the hour window", title, scenarios.HOUR_WINDOW)
    tap(page, check_fits(page, "the hour window"), "Exit :")
    page.expect("the exit question", "::Exit", scenarios.EXIT_DIALOG, dialog=True)
    tap(page, check_fits(page, "the exit question"), "No")
    page.expect("the hour window after No", title, scenarios.HOUR_WINDOW)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    failed = 0
    with browser.serve(args.dist) as address:
        for width, height in SCREENS:
            with browser.chromium(width, height) as driver:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height,
                                        "deviceScaleFactor": 1, "mobile": True})
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                       {"enabled": True, "maxTouchPoints": 5})
                page = scenarios.Page(driver, args.shots)
                try:
                    scenarios.open_page(page, address)
                    scenario(page)
                    print(f"small screen {width} x {height}: passed")
                except scenarios.Failure as failure:
                    scenarios.keep_failed_page(driver, args.shots, f"small-{width}x{height}")
                    print(f"small screen {width} x {height}: FAIL: {failure}", file=sys.stderr)
                    failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
