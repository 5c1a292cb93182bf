#!/usr/bin/python3
"""Scenarios through the program in its page, in Debian's Chromium (headless), Firefox ESR or
WebKitGTK, as a person takes them: the mouse on the forms' buttons, the keyboard in the text boxes
and the boxes.

  scenarios.py --dist build-web/dist --shots FOLDER --name NAME
               [--scenario full|try_again|reader|menu|keyboard|background]
               [--engine chromium|firefox|webkit]

full:      type a name, the three tools, Next, the answer in the input dialog, 5 with "Canada to
           India" and "India to UK", Exit, Yes, and the page that says the program has ended.
try_again: Next, three wrong answers, the message box's OK, the try-again window, Restart, the
           fresh name form's letter count; then its window closed from its title bar, and the
           ended page's "Start again" brings the name form back.
reader:    the full scenario as a screen reader user takes it, through the elements of the page's
           accessibility tree alone: focus given to them, keys on them, presses on them (also the
           same press twice, and presses behind each dialog, which run nothing).
menu:      a right click on the name box, Select All and Copy from its menu: the name on the
           system clipboard; Paste from it: the text another program put there in the box; the
           same Copy on the result label: the result on the clipboard; then a drag begun on the
           selected result, after which the program goes on.
keyboard:  the keyboard alone, with focusable elements of the page around the program: Tab and
           Shift+Tab in each window's own order, leaving the program past either end and coming
           back; Tab into a text box selects its text, by each route, and typing replaces it.
background: focus given to the elements while another window is in front (Firefox, WebKit): the
           program's focus follows, and keys reach the control that has it.

What the page shows is read from its pixels: each result label must show, pixel for pixel, the
picture of the same label that the Linux build drew on the offscreen platform after the same
steps (FOLDER, written by web_label_shots, which also checked the sentence). At each step the
browser's accessibility tree (accessible_tree.py) must show the active window with its controls,
the text boxes' values, the focus, and each result in the live regions, once per press, with the
same texts as Linux (FOLDER/texts.txt); in Firefox and WebKit, which give WebDriver no tree, the
page's elements with the engine's computed roles and names (accessible_tree.MirrorSnapshot). The
page is served from 127.0.0.1 with its script policy, which must refuse nothing from the page's
start to the scenario's end; the viewport is pinned to 1280 x 800.
"""

import argparse
import os
import signal
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import accessible_tree
import browser
import png
from polling import poll_until
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import WebDriverException

# Qt for wasm draws each form with its title bar and a 4-pixel frame; the first client pixel of
# every form window is here on the page (the window's frame stands at the top left corner of the
# screen, as scenario checks).
CLIENT = (4, 26)
FORM_COLOUR = (48, 140, 198)  # the system highlight colour the name form is painted in
# Where the labels stand in their windows, in pixels (the forms' twips / 15).
LABELS = {"letters": (0, 104), "backwards": (0, 104), "fresh_letters": (0, 104),
          "canada_to_india": (16, 448), "india_to_uk": (16, 448),
          "credit": (0, 0), "wrong": (48, 88)}
# Centres of the controls pressed, in window pixels.
NAME_BOX, HIGHLIGHT, COUNT, BACKWARDS, NEXT = (104, 56), (264, 64), (264, 104), (264, 144), (264, 192)
HOUR_BOX, EXIT = (144, 48), (276, 40)
CANADA_TO_INDIA, INDIA_TO_UK = (52, 168), (248, 328)
RESTART = (264, 192)
WAIT = 30.0
# The most a pixel's channel may differ from the Linux picture's.
TOLERANCE = 2


def differences(picture, screen, x, y):
    """How many pixels of picture differ from screen's with picture's top left at (x, y), and by
    how much at most in any channel."""
    count, largest = 0, 0
    for dy, row in enumerate(picture):
        shown = screen[y + dy][x:x + len(row)]
        if shown == row:
            continue
        for a, b in zip(row, shown):
            if a != b:
                count += 1
                largest = max(largest, max(abs(a[i] - b[i]) for i in range(3)))
    return count, largest


class Failure(Exception):
    pass


def print_console(driver):
    """The page's console, for a failure's report (Chromium's; the others keep none for
    WebDriver)."""
    if driver.engine != "chromium":
        return
    for entry in driver.get_log("browser"):
        print("console:", entry["message"][:300], file=sys.stderr)


