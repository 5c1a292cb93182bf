#!/usr/bin/python3
"""The page at another device pixel ratio while the program runs (browser zoom, or a move to
another display, both change it): 1 -> 2 -> 1 through CDP's Emulation.setDeviceMetricsOverride,
with a result shown and with the answer dialog open. At each ratio the result label reads back, pixel
for pixel, as the Linux build draws it at that scale (crisp, the right colours, the window whole),
and a press after each change still writes its result; keys still reach the answer dialog. Then,
in a fresh page, every window and dialog through 1 -> 2 -> 1, as a move to another display (the
same CSS size) or a browser zoom (the CSS size halved): at 1 again as it was before, and at 2 drawn
whole where it stood, in its colours (each 2 x 2 block near the pixel at 1).

  zoom.py --dist build-web/dist --label-shots build/tests/web/web_label_shots --name NAME
          [--failures FOLDER]
"""

import argparse
import base64
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser
import png
import scenarios
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 1280, 800


def set_ratio(page, shots, ratio):
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": ratio, "mobile": False})
    page.ratio = ratio
    page.shots = shots[ratio]
    time.sleep(0.5)
    shown = page.driver.execute_script("return window.devicePixelRatio")
    if shown != ratio:
        raise scenarios.Failure(f"the page's devicePixelRatio is {shown}, not {ratio}")
    print(f"zoom: the device pixel ratio is {ratio}")


def scenario(page, shots, name):
    page.expect("the name form", "Welcome", scenarios.NAME_FORM, focus="Name")
    page.click(scenarios.NAME_BOX)
    page.select_all_and_type(name)
    scenarios.pressed(page, "the letter count", lambda: page.click(scenarios.COUNT), "Welcome",
                 "How many Letters ?", "letters")
    # With a result shown: the label drawn again at each ratio, and a press after the change.
    set_ratio(page, shots, 2)
    page.expect_label("letters")
    scenarios.pressed(page, "the name backwards at 2", lambda: page.click(scenarios.BACKWARDS), "Welcome",
                 "Your name but Backwards", "backwards")
    set_ratio(page, shots, 1)
    page.expect_label("backwards")
    scenarios.pressed(page, "the letter count at 1 again", lambda: page.click(scenarios.COUNT), "Welcome",
                 "How many Letters ?", "letters")
    # With the answer dialog open: it stays, takes keys, and the window behind it is whole after.
    page.click(scenarios.NEXT)
    page.expect("the answer dialog", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, focus=scenarios.PROMPT, dialog=True)
    set_ratio(page, shots, 2)
    page.expect("the answer dialog at 2", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, focus=scenarios.PROMPT,
                dialog=True)
    page.expect_label("letters")  # the window behind the dialog, drawn again
    answer = os.environ.get("TIME_EXPECTED_ANSWER", "1992")
    page.keys(answer[:2])
    set_ratio(page, shots, 1)
    page.expect_label("letters")
    page.keys(answer[2:])
    page.expect("the answer typed across the changes", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG,
                dialog=True, values={scenarios.PROMPT: answer})
    page.keys(Keys.ENTER)
    page.form_up()
    title = page.texts["hour_title"]
    page.expect("the hour window", title, scenarios.HOUR_WINDOW, focus="Hour")
    page.keys("5")
    scenarios.pressed(page, "Canada to India", lambda: page.click(scenarios.CANADA_TO_INDIA), title,
                 "Canada to India", "canada_to_india")
    set_ratio(page, shots, 2)
    page.expect_label("canada_to_india")
    scenarios.pressed(page, "India to UK at 2", lambda: page.click(scenarios.INDIA_TO_UK), title,
                 "India to UK", "india_to_uk")


# Every window of the program stands at the page's top left corner, frame included, a dialog over
# the window it belongs to: this part of the page holds them all, in CSS pixels.
REGION = (0, 0, 460, 540)
# A window drawn again at 1 after 2 may differ from its first drawing only where antialiased
# edges round another way; one left black, moved or in other colours differs nearly everywhere.
SAME_AT_1 = 0.01
# At 2 the window is drawn anew with twice the pixels: each 2 x 2 block's mean against the pixel
# at 1 differs by much only along the edges of text and lines.
SAME_AT_2 = 0.05
FAR = 48


def region_shot(page):
    """The region's pixels at the page's ratio, as far as the view shows it: (width, height, RGB
    bytes) in device pixels."""
    x, y, width, height = REGION
    view = page.driver.execute_script(
        "return [document.documentElement.clientWidth, document.documentElement.clientHeight]")
    width, height = min(width, view[0] - x), min(height, view[1] - y)
    shot = page.driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": False,
        "clip": {"x": x, "y": y, "width": width, "height": height, "scale": 1}})
    return png.decode(base64.b64decode(shot["data"]))


