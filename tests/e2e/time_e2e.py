#!/usr/bin/python3
"""End-to-end scenarios through the real program.

    time_e2e.py --program build/time --answer 1992 --credit-lead L --credit-author A --scenario NAME

Each run gets its own X server and its own D-Bus session with its own accessibility bus, so
that scenarios can run side by side. The outer run starts the inner one under dbus-run-session in a
process group of its own, bounds it in time and removes whatever is left of that group (the
X server, the bus daemons) when it ends, so that nothing outlives the test.
"""

import argparse
import glob
import importlib.util
import os
import shutil
import sys
import time

import harness
import needs  # from tests/support, which harness puts on the path
import private_session
from harness import check
from screen_reader import ScreenReader

PROMPT = "In what year did Pakistan win Cricket World Cup"
ASK_TITLE = " Please Enter the Correct answer"
PREFILLED = "Please enter your Name in here. "
FIRST_RESULT = "Please Only type in Whole Numbers."

# How long a press behind a modal dialog must stay without effect: well past the tenth of a second
# after which an accessibility press clicks the button.
HOLD = 0.6

# The hard limit of one scenario, below CTest's timeout so that the output still gets printed.
SCENARIO_LIMIT = 150


class Scenario:
    """The steps that the scenarios share, on one running program."""

    def __init__(self, program, config):
        self.p = program
        self.answer = config["expectedAnswer"]
        self.credit = config["creditLead"] + "\r\n" + config["creditAuthor"]

    def name_form(self):
        """Checks that the only window is a fresh name form and returns it."""
        self.p.expect_only_window("Welcome")
        form = self.p.window("Welcome")
        check(self.p.text(self.p.find(form, self.p.pyatspi.ROLE_TEXT, "Name")) == PREFILLED,
              "the name box does not hold its pre-filled text")
        self.p.expect_label(form, "Result", "")
        return form

    def ask(self, seen):
        """Waits for the next input dialog of the answer gate, checks it, and returns it."""
        dialog, wid = self.p.dialog(exclude=seen)
        check(dialog.name == ASK_TITLE,
              f"expected the answer dialog, got a dialog titled {dialog.name!r}")
        check(self.p.find(dialog, self.p.pyatspi.ROLE_LABEL, PROMPT) is not None, "no prompt")
        entry = self.p.find(dialog, self.p.pyatspi.ROLE_TEXT)
        check(self.p.text(entry) == "", "the answer dialog does not start empty")
        check(self.p.buttons(dialog) == ["Cancel", "OK"],
              f"the answer dialog has the buttons {self.p.buttons(dialog)}")
        self.p.expect_owned(wid)
        seen.add(wid)
        return dialog, wid, entry

    def answer_with(self, seen, text):
        dialog, _, entry = self.ask(seen)
        self.p.type_into(entry, text)
        self.p.press(dialog, "OK")

    def message(self, text, title, buttons):
        """Waits for a message box, checks its text, title and buttons, and returns it."""
        dialog, wid = self.p.dialog()
        check(dialog.name == title, f"expected a dialog titled {title!r}, got {dialog.name!r}")
        check(self.p.find(dialog, self.p.pyatspi.ROLE_LABEL, text) is not None, "no text")
        check(self.p.buttons(dialog) == sorted(buttons),
              f"{title!r} has the buttons {self.p.buttons(dialog)}, expected {buttons}")
        self.p.expect_owned(wid)
        return dialog, wid

    def three_wrong_answers(self, form, answers):
        """Next::>>, three wrong answers (a None closes the dialog with the Cancel button), the
        one message box; returns the try-again window."""
        self.p.press(form, "Next::>>")
        seen = set()
        for text in answers:
            if text is None:
                dialog, _, _ = self.ask(seen)
                self.p.press(dialog, "Cancel")
            else:
                self.answer_with(seen, text)
        dialog, _ = self.p.dialog(exclude=seen)
        check(dialog.name != ASK_TITLE, "a fourth answer dialog came after three wrong answers")
        check(self.answer not in dialog.name,
              f"the dialog title {dialog.name!r} gives the answer away")
        self.message("::Wrong Password::Keep trying", dialog.name, ["OK"])
        self.p.press(dialog, "OK")

        self.p.expect_only_window("Try again")
        form = self.p.window("Try again")
        check(self.p.find(form, self.p.pyatspi.ROLE_LABEL, "Wrong Password") is not None, "")
        self.p.expect_label(form, "Result", self.credit)
        self.p.wait("the focus on Restart", lambda: self.p.focused(self.p.button(form, "Restart")))
        return form

    def right_answer(self, form, wrong_first):
        """Next::>>, the given wrong answers, then the expected answer; returns the conversion
        window."""
        self.p.press(form, "Next::>>")
        seen = set()
        for text in wrong_first:
            self.answer_with(seen, text)
        self.answer_with(seen, self.answer)
        self.p.expect_only_window("Welcome ")
        window = self.p.window("Welcome ")
        self.p.expect_label(window, "Result", FIRST_RESULT)
        return window

    def nothing_behind(self, window, caption, presses):
        """With a modal dialog open over window: presses each named button of window, then closes
        window as its title bar would, and checks that none of it has any effect. The same windows
        stay mapped, no dialog opens or goes, and the result label keeps its caption."""
        before = sorted(self.p.mapped_windows())
        check(len(before) == 2, f"expected a window and a dialog, found {before}")
        behind = [wid for wid, title in before if title == window.name]
        check(len(behind) == 1, f"no window {window.name!r} among {before}")

        def unchanged():
            now = sorted(self.p.mapped_windows())
            check(now == before, f"the windows went from {before} to {now}")
            label = self.p.label_text(window, "Result")
            check(label == caption, f"the result label changed to {label!r}")
            return True

        for name in presses:
            self.p.press(window, name)
            self.hold(f"a press on {name!r} behind the dialog", unchanged)
        self.p.close_window(behind[0])
        self.hold(f"closing {window.name!r} behind the dialog", unchanged)

    def hold(self, what, probe):
        """Checks that probe() holds, and goes on holding for HOLD seconds."""
        deadline = time.monotonic() + HOLD
        while True:
            self.p.expect_alive()
            try:
                probe()
            except harness.Failure as failure:
                raise harness.Failure(f"{what}: {failure}") from None
            if time.monotonic() >= deadline:
                return
            time.sleep(harness.POLL)

    def convert(self, window, typed, button, caption):
        self.p.type_into(self.p.find(window, self.p.pyatspi.ROLE_TEXT, "Hour"), typed)
        self.p.press(window, button)
        self.p.expect_label(window, "Result", caption)