def keep_failed_page(driver, shots, name):
    """The page as it stood when a check failed, kept as failed-NAME.png in shots, and its
    console printed; returns the picture's path."""
    path = os.path.join(shots, f"failed-{name}.png")
    driver.save_screenshot(path)
    print_console(driver)
    return path


class ScenarioTimeout(Failure):
    pass


SCENARIO_LIMIT = int(os.environ.get("TIME_WEB_SCENARIO_LIMIT", "240"))


# The controls of each window, in their order in the accessibility tree (the order they are made
# in; the labels' texts come with the step).
PREFILLED = "Please enter your Name in here. "
NAME_FORM = [("text box", "Name"), ("button", "Highlight the Textbox"),
             ("button", "How many Letters ?"), ("button", "Your name but Backwards"),
             ("button", "Next::>>")]
PROMPT = "In what year did Pakistan win Cricket World Cup"
ASK_TITLE = " Please Enter the Correct answer"
ANSWER_DIALOG = [("text", PROMPT), ("text box", PROMPT), ("button", "OK"), ("button", "Cancel")]
HOUR_WINDOW = [("button", "Exit :"), ("button", "Canada to India"), ("button", "India to UK"),
               ("text box", "Hour")]
EXIT_DIALOG = [("text", "Are you sure, you want to Exit"), ("button", "Yes"), ("button", "No")]
WRONG_DIALOG = [("text", "::Wrong Password::Keep trying"), ("button", "OK")]


def wait_until(what, check, timeout=WAIT):
    return poll_until(what, check, timeout, interval=0.1, error=Failure)


class Page:
    def __init__(self, driver, shots):
        self.driver = driver
        self.shots = shots
        self.tree = accessible_tree.Reader(driver)
        self.texts = {}
        self.ratio = 1  # the device pixel ratio the page is shown at, and shots drawn at
        if shots is None:  # a page that is only loaded, never read against Linux's labels
            return
        with open(os.path.join(shots, "texts.txt"), encoding="utf-8") as f:
            for line in f:
                step, _, text = line.rstrip("\n").partition(": ")
                self.texts[step] = text

    def expect(self, *args, **kwargs):
        try:
            return self.tree.expect(*args, **kwargs)
        except accessible_tree.Mismatch as mismatch:
            raise Failure(str(mismatch)) from None

    def expect_announced(self, *args, **kwargs):
        try:
            return self.tree.expect_announced(*args, **kwargs)
        except accessible_tree.Mismatch as mismatch:
            raise Failure(str(mismatch)) from None

    def announced(self):
        return len(self.tree.announcements())

    def grab(self, x, y, width, height):
        """The page's pixels in that rectangle of CSS pixels (device pixels: at a device pixel
        ratio of 2, twice as many each way)."""
        return browser.grab(self.driver, x, y, width, height)

    def shown(self, element):
        return self.driver.execute_script(
            f"return getComputedStyle(document.getElementById('{element}')).display") != "none"

    def click(self, at):
        x, y = CLIENT[0] + at[0], CLIENT[1] + at[1]
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(x, y).click()
        actions.perform()
        time.sleep(0.3)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        time.sleep(0.3)

    def select_all_and_type(self, text):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
            .send_keys(text).perform()
        time.sleep(0.3)

    def form_up(self):
        """Waits for a form window at its place: its first client pixel in the form's colour under
        the white edge of its title bar."""
        def up():
            corner = self.grab(CLIENT[0], CLIENT[1] - 2, 4, 4)
            return corner[0][1] == (255, 255, 255) and corner[2][1] != (255, 255, 255)
        wait_until("a form window", up)

    def expect_label(self, step):
        """Waits until the label shows the Linux build's picture of it for this step, at its
        place in the window."""
        with open(os.path.join(self.shots, step + ".png"), "rb") as f:
            picture = png.pixel_rows(*png.decode(f.read()))
        # In device pixels: at a device pixel ratio r the picture is r times the label's size.
        r = self.ratio
        x, y = (CLIENT[0] + LABELS[step][0]) * r, (CLIENT[1] + LABELS[step][1]) * r
        # The label reaches past the window's right edge by a pixel: compare what the window shows.
        width = min(len(picture[0]), (312 - LABELS[step][0]) * r)
        picture = [row[:width] for row in picture]
        # The label at its place, or a few pixels off it, which tells a shifted label from a wrong
        # one. Antialiased edges of large glyphs may round a level apart; a wrong or moved text
        # differs in hundreds of pixels by far more.
        left, top = max(0, x - 4), max(0, y - 4)
        best = None

        def matches():
            nonlocal best
            region = self.grab(left / r, top / r, (width + 8) / r, (len(picture) + 8) / r)
            best = min((differences(picture, region, dx, dy), (dx - (x - left), dy - (y - top)))
                       for dy in range(len(region) - len(picture) + 1)
                       for dx in range(len(region[0]) - width + 1))
            (count, largest), offset = best
            return largest <= TOLERANCE and offset == (0, 0)
        try:
            wait_until(f"the label of step {step}", matches, timeout=10)
        except Failure:
            (count, largest), offset = best
            raise Failure(f"the label of step {step} does not show what the Linux build drew: "
                          f"at best {count} pixels differ, by up to {largest}, {offset} off its place")
        print(f"scenario: {step}: the label shows what Linux shows")


