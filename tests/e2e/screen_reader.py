"""The screen reader Orca on a scenario's own X server and accessibility bus, and what it says.

Orca runs with its default settings from a home of its own, without a speech server: it logs
every utterance as a "SPEECH OUTPUT" line of its debug output whether a synthesizer speaks it or
not, and that log is what the scenarios read.

Run as a program, this file starts Orca itself (its own command-line entry, with its arguments)
with three changes that the scenarios need:
- Orca refuses to start while another process of the user is named "orca", on any bus; scenarios
  run side by side, so this one neither checks for others nor takes that name itself;
- the debug output is written line by line, so that each utterance can be read as it comes;
- a signal ends Orca even while its main loop waits for events.
"""

import os
import re
import signal
import subprocess
import sys

import harness
from harness import Failure, check

ORCA = "/usr/bin/orca"
# How long Orca may take to start, and to speak after a step.
START = 30.0
SPEAK = harness.STEP

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?(\{[^{}]*\})?$")


class ScreenReader:
    """Orca, started on the program's X server once the program's window is active, as when a
    user turns the screen reader on: Orca then finds the window and its focus by itself. It
    ends with the program."""

    def __init__(self, program):
        self.program = program
        root = os.path.join(program.workdir, "orca")
        home = os.path.join(root, "home")
        config = os.path.join(home, ".config")
        # No speech server: one that Orca spawned would outlive the scenario.
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write("DisableAutoSpawn\n")
        self.debug_path = os.path.join(root, "debug.out")
        self.log = open(os.path.join(root, "orca.log"), "w+b")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   DISPLAY=program.xserver.display, LC_ALL="C.UTF-8")
        for name in ("LANGUAGE", "WAYLAND_DISPLAY", "SPEECHD_ADDRESS"):
            env.pop(name, None)
        check(os.path.exists(ORCA), f"{ORCA} is not installed (scripts/setup test installs orca)")
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--debug-file", self.debug_path],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        program.running.append(self)
        self.lines = []
        self._read_to = 0
        self.mark()
        self.wait("Orca to start", lambda: any("ORCA: Starting registry" in line
                                               for line in self._read()), START)

    def _read(self):
        """The new complete lines of the debug output."""
        try:
            with open(self.debug_path, "rb") as out:
                out.seek(self._read_to)
                data = out.read()
        except FileNotFoundError:
            return []
        complete = data[:data.rfind(b"\n") + 1]
        self._read_to += len(complete)
        new = complete.decode("utf-8", errors="replace").splitlines()
        self.lines.extend(new)
        return new

    def utterances(self, lines):
        found = []
        for line in lines:
            match = UTTERANCE.search(line)
            if match:
                found.append(match.group(1))
        return found

    def mark(self):
        """From here on, what Orca says counts as said after the mark."""
        self._read()
        self._mark = len(self.lines)

    def said(self):
        """Everything Orca said since the last mark."""
        self._read()
        return self.utterances(self.lines[self._mark:])

    def wait(self, what, probe, timeout):
        def alive_probe():
            if self.process.poll() is not None:
                raise harness.ProgramGone(f"Orca ended with code {self.process.returncode}: "
                                          + self.output()[-2000:])
            self.program.expect_alive()
            return probe()

        return harness.wait_for(what, alive_probe, timeout)

    def expect_said(self, words, what):
        """Waits until Orca has said the words in full, in one utterance since the mark."""
        try:
            return self.wait(f"Orca to say {words!r} {what}",
                             lambda: any(words in spoken for spoken in self.said()), SPEAK)
        except Failure as failure:
            raise Failure(f"{failure}; it said {self.said()}") from None

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", errors="replace")

    def stop(self):
        harness.stop_process(self.process)
        self.log.close()


def run_orca():
    """Orca's own entry point, with the changes the module docstring gives."""
    import builtins
    import importlib.machinery
    import importlib.util

    from gi.repository import GLib

    loader = importlib.machinery.SourceFileLoader("orca_command", ORCA)
    orca_spec = importlib.util.spec_from_loader("orca_command", loader)
    command = importlib.util.module_from_spec(orca_spec)
    loader.exec_module(command)
    command.otherOrcas = lambda: []
    command.setProcessName = lambda name: False
    # The entry point opens the debug file with the built-in open().
    command.open = lambda path, mode="r": builtins.open(path, mode, buffering=1,
                                                        encoding="utf-8")
    # Python runs a signal handler only when it runs again: wake the main loop for it.
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    signal.set_wakeup_fd(write_end)
    GLib.io_add_watch(read_end, GLib.IO_IN, lambda *_: bool(os.read(read_end, 64)) or True)
    sys.argv[0] = "orca"
    return command.main()


if __name__ == "__main__":
    sys.exit(run_orca())