def full_scenario(p, config):
    """From the start through every window to the exit confirmation."""
    scenario = Scenario(p, config)
    form = scenario.name_form()
    name_box = p.find(form, p.pyatspi.ROLE_TEXT, "Name")

    # The three tools.
    p.press(form, "How many Letters ?")
    p.expect_label(form, "Result", "Your name Consists 32 Letters")
    p.type_into(name_box, "red fox")
    p.press(form, "Your name but Backwards")
    p.expect_label(form, "Result", "The name red fox is spelled Xof Der when wrote backwards")
    p.press(form, "Highlight the Textbox")
    p.wait("the whole name selected", lambda: name_box.queryText().getNSelections() == 1
           and tuple(name_box.queryText().getSelection(0)) == (0, 7))
    p.wait("the focus in the name box", lambda: p.focused(name_box))
    p.expect_only_window("Welcome")

    # Three wrong answers: another year, the answer with a space after it, and Cancel.
    try_again = scenario.three_wrong_answers(form, ["1991", scenario.answer + " ", None])

    # Back to a fresh name form, whatever it showed before.
    p.press(try_again, "Restart")
    form = scenario.name_form()

    # A dialog closed from its title bar is a wrong answer; the second ask still opens the way.
    p.press(form, "Next::>>")
    seen = set()
    _, wid, _ = scenario.ask(seen)
    p.close_window(wid)
    scenario.answer_with(seen, scenario.answer)
    window = p.window("Welcome ")
    p.expect_only_window("Welcome ")
    p.expect_label(window, "Result", FIRST_RESULT)

    scenario.convert(window, "5", "Canada to India",
                     "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India")
    scenario.convert(window, "9 pm", "India to UK",
                     "If it is 9 in India then it will be 3.7 in London")
    last = "If it is 23 in Canada then it will be 28 in London"
    scenario.convert(window, "23", "Canada to UK", last)

    # Beyond single precision: the report names the error, the label keeps its caption and the
    # program goes on.
    p.type_into(p.find(window, p.pyatspi.ROLE_TEXT, "Hour"), "1" + "0" * 39)
    p.press(window, "Canada to India")
    dialog, _ = scenario.message("Overflow", "time", ["OK"])
    p.expect_label(window, "Result", last)
    p.press(dialog, "OK")
    p.expect_only_window("Welcome ")
    p.expect_label(window, "Result", last)

    # Exit, No: nothing changes. Exit, Yes: the program ends.
    p.press(window, "Exit :")
    dialog, _ = scenario.message("Are you sure, you want to Exit", "::Exit", ["No", "Yes"])
    p.press(dialog, "No")
    p.expect_only_window("Welcome ")
    p.expect_label(window, "Result", last)
    p.press(window, "Exit :")
    dialog, _ = scenario.message("Are you sure, you want to Exit", "::Exit", ["No", "Yes"])
    p.press(dialog, "Yes")
    p.expect_exit(0)


