#!/usr/bin/python3
"""A long run of the real program, driven over AT-SPI as a screen reader drives it.

    soak_atspi.py --program build/time --answer A --credit-lead L --credit-author W
                  [--cycles 1000] [--conversions 10000] [--warm-cycles 100] [--warm-conversions 1000]

--answer and the credit lines are the build's settings, as for tests/e2e/time_e2e.py.

Try-again cycles (Next::>>, three wrong answers, OK, Restart), then the right answer and
conversions; after each warm-up it prints how much the program's resident memory (VmRSS) grew per
cycle and per 100 conversions. It runs on a private X server and accessibility bus, like the
end-to-end scenarios (tests/e2e), and takes about three seconds a cycle. bench/soak/soak.cpp runs
the same cycles in-process, far faster.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))

import harness
import private_session  # from tests/support, which harness puts on the path
import time_e2e

CONVERSIONS = ["Canada to India", "India to Canada", "India to UK", "UK to India",
               "Canada to UK", "UK to Canada"]


def resident_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise harness.Failure("no VmRSS for the program")


def soak(p, config, args):
    scenario = time_e2e.Scenario(p, config)
    pid = p.process.pid

    def cycles(count):
        for _ in range(count):
            form = p.window("Welcome")
            try_again = scenario.three_wrong_answers(form, ["1991", "x", None])
            p.press(try_again, "Restart")
            p.expect_only_window("Welcome")

    def report(what, count, per, before, after):
        print(f"{what:<12} {count:6d}: resident {after - before:+8d} KiB "
              f"({(after - before) * per / count:+7.2f} KiB per {per})", flush=True)

    start = resident_kib(pid)
    cycles(args.warm_cycles)
    warm = resident_kib(pid)
    report("warm-up", args.warm_cycles, 1, start, warm)
    cycles(args.cycles)
    report("cycles", args.cycles, 1, warm, resident_kib(pid))

    window = scenario.right_answer(p.window("Welcome"), [])
    p.type_into(p.find(window, p.pyatspi.ROLE_TEXT, "Hour"), "7.5")
    buttons = [p.button(window, name) for name in CONVERSIONS]

    def conversions(count):
        # The press action is an animated click that lands 100 ms later; a second press of the
        # same button before then would be lost, so the six buttons take turns.
        for i in range(count):
            buttons[i % len(buttons)].queryAction().doAction(0)
            time.sleep(0.12 / len(buttons))

    conversions(args.warm_conversions)
    time.sleep(harness.SETTLE)
    converted = resident_kib(pid)
    conversions(args.conversions)
    time.sleep(harness.SETTLE)
    report("conversions", args.conversions, 100, converted, resident_kib(pid))
    print(f"resident at the end: {resident_kib(pid) / 1024:.1f} MiB", flush=True)


def outer():
    """Runs the soak under dbus-run-session with a runtime directory of its own, as the
    end-to-end scenarios run, and ends what is left of its process group afterwards."""
    return private_session.run_again("time-soak-runtime-")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    time_e2e.add_program_arguments(parser)
    parser.add_argument("--cycles", type=int, default=1000)
    parser.add_argument("--conversions", type=int, default=10000)
    parser.add_argument("--warm-cycles", type=int, default=100)
    parser.add_argument("--warm-conversions", type=int, default=1000)
    args = parser.parse_args()
    if not private_session.inside():
        return outer()
    config = time_e2e.program_config(args)
    return harness.run(lambda program: soak(program, config, args), args.program)


if __name__ == "__main__":
    sys.exit(main())