# Notes every text the page's loading notice shows, what its spoken status takes (its first text
# included, which a screen reader reads with the page), whether the shown count is in a live
# region, the page's title, and whatever its script policy refused, from before the page's own
# scripts run.
STATUS_WATCH = """
window.loadingTexts = [];
window.spokenTexts = [];
window.policyViolations = [];
document.addEventListener("securitypolicyviolation", (event) => policyViolations.push(
  `${event.effectiveDirective} refused ${event.blockedURI} (${event.sourceFile}:${event.lineNumber})`));
document.addEventListener("DOMContentLoaded", () => {
  window.firstTitle = document.title;
  const status = document.getElementById("loading-status");
  window.countSpoken = !!status.closest("[aria-live], [role=status], [role=alert], [role=log]");
  new MutationObserver(() => loadingTexts.push(status.textContent))
    .observe(status, { childList: true, characterData: true, subtree: true });
  const spoken = document.getElementById("loading-spoken");
  const said = () => {
    if (spoken.textContent)
      spokenTexts.push(spoken.textContent);
  };
  said();
  new MutationObserver(said).observe(spoken, { childList: true, characterData: true, subtree: true });
});
"""


# The policy the page is served with (tests/web/serve.py): its own scripts and WebAssembly only.
POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


def under_policy(page):
    """The page came with the script policy, which has refused nothing so far."""
    policy = page.driver.execute_script(
        "return fetch(location.href).then(r => r.headers.get('content-security-policy'))")
    if policy != POLICY:
        raise Failure(f"the page came with the policy {policy!r}")
    refused = page.driver.execute_script("return window.policyViolations")
    if refused:
        raise Failure(f"the page's policy refused: {refused}")


def open_page(page, address):
    browser.preload(page.driver, STATUS_WATCH)
    browser.preload(page.driver, accessible_tree.ANNOUNCEMENTS_WATCH)
    page.driver.get(address + "/time.html")
    # The page's own title; once a window shows, the page takes the window's title.
    title = page.driver.execute_script("return window.firstTitle")
    if title != "Zonavel for Velquari's":
        raise Failure(f"the page is titled {title!r}")
    icon = page.driver.execute_script(
        "const link = document.querySelector('link[rel=icon]');"
        "return fetch(link.href).then(r => [r.status, r.headers.get('content-type')]);")
    if icon != [200, "image/png"]:
        raise Failure(f"the page's icon answers {icon}")
    wait_until("the program's screen", lambda: page.shown("screen"), timeout=120)
    texts = page.driver.execute_script("return loadingTexts")
    if not any(text.startswith("Downloading") for text in texts):
        raise Failure(f"while loading, the page said {texts}")
    page.form_up()
    under_policy(page)
    print(f"scenario: the page is titled and has its icon; while loading it said {texts}")


def ended(page):
    wait_until("the ended page", lambda: page.shown("ended"))
    text = page.driver.find_element("id", "ended").text
    if "has ended" not in text or "Start again" not in text:
        raise Failure(f"the ended page reads {text!r}")
    print("scenario: the page says the program has ended")


def pressed(page, step, press, window, button, label):
    """A press that writes a result: the label shows it, the tree holds it after the button with
    the focus on the button, and the live regions announce it once."""
    before = page.announced()
    press()
    page.expect_label(label)
    text = page.texts[label]
    page.expect(step, window, [("button", button), ("text", text)], focus=button, live=text)
    page.expect_announced(step, before, text)