def differing(first, later, scale, limit):
    """The share of first's pixels from which later (scale times as many pixels each way)
    differs by more than limit in a channel, averaged over each scale x scale block, where
    both show the page."""
    width, _, a = first
    wide, high, b = later
    width, height = min(width, wide // scale), high // scale
    count = 0
    for y in range(height):
        for x in range(width):
            at = 3 * (y * first[0] + x)
            for c in range(3):
                total = 0
                for dy in range(scale):
                    row = 3 * ((y * scale + dy) * wide + x * scale)
                    for dx in range(scale):
                        total += b[row + 3 * dx + c]
                if abs(total / (scale * scale) - a[at + c]) > limit:
                    count += 1
                    break
    return count / (width * height)


def set_screen(page, ratio, zoom):
    """A move to another display (the same CSS size) or a browser zoom (the CSS size divided)."""
    size = (WIDTH // ratio, HEIGHT // ratio) if zoom else (WIDTH, HEIGHT)
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": size[0], "height": size[1], "deviceScaleFactor": ratio, "mobile": False})
    time.sleep(1.5)


def through_ratios(page, folder, step, zoom):
    """1 -> 2 -> 1 with the step's windows shown: drawn whole, in their places and colours, at 2
    and at 1 again, as at 1 before."""
    how = "browser zoom" if zoom else "another display"
    time.sleep(0.5)
    # The shown window's element, the last of the page's windows.
    box = page.driver.execute_script(
        "return document.getElementById('accessible-window').lastElementChild"
        ".getBoundingClientRect().toJSON()")
    if box["right"] > REGION[2] or box["bottom"] > REGION[3]:
        raise scenarios.Failure(f"{step}: the window stands at {box}, outside {REGION}")
    before = region_shot(page)
    # There and back first, as a person does, with nothing read from the page at 2: a screenshot
    # there makes Chromium report the change, which it otherwise may not.
    set_screen(page, 2, zoom)
    set_screen(page, 1, zoom)
    after = region_shot(page)
    set_screen(page, 2, zoom)
    at_2 = region_shot(page)
    set_screen(page, 1, zoom)
    far_at_2 = differing(before, at_2, 2, FAR)
    changed_at_1 = differing(before, after, 1, scenarios.TOLERANCE)
    print(f"zoom: {step}, {how}: {100 * far_at_2:.1f} % of the pixels far off at 2, "
          f"{100 * changed_at_1:.2f} % changed at 1 again")
    if far_at_2 > SAME_AT_2 or changed_at_1 > SAME_AT_1:
        for name, shot in (("before", before), ("at-2", at_2), ("after", after)):
            png.write(os.path.join(folder, f"failed-zoom-{step}-{name}.png".replace(" ", "-")),
                      *shot)
        raise scenarios.Failure(f"{step}, {how}: not drawn as before the change of ratio "
                                f"({100 * far_at_2:.1f} % far off at 2, "
                                f"{100 * changed_at_1:.2f} % changed at 1 again)")


def windows(page, folder):
    """Every window and dialog through 1 -> 2 -> 1. A text box with the focus has its caret
    blinking, which paints part of the window at the new ratio before anything else does."""
    page.expect("the name form", "Welcome", scenarios.NAME_FORM, focus="Name")
    through_ratios(page, folder, "name form", zoom=True)
    page.click(scenarios.NEXT)
    page.expect("the answer dialog", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, dialog=True,
                focus=scenarios.PROMPT)
    through_ratios(page, folder, "answer dialog", zoom=False)
    page.keys(Keys.TAB)
    page.expect("OK", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG, dialog=True, focus="OK")
    for _ in range(3):
        page.keys(Keys.ESCAPE)  # Cancel: a wrong answer
    page.expect("the wrong-answer message", "Wrong answer", scenarios.WRONG_DIALOG, dialog=True,
                focus="OK")
    through_ratios(page, folder, "wrong-answer message", zoom=True)
    page.keys(Keys.ENTER)
    page.expect("the try-again window", "Try again", [("button", "Restart")], focus="Restart")
    through_ratios(page, folder, "try-again window", zoom=False)
    page.keys(Keys.ENTER)
    page.expect("the fresh name form", "Welcome", scenarios.NAME_FORM)
    page.click(scenarios.NEXT)
    page.expect("the answer dialog again", scenarios.ASK_TITLE, scenarios.ANSWER_DIALOG,
                dialog=True, focus=scenarios.PROMPT)
    page.keys(os.environ.get("TIME_EXPECTED_ANSWER", "1992"), Keys.ENTER)
    title = page.texts["hour_title"]
    page.expect("the hour window", title, scenarios.HOUR_WINDOW, focus="Hour")
    page.keys("5")
    for zoom in (True, False):
        through_ratios(page, folder, "hour window", zoom=zoom)
    page.click(scenarios.CANADA_TO_INDIA)
    page.expect("Canada to India", title, scenarios.HOUR_WINDOW, focus="Canada to India")
    through_ratios(page, folder, "hour window with a result", zoom=False)
    page.click(scenarios.EXIT)
    page.expect("the exit question", "::Exit", scenarios.EXIT_DIALOG, dialog=True, focus="Yes")
    through_ratios(page, folder, "exit question", zoom=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--label-shots", required=True)
    parser.add_argument("--name", default="Alice")
    parser.add_argument("--failures", help="where the pictures of a failed step go")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder, browser.serve(args.dist) as address:
        # The Linux build's labels at each scale.
        shots = {}
        for ratio in (1, 2):
            shots[ratio] = os.path.join(folder, str(ratio))
            subprocess.run([args.label_shots, shots[ratio], args.name], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen",
                                    QT_SCALE_FACTOR=str(ratio)))
        # The labels with a result and a dialog, then every window and dialog, each in a fresh page.
        for part in (lambda page: scenario(page, shots, args.name),
                     lambda page: windows(page, args.failures or folder)):
            with browser.chromium(WIDTH, HEIGHT) as driver:
                page = scenarios.Page(driver, shots[1])
                try:
                    scenarios.open_page(page, address)
                    part(page)
                except scenarios.Failure as failure:
                    scenarios.print_console(driver)
                    print(f"zoom: FAIL: {failure}", file=sys.stderr)
                    return 1
    print("zoom: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
