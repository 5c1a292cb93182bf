#!/usr/bin/python3
"""Text from input methods in the page: on a desktop viewport and on a phone's (390 x 844, touch),
a name with accents, Arabic and emoji reaches the name box whole, as an IME, dictation or an
on-screen keyboard sends it, and the letter count and the name backwards say what Linux says.

  input_methods.py --dist build-web/dist --label-shots build/tests/web/web_label_shots

The name comes in pieces by every route: CDP's Input.insertText over the selected text (it
replaces the selection), a composition (Input.imeSetComposition, then its commit), Input.insertText
again at the caret, and an emoji typed as a key (a keydown whose key is the emoji). The Linux
build's web_label_shots gives the captions for the same name and draws them; the page's are read
from its accessibility tree and its pixels.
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
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# (route, text): the pieces in order; the name is all of them.
PIECES = [("insert over the selection", "Zoë Ñandú "), ("composition", "سلام"),
          ("insert at the caret", " 👍🏽"), ("emoji key", "👍")]
NAME = "".join(text for _, text in PIECES)
# desktop, and a phone with touch
SCREENS = [("desktop", 1280, 800, False), ("phone", 390, 844, True)]


def send(driver, route, text):
    if route.startswith("insert"):
        driver.execute_cdp_cmd("Input.insertText", {"text": text})
    elif route == "composition":
        for end in range(1, len(text) + 1):
            driver.execute_cdp_cmd("Input.imeSetComposition", {
                "text": text[:end], "selectionStart": end, "selectionEnd": end})
            time.sleep(0.05)
        driver.execute_cdp_cmd("Input.insertText", {"text": text})
    else:
        for kind in ("keyDown", "keyUp"):
            driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                                   {"type": kind, "key": text, "text": text,
                                    "unmodifiedText": text})
    time.sleep(0.3)


def scenario(page, touch):
    page.expect("the name form", "Welcome", scenarios.NAME_FORM, focus="Name",
                values={"Name": scenarios.PREFILLED})
    if touch:
        # A tap on the name box gives it the focus: the browser's focus on its element.
        x, y = scenarios.CLIENT[0] + scenarios.NAME_BOX[0], scenarios.CLIENT[1] + scenarios.NAME_BOX[1]
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            page.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})
        time.sleep(0.4)
        editable = page.driver.execute_script(
            "const e = document.activeElement;"
            "return [e.tagName, e.getAttribute('aria-label'), e.readOnly]")
        if editable != ["INPUT", "Name", False]:
            raise scenarios.Failure(f"after a tap on the name box the browser's focus is on {editable}")
    ActionChains(page.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
    time.sleep(0.3)
    typed = ""
    for route, text in PIECES:
        send(page.driver, route, text)
        typed += text
        page.expect(f"the name box after the {route}", "Welcome", scenarios.NAME_FORM, focus="Name",
                    values={"Name": typed})
    # The element holds what the program holds, and nothing twice.
    value = page.driver.execute_script("return document.activeElement.value")
    if value != NAME:
        raise scenarios.Failure(f"the name box's element holds {value!r}, not {NAME!r}")
    for step, button in (("letters", "How many Letters ?"), ("backwards", "Your name but Backwards")):
        page.tree.press(button)
        text = page.texts[step]
        page.expect(f"the {step} caption", "Welcome", [("button", button), ("text", text)],
                    live=text)
        page.expect_label(step)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--label-shots", required=True)
    args = parser.parse_args()
    failed = 0
    with tempfile.TemporaryDirectory() as shots, browser.serve(args.dist) as address:
        subprocess.run([args.label_shots, shots, NAME], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        for screen, width, height, touch in SCREENS:
            with browser.chromium(width, height) as driver:
                if touch:
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                           {"width": width, "height": height,
                                            "deviceScaleFactor": 1, "mobile": True})
                    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                           {"enabled": True, "maxTouchPoints": 5})
                page = scenarios.Page(driver, shots)
                try:
                    scenarios.open_page(page, address)
                    scenario(page, touch)
                    print(f"input {screen}: passed")
                except scenarios.Failure as failure:
                    scenarios.print_console(driver)
                    print(f"input {screen}: FAIL: {failure}", file=sys.stderr)
                    failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