def full(page, name):
    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    page.click(NAME_BOX)
    page.select_all_and_type(name)
    page.expect("the name typed", "Welcome", NAME_FORM, focus="Name", values={"Name": name})
    page.click(HIGHLIGHT)
    page.expect("the name highlighted", "Welcome", NAME_FORM, focus="Name")
    pressed(page, "the letter count", lambda: page.click(COUNT), "Welcome",
            "How many Letters ?", "letters")
    pressed(page, "the name backwards", lambda: page.click(BACKWARDS), "Welcome",
            "Your name but Backwards", "backwards")
    page.click(NEXT)
    page.expect("the answer dialog", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT, dialog=True)
    answer = os.environ.get("TIME_EXPECTED_ANSWER", "1992")
    page.keys(answer)
    page.expect("the answer typed", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT, dialog=True,
                values={PROMPT: answer})
    page.keys(Keys.ENTER)
    page.form_up()
    title = page.texts["hour_title"]
    page.expect("the hour window", title, HOUR_WINDOW, focus="Hour", values={"Hour": ""})
    page.click(HOUR_BOX)
    page.keys("5")
    page.expect("the hour typed", title, HOUR_WINDOW, focus="Hour", values={"Hour": "5"})
    pressed(page, "Canada to India", lambda: page.click(CANADA_TO_INDIA), title,
            "Canada to India", "canada_to_india")
    pressed(page, "India to UK", lambda: page.click(INDIA_TO_UK), title, "India to UK",
            "india_to_uk")
    page.click(EXIT)
    # Yes is the question's default button and has the focus.
    page.expect("the exit question", "::Exit", EXIT_DIALOG, focus="Yes", dialog=True)
    page.keys(Keys.ENTER)
    ended(page)


def try_again(page, name):
    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    page.click(NEXT)
    for answer in ("1", "2", "3"):
        page.expect(f"the answer dialog before {answer}", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT,
                    dialog=True, values={PROMPT: ""})
        page.keys(answer)
        page.expect(f"the answer {answer} typed", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT,
                    dialog=True, values={PROMPT: answer})
        page.keys(Keys.ENTER)
    page.expect("the wrong-answer message", "Wrong answer", WRONG_DIALOG, focus="OK", dialog=True)
    page.keys(Keys.ENTER)
    page.expect_label("credit")
    page.expect_label("wrong")
    page.expect("the try-again window", "Try again",
                [("button", "Restart"), ("text", page.texts["wrong"])], focus="Restart")
    page.click(RESTART)
    page.form_up()
    page.expect("the fresh name form", "Welcome", NAME_FORM, values={"Name": PREFILLED})
    pressed(page, "the fresh letter count", lambda: page.click(COUNT), "Welcome",
            "How many Letters ?", "fresh_letters")
    # The close button at the title bar's right end: the only window goes, and the program with it.
    corner = CLIENT[0] + 312 - 12, CLIENT[1] - 13
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(*corner).click()
    actions.perform()
    ended(page)
    page.driver.find_element("id", "start-again").click()
    wait_until("the program's screen again", lambda: page.shown("screen"), timeout=120)
    page.form_up()
    page.click(COUNT)
    page.expect_label("fresh_letters")
    print("scenario: Start again brought a fresh name form")


# Where the menus' entries stand from the point of the right click that opened them (a menu opens
# there), as on Linux: the text box's Undo, Redo, Cut, Copy, Paste, Delete, Select All; the
# result label's Copy, Select All.
TEXT_BOX_MENU = {"Copy": (40, 72), "Paste": (40, 92), "Select All": (50, 134)}
LABEL_MENU = {"Copy": (40, 10), "Select All": (40, 30)}
RESULT = (40, 112)  # a point on the name form's result label


def choose(page, at, entries, entry):
    """The entry of the menu of a right click at at (window pixels)."""
    x, y = CLIENT[0] + at[0], CLIENT[1] + at[1]
    before = page.grab(x, y, 160, 150)
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(x, y).context_click()
    actions.perform()
    time.sleep(0.5)
    if page.grab(x, y, 160, 150) == before:
        raise Failure(f"a right click at {at} shows no menu")
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(x + entries[entry][0], y + entries[entry][1])
    actions.pointer_action.click()
    actions.perform()
    time.sleep(0.5)


def copy_from_menu(page, at, entries):
    """Select All, then Copy, each from the menu of a right click at at (window pixels): what
    the system clipboard then holds."""
    page.driver.execute_script("return navigator.clipboard.writeText('before')")
    for entry in ("Select All", "Copy"):
        choose(page, at, entries, entry)
    return page.driver.execute_script("return navigator.clipboard.readText()")


