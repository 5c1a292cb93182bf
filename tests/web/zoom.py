#!/usr/bin/python3
"""The page at another device pixel ratio while the program runs (browser zoom, or a move to
another display, both change it): 1 -> 2 -> 1 through CDP's Emulation.setDeviceMetricsOverride in
Chromium, BiDi's browsingContext.setViewport in Firefox, with a result shown and with the answer dialog open. At each ratio the result label reads back, pixel
for pixel, as the Linux build draws it at that scale (crisp, the right colours, the window whole),
and a press after each change still writes its result; keys still reach the answer dialog.

  zoom.py --dist build-web/dist --label-shots build/tests/web/web_label_shots --name NAME
          [--engine chromium|firefox]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser
import scenarios
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 1280, 800


def set_ratio(page, shots, ratio):
    if page.driver.engine == "chromium":
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": ratio, "mobile": False})
    else:
        page.driver.bidi.call("browsingContext.setViewport", {
            "context": page.driver.current_window_handle,
            "viewport": {"width": WIDTH, "height": HEIGHT}, "devicePixelRatio": ratio})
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--label-shots", required=True)
    parser.add_argument("--name", default="Alice")
    # WebKit's driver cannot change the ratio of a page.
    parser.add_argument("--engine", choices=("chromium", "firefox"), default="chromium")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder, browser.serve(args.dist) as address, \
            browser.start(args.engine, width=WIDTH, height=HEIGHT) as driver:
        # The Linux build's labels at each scale.
        shots = {}
        for ratio in (1, 2):
            shots[ratio] = os.path.join(folder, str(ratio))
            subprocess.run([args.label_shots, shots[ratio], args.name], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen",
                                    QT_SCALE_FACTOR=str(ratio)))
        page = scenarios.Page(driver, shots[1])
        try:
            scenarios.open_page(page, address)
            scenario(page, shots, args.name)
        except scenarios.Failure as failure:
            scenarios.print_console(driver)
            print(f"zoom in {args.engine}: FAIL: {failure}", file=sys.stderr)
            return 1
    print(f"zoom in {args.engine}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