def close_name_form(p, config):
    scenario = Scenario(p, config)
    scenario.name_form()
    p.close_window(p.expect_only_window("Welcome"))
    p.expect_exit(0)


def close_try_again(p, config):
    scenario = Scenario(p, config)
    scenario.three_wrong_answers(scenario.name_form(), [None, None, None])
    p.close_window(p.expect_only_window("Try again"))
    p.expect_exit(0)


def close_conversion(p, config):
    scenario = Scenario(p, config)
    scenario.right_answer(scenario.name_form(), [])
    p.close_window(p.expect_only_window("Welcome "))
    p.expect_exit(0)


def behind_answer_dialog(p, config):
    """Behind each answer dialog and the wrong-answer dialog the name form takes no press; the gate
    goes on as if nothing had been pressed."""
    scenario = Scenario(p, config)
    form = scenario.name_form()
    presses = ["How many Letters ?", "Your name but Backwards", "Next::>>"]
    p.press(form, "Next::>>")
    seen = set()
    for _ in range(3):
        dialog, _, _ = scenario.ask(seen)
        scenario.nothing_behind(form, "", presses)
        p.press(dialog, "Cancel")
    dialog, _ = p.dialog(exclude=seen)
    scenario.message("::Wrong Password::Keep trying", dialog.name, ["OK"])
    scenario.nothing_behind(form, "", presses)
    p.press(dialog, "OK")
    p.expect_only_window("Try again")

    p.press(p.window("Try again"), "Restart")
    form = scenario.name_form()
    p.press(form, "Next::>>")
    seen = set()
    _, _, entry = scenario.ask(seen)
    scenario.nothing_behind(form, "", presses)
    p.type_into(entry, scenario.answer)
    p.press(p.dialog()[0], "OK")
    p.expect_only_window("Welcome ")


def behind_exit_dialog(p, config):
    """Behind the exit dialog the conversion window takes no press; No then leaves it as it was,
    and its buttons work again."""
    scenario = Scenario(p, config)
    window = scenario.right_answer(scenario.name_form(), [])
    p.type_into(p.find(window, p.pyatspi.ROLE_TEXT, "Hour"), "5")
    p.press(window, "Exit :")
    dialog, _ = scenario.message("Are you sure, you want to Exit", "::Exit", ["No", "Yes"])
    scenario.nothing_behind(window, FIRST_RESULT, ["Canada to India", "UK to Canada", "Exit :"])
    p.press(dialog, "No")
    p.expect_only_window("Welcome ")
    p.expect_label(window, "Result", FIRST_RESULT)
    scenario.convert(window, "5", "Canada to India",
                     "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India")


def behind_error_report(p, config):
    """Behind an error report the conversion window takes no press, not even the one that would
    raise the same error again."""
    scenario = Scenario(p, config)
    window = scenario.right_answer(scenario.name_form(), [])
    p.type_into(p.find(window, p.pyatspi.ROLE_TEXT, "Hour"), "1" + "0" * 39)
    p.press(window, "Canada to India")
    dialog, _ = scenario.message("Overflow", "time", ["OK"])
    scenario.nothing_behind(window, FIRST_RESULT, ["Canada to India", "Exit :"])
    p.press(dialog, "OK")
    p.expect_only_window("Welcome ")
    p.expect_label(window, "Result", FIRST_RESULT)
    scenario.convert(window, "5", "Canada to India",
                     "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India")