def menu(page, name):
    """The mouse's Copy: a right click on the name box opens its menu, Select All selects the
    whole text, and Copy from the menu opened again puts it on the system clipboard; so too
    for the result label, the only way a mouse-only user copies a result."""
    if page.driver.engine == "chromium":  # Firefox's are given by its preferences
        page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    page.click(NAME_BOX)
    page.select_all_and_type(name)
    page.click(NAME_BOX)  # the caret into the text, no selection
    copied = copy_from_menu(page, NAME_BOX, TEXT_BOX_MENU)
    if copied != name:
        raise Failure(f"Copy from the name box's menu put {copied!r} on the clipboard")
    print(f"scenario: the name box's menu copied {copied!r} to the system clipboard")
    # Text another program put on the system clipboard: the menu's Paste puts it in place of the
    # selection (the whole name, selected for the Copy).
    page.driver.execute_script("return navigator.clipboard.writeText(arguments[0])", "Elsewhere")
    choose(page, NAME_BOX, TEXT_BOX_MENU, "Paste")
    page.expect("Paste from the name box's menu", "Welcome", NAME_FORM, values={"Name": "Elsewhere"})
    # The keys reach the name box straight after the menu, with no click to bring them back.
    page.select_all_and_type(name)
    page.expect("typing after the menu", "Welcome", NAME_FORM, focus="Name", values={"Name": name})
    # The menu is gone and the program goes on: the letter count of the same name.
    pressed(page, "the letter count after the menu", lambda: page.click(COUNT), "Welcome",
            "How many Letters ?", "letters")
    copied = copy_from_menu(page, RESULT, LABEL_MENU)
    if copied != page.texts["letters"]:
        raise Failure(f"Copy from the result's menu put {copied!r} on the clipboard")
    print(f"scenario: the result's menu copied {copied!r} to the system clipboard")
    # The mouse pressed on the selected result and moved away, as a drag of it begins: the page
    # has no drag to run, so it selects anew and the program goes on.
    x, y = CLIENT[0] + RESULT[0], CLIENT[1] + RESULT[1]
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(x, y).pointer_down()
    for step in range(1, 7):
        actions.pointer_action.move_to_location(x + 15 * step, y + 3 * step)
    actions.pointer_action.pointer_up()
    actions.perform()
    time.sleep(0.5)
    page.click(RESULT)  # what that selected, unselected: the label as Linux draws it
    pressed(page, "the letter count after a drag on the result", lambda: page.click(COUNT),
            "Welcome", "How many Letters ?", "letters")
    print("scenario: a drag on the selected result left the program going")


# A page that holds the program among other things: a focusable element before the canvas and one
# after everything else, off the screen, where the browser's Tab goes when it leaves the program.
NEIGHBOURS = """
for (const [id, where] of [["before-program", "afterbegin"], ["after-program", "beforeend"]]) {
  const element = document.createElement("button");
  element.id = id;
  element.textContent = id;
  element.style.cssText = "position: absolute; left: -1000px; top: 0";
  document.body.insertAdjacentElement(where, element);
}
"""
# A key sent to the canvas itself, as the browser sends a key to a focused canvas: whether the
# program took it (cancelled the key's own action).
CANVAS_KEY = """
const [key, code, keyCode, shiftKey] = arguments;
const canvas = document.getElementById("screen");
const options = { key, code, keyCode, which: keyCode, shiftKey, bubbles: true, cancelable: true };
const taken = !canvas.dispatchEvent(new KeyboardEvent("keydown", options));
canvas.dispatchEvent(new KeyboardEvent("keyup", options));
return taken;
"""


def tab(page, backwards=False):
    chain = ActionChains(page.driver)
    if backwards:
        chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
    else:
        chain.send_keys(Keys.TAB)
    chain.perform()
    time.sleep(0.3)


def canvas_key(page, key, backwards=False):
    if key == "Tab":
        code, number = "Tab", 9
    else:
        code, number = "Key" + key.upper(), ord(key.upper())
    taken = page.driver.execute_script(CANVAS_KEY, key, code, number, backwards)
    time.sleep(0.2)
    return taken


def expect_outside(page, step, element):
    """The page's focus left the program for element; the program's own focus is kept there."""
    def there():
        return page.driver.execute_script("return document.activeElement.id") == element
    try:
        wait_until(f"the focus on {element}", there, timeout=5)
    except Failure:
        active = page.driver.execute_script(
            "const e = document.activeElement; return e.id || e.tagName")
        raise Failure(f"{step}: the page's focus is on {active}, not {element}")
    print(f"scenario: {step}: the page's focus went on to {element}")


def keyboard(page, name):
    """The keyboard alone, with focusable elements of the page before and after the program: Tab
    and Shift+Tab walk the window's own order, and past either end leave the program for the page
    (no keyboard trap), and come back to where they left; a text box that Tab brings the focus to,
    by the program's Tab or the browser's, has its text selected, and typing replaces it; keys
    sent to the canvas itself do the same."""
    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    page.driver.execute_script(NEIGHBOURS)
    buttons = [control for kind, control in NAME_FORM if kind == "button"]
    for control in buttons:
        tab(page)
        page.expect(f"Tab to {control!r}", "Welcome", NAME_FORM, focus=control)
    tab(page)
    expect_outside(page, "Tab from the last control", "after-program")
    tab(page, backwards=True)
    page.expect("Shift+Tab back into the program", "Welcome", NAME_FORM, focus=buttons[-1])
    for control in reversed(buttons[:-1]):
        tab(page, backwards=True)
        page.expect(f"Shift+Tab to {control!r}", "Welcome", NAME_FORM, focus=control)
    # The program's Shift+Tab into the name box selects its text: typing replaces it.
    tab(page, backwards=True)
    page.keys("Bo")
    page.expect("Shift+Tab into the name box and typing", "Welcome", NAME_FORM, focus="Name",
                values={"Name": "Bo"})
    tab(page, backwards=True)
    expect_outside(page, "Shift+Tab from the first control", "before-program")
    # The browser's Tab into the program selects it too.
    tab(page)
    page.keys(name)
    page.expect("Tab from the page into the name box and typing", "Welcome", NAME_FORM,
                focus="Name", values={"Name": name})

    # Keys to the canvas itself: its Shift+Tab into the box selects, typing replaces; its
    # Shift+Tab before the first control is not the program's.
    tab(page)
    page.expect("Tab to the first button", "Welcome", NAME_FORM, focus=buttons[0])
    if not canvas_key(page, "Tab", backwards=True):
        raise Failure("the program did not take the canvas's Shift+Tab to the name box")
    for letter in "Zed":
        canvas_key(page, letter)
    page.expect("the canvas's Shift+Tab into the name box and typing", "Welcome", NAME_FORM,
                focus="Name", values={"Name": "Zed"})
    if canvas_key(page, "Tab", backwards=True):
        raise Failure("the program took the canvas's Shift+Tab before its first control")
    page.expect("the canvas's Shift+Tab left to the page", "Welcome", NAME_FORM, focus="Name")
    print("scenario: the canvas's Shift+Tab before the first control went back to the page")

    # A dialog: the same at both ends of its own order.
    page.click(NEXT)
    page.expect("the answer dialog", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT, dialog=True)
    for control in ("OK", "Cancel"):
        tab(page)
        page.expect(f"Tab to {control!r}", ASK_TITLE, ANSWER_DIALOG, focus=control, dialog=True)
    tab(page)
    expect_outside(page, "Tab from the dialog's last control", "after-program")
    tab(page, backwards=True)
    page.expect("Shift+Tab back into the dialog", ASK_TITLE, ANSWER_DIALOG, focus="Cancel",
                dialog=True)
    for control in ("OK", PROMPT):
        tab(page, backwards=True)
        page.expect(f"Shift+Tab to {control!r}", ASK_TITLE, ANSWER_DIALOG, focus=control,
                    dialog=True)
    tab(page, backwards=True)
    expect_outside(page, "Shift+Tab from the dialog's first control", "before-program")
    tab(page)
    answer = os.environ.get("TIME_EXPECTED_ANSWER", "1992")
    page.keys(answer)
    page.expect("Tab from the page into the answer box and typing", ASK_TITLE, ANSWER_DIALOG,
                focus=PROMPT, dialog=True, values={PROMPT: answer})
    page.keys(Keys.ENTER)
    page.expect("the hour window", page.texts["hour_title"], HOUR_WINDOW, focus="Hour")


def nothing_behind(page, step, held, names, dialog, controls):
    """Presses on the named controls of the window behind the open dialog, by a screen reader
    that still holds them: nothing runs (no result, no second dialog), the dialog stays."""
    before, shown = page.announced(), page.tree.ids()
    for name in names:
        page.driver.execute_script("timeAccessibility.press(arguments[0])", held[name])
    time.sleep(1.5)  # a press is a 0.1 s animated click
    page.expect(step, dialog, controls, dialog=True)
    if page.tree.ids() != shown:
        raise Failure(f"{step}: the dialog's controls changed: {page.tree.ids()}")
    if page.announced() != before:
        raise Failure(f"{step}: announced {page.tree.announcements()[before:]}")
    print(f"scenario: {step}: nothing ran")