def screen_reader(p, config):
    """With Orca running, every result is spoken in full as it comes, also the same result
    again, whether the button is pressed over the accessibility bus or from the keyboard; the
    error report is spoken too."""
    scenario = Scenario(p, config)
    form = scenario.name_form()
    orca = ScreenReader(p)
    orca.expect_said("Welcome", "as it finds the name form")

    def focus(window, name):
        button = p.button(window, name)
        orca.mark()
        p.act(button, "SetFocus")
        p.wait(f"the focus on {name!r}", lambda: p.focused(button))
        orca.expect_said(name, "as the button takes focus")

    def hear(window, press, caption):
        orca.mark()
        press()
        p.expect_label(window, "Result", caption)
        orca.expect_said(caption, "as the result shows")

    # Orca follows the focus; the results come with the focus where it is.
    focus(form, "How many Letters ?")
    letters = "Your name Consists 32 Letters"
    hear(form, lambda: p.press(form, "How many Letters ?"), letters)
    hear(form, lambda: p.press(form, "How many Letters ?"), letters)
    p.type_into(p.find(form, p.pyatspi.ROLE_TEXT, "Name"), "red fox")
    hear(form, lambda: p.press(form, "Your name but Backwards"),
         "The name red fox is spelled Xof Der when wrote backwards")

    window = scenario.right_answer(form, ["1991"])
    hour = p.find(window, p.pyatspi.ROLE_TEXT, "Hour")
    p.type_into(hour, "5")
    india = "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India"
    hear(window, lambda: p.press(window, "Canada to India"), india)
    hear(window, lambda: p.press(window, "Canada to India"), india)

    # From the keyboard: Space presses the focused button.
    p.type_into(hour, "9 pm")
    focus(window, "India to UK")
    hear(window, lambda: p.key("space"), "If it is 9 in India then it will be 3.7 in London")
    hear(window, lambda: p.key("space"), "If it is 9 in India then it will be 3.7 in London")

    orca.mark()
    p.type_into(hour, "1" + "0" * 39)
    p.press(window, "Canada to India")
    dialog, _ = scenario.message("Overflow", "time", ["OK"])
    orca.expect_said("Overflow", "as the error report shows")
    p.press(dialog, "OK")
    p.expect_only_window("Welcome ")

    p.press(window, "Exit :")
    dialog, _ = scenario.message("Are you sure, you want to Exit", "::Exit", ["No", "Yes"])
    p.press(dialog, "Yes")
    p.expect_exit(0)
    orca.mark()
    print("Orca said:\n" + "\n".join(orca.utterances(orca.lines)))


def wayland(p, config):
    """The program as a native Wayland client: from the name form through the answer gate to a
    conversion, and Exit, Yes."""
    scenario = Scenario(p, config)
    form = scenario.name_form()
    p.expect_native()
    window = scenario.right_answer(form, ["1991"])
    scenario.convert(window, "5", "Canada to India",
                     "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India")
    p.press(window, "Exit :")
    dialog, _ = scenario.message("Are you sure, you want to Exit", "::Exit", ["No", "Yes"])
    p.press(dialog, "Yes")
    p.expect_exit(0)


SCENARIOS = {
    "full": full_scenario,
    "close_name_form": close_name_form,
    "close_try_again": close_try_again,
    "close_conversion": close_conversion,
    "behind_answer_dialog": behind_answer_dialog,
    "behind_exit_dialog": behind_exit_dialog,
    "behind_error_report": behind_error_report,
    "screen_reader": screen_reader,
    "wayland": wayland,
}

# The scenarios whose program does not run on X11.
PROGRAM_CLASSES = {
    "wayland": harness.WaylandProgram,
}


def inner(args):
    config = program_config(args)
    return harness.run(lambda program: SCENARIOS[args.scenario](program, config), args.program,
                       PROGRAM_CLASSES.get(args.scenario))


def missing_for(scenario):
    """The packages the scenario needs that this machine lacks."""
    needs = [
        ("xvfb", shutil.which("Xvfb")),
        ("dbus-bin", shutil.which("dbus-run-session")),
        ("at-spi2-core", os.path.exists("/usr/libexec/at-spi-bus-launcher")),
        ("python3-xlib", importlib.util.find_spec("Xlib")),
        ("python3-pyatspi", importlib.util.find_spec("pyatspi")),
    ]
    if scenario == "screen_reader":
        needs.append(("orca", shutil.which("orca")))
    if scenario == "wayland":
        needs.append(("weston", shutil.which("weston")))
        needs.append(("qt6-wayland", glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland*")))
    return [package for package, found in needs if not found]


def outer(args):
    """Runs the scenario under dbus-run-session in a process group of its own, bounded in time."""
    code = needs.missing_exit_code(missing_for(args.scenario))
    if code is not None:
        return code
    code = private_session.run_again("time-e2e-runtime-", SCENARIO_LIMIT)
    if code is None:
        print(f"FAILED: the scenario did not finish within {SCENARIO_LIMIT} s", file=sys.stderr)
        return 1
    return code


def add_program_arguments(parser):
    """The program and the build's settings, as CMake gives them to the program."""
    parser.add_argument("--program", required=True)
    parser.add_argument("--answer", required=True, help="the answer that opens the hour window")
    parser.add_argument("--credit-lead", required=True, help="first line of the credit")
    parser.add_argument("--credit-author", required=True, help="second line of the credit")


def program_config(args):
    return {"expectedAnswer": args.answer, "creditLead": args.credit_lead,
            "creditAuthor": args.credit_author}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_program_arguments(parser)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    args = parser.parse_args()
    if private_session.inside():
        return inner(args)
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())