def tab_as_focus_comes(page, button):
    """Focus given to the button's element and, in the same task, Tab's press and release on it:
    the page has the focus move and the key before the program has seen either."""
    done = page.driver.execute_script(
        "for (const e of document.querySelectorAll('#accessible-window > :last-child button'))"
        "  if (e.textContent === arguments[0]) {"
        "    e.focus();"
        "    for (const type of ['keydown', 'keyup'])"
        "      e.dispatchEvent(new KeyboardEvent(type, {key: 'Tab', code: 'Tab', keyCode: 9,"
        "                                               bubbles: true, cancelable: true}));"
        "    return true; }"
        "return false;", button)
    if not done:
        raise Failure(f"no element for the button {button!r}")
    time.sleep(0.3)


def reader(page, name):
    """The full scenario through the accessibility tree's elements alone."""
    tree = page.tree

    def focus(kind, control, window, controls):
        tree.focus(kind, control)
        page.expect(f"the focus given to {control!r}", window, controls, focus=control)

    def press(step, how, window, button, label, times=1):
        before = page.announced()
        for _ in range(times):
            how()
            time.sleep(0.3)
        text = page.texts[label]
        page.expect(step, window, [("button", button), ("text", text)], live=text)
        page.expect_announced(step, before, text, times)

    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    focus("button", "Next::>>", "Welcome", NAME_FORM)
    focus("text box", "Name", "Welcome", NAME_FORM)
    page.select_all_and_type(name)
    page.expect("the name typed", "Welcome", NAME_FORM, focus="Name", values={"Name": name})
    # The program's focus moved with the page's: Tab from the Name text box reaches the next button.
    focus("button", "How many Letters ?", "Welcome", NAME_FORM)
    page.keys(Keys.TAB)
    page.expect("Tab", "Welcome", NAME_FORM, focus="Your name but Backwards")
    # A Tab pressed as the focus comes, in the same moment (before the program's loop has run):
    # it goes on from the control the focus came to, and the focus stays where the Tab took it.
    focus("text box", "Name", "Welcome", NAME_FORM)
    tab_as_focus_comes(page, "How many Letters ?")
    page.expect("Tab as the focus came", "Welcome", NAME_FORM, focus="Your name but Backwards")
    press("Enter on the focused button", lambda: page.keys(Keys.ENTER), "Welcome",
          "Your name but Backwards", "backwards")
    press("Space, twice", lambda: page.keys(Keys.SPACE), "Welcome", "Your name but Backwards",
          "backwards", times=2)
    press("the letter count, twice", lambda: tree.press("How many Letters ?"), "Welcome",
          "How many Letters ?", "letters", times=2)

    held = tree.ids()
    tree.press("Next::>>")
    page.expect("the answer dialog", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT, dialog=True)
    nothing_behind(page, "presses behind the answer dialog", held,
                   ["How many Letters ?", "Next::>>"], ASK_TITLE, ANSWER_DIALOG)
    answer = os.environ.get("TIME_EXPECTED_ANSWER", "1992")
    page.keys(answer)
    page.expect("the answer typed", ASK_TITLE, ANSWER_DIALOG, focus=PROMPT, dialog=True,
                values={PROMPT: answer})
    tree.press("OK")

    title = page.texts["hour_title"]
    page.expect("the hour window", title, HOUR_WINDOW, focus="Hour", values={"Hour": ""})
    page.keys("5")
    page.expect("the hour typed", title, HOUR_WINDOW, focus="Hour", values={"Hour": "5"})
    press("Canada to India, twice", lambda: tree.press("Canada to India"), title,
          "Canada to India", "canada_to_india", times=2)
    focus("button", "India to UK", title, HOUR_WINDOW)
    press("Space on India to UK", lambda: page.keys(Keys.SPACE), title, "India to UK",
          "india_to_uk")

    held = tree.ids()
    tree.press("Exit :")
    page.expect("the exit question", "::Exit", EXIT_DIALOG, focus="Yes", dialog=True)
    nothing_behind(page, "presses behind the exit question", held,
                   ["Canada to India", "Exit :"], "::Exit", EXIT_DIALOG)
    tree.press("No")
    page.expect("No", title, HOUR_WINDOW, values={"Hour": "5"})
    tree.press("Exit :")
    page.expect("the exit question again", "::Exit", EXIT_DIALOG, dialog=True)
    tree.press("Yes")
    ended(page)
    snapshot = tree.snapshot()
    if snapshot.window is not None or snapshot.title != "Zonavel for Velquari's":
        raise Failure("the ended page still shows a window: " + snapshot.describe())
    print("scenario: the ended page shows no window and has the page's own title")


def background(page, name):
    """Focus given to the page's elements while the browser's window is behind another (a screen
    reader's, or none given it by a window manager), where Firefox moves the page's focus without
    focus events: the program's focus follows all the same (the name box's caret goes and comes
    back with it), and keys reach the control that has it. Not in Chromium, whose driver brings
    a window to the front whenever it switches to it."""
    tree, driver = page.tree, page.driver
    name_box = (CLIENT[0], CLIENT[1] + 40, 208, 32)

    def caret(has, step):
        """Waits until the name box shows its caret blinking (has) or none (over 1.2 s, more than
        a blink), which tells whether the program's focus is there."""
        def blinks():
            looks = []
            for _ in range(12):
                looks.append(page.grab(*name_box))
                time.sleep(0.1)
            return any(look != looks[0] for look in looks) == has
        wait_until(f"{step}: the name box {'with' if has else 'without'} its caret", blinks,
                   timeout=15)

    page.expect("the name form", "Welcome", NAME_FORM, focus="Name", values={"Name": PREFILLED})
    caret(True, "the name form")
    tree.focus("button", "How many Letters ?")
    caret(False, "the letter count button focused")
    tree.focus("text box", "Name")
    caret(True, "the name box focused")

    # Another window in front; the page's own still driven, without the system's focus.
    page_window = driver.current_window_handle
    driver.switch_to.new_window("window")
    front = driver.current_window_handle
    driver.execute("switchToWindow", {"handle": page_window, "focus": False})
    if driver.execute_script("return document.hasFocus()"):
        raise Failure("the page's window still has the focus")
    tree.focus("button", "How many Letters ?")
    caret(False, "the letter count button focused in the background")
    tree.focus("text box", "Name")
    caret(True, "the name box focused in the background")
    print("scenario: focus given in the background moved the program's")
    page.select_all_and_type(name)
    page.expect("the name typed in the background", "Welcome", NAME_FORM, focus="Name",
                values={"Name": name})
    tree.focus("button", "How many Letters ?")
    page.keys(Keys.TAB)
    page.expect("Tab in the background", "Welcome", NAME_FORM, focus="Your name but Backwards")
    pressed(page, "Enter in the background", lambda: page.keys(Keys.ENTER), "Welcome",
            "Your name but Backwards", "backwards")
    driver.switch_to.window(front)
    driver.close()
    driver.switch_to.window(page_window)


SCENARIOS = {"full": full, "try_again": try_again, "reader": reader, "menu": menu,
             "keyboard": keyboard, "background": background}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--name", default="Alice")
    parser.add_argument("--scenario", nargs="+", default=["full"], choices=sorted(SCENARIOS))
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    args = parser.parse_args()

    # A page that hangs (a press that ran behind a dialog can leave it stuck) holds every
    # WebDriver call: the scenario ends at its time limit instead.
    def out_of_time(*_):
        raise ScenarioTimeout(f"the scenario did not finish within {SCENARIO_LIMIT} s")
    signal.signal(signal.SIGALRM, out_of_time)
    failed = 0
    # One server and one browser for the scenarios, each on the page loaded afresh.
    with browser.serve(args.dist, preloads=args.engine == "webkit") as address, \
            browser.start(args.engine) as driver:
        for at, scenario in enumerate(args.scenario):
            signal.alarm(SCENARIO_LIMIT)
            page = Page(driver, args.shots)
            try:
                open_page(page, address)
                SCENARIOS[scenario](page, args.name)
                under_policy(page)
                print(f"scenario {scenario} in {args.engine}: passed")
            except (Failure, WebDriverException) as failure:
                failed += 1
                print(f"scenario {scenario} in {args.engine}: FAIL: {failure}", file=sys.stderr)
                if isinstance(failure, ScenarioTimeout):
                    browser.kill(driver)
                    failed += len(args.scenario) - at - 1
                    print(f"scenarios {args.scenario[at + 1:]} in {args.engine}: not run",
                          file=sys.stderr)
                    break
                keep_failed_page(driver, args.shots, f"{scenario}-{args.engine}")
            finally:
                signal.alarm(0)
    return failed


if __name__ == "__main__":
    sys.exit(main())
