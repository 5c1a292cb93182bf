"""A script that runs itself again on a session bus of its own: the end-to-end scenarios, the
Orca page test and the soak. The script calls run_again(), and does its work where inside() says
it is the run within."""

import os
import signal
import subprocess
import sys
import tempfile
import time

_INNER = "TIME_PRIVATE_SESSION"


def inside():
    """Whether this process is the run within its own session."""
    return os.environ.get(_INNER) == "1"


def run_again(prefix, limit=None):
    """Runs this script again, with its arguments, under dbus-run-session: with a runtime folder of
    its own (the accessibility bus puts its socket there, and runs side by side must not share
    one), none of this session's displays and buses, and in a process group of its own, which is
    ended afterwards. With a limit in seconds, its output goes to a file and is copied to ours at
    the end (a bus daemon that lingers must not hold up a pipe), and None is returned when it ran
    longer; without one, it writes straight to our output and is waited for. Returns its exit
    code."""
    runtime = tempfile.TemporaryDirectory(prefix=prefix)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime.name)
    env[_INNER] = "1"
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    command = ["dbus-run-session", "--", sys.executable, os.path.abspath(sys.argv[0]),
               *sys.argv[1:]]
    with runtime:
        if limit is None:
            child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                     start_new_session=True)
            try:
                return child.wait()
            finally:
                stop_group(child.pid)
        with tempfile.TemporaryFile() as log:
            child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
            try:
                code = child.wait(limit)
            except subprocess.TimeoutExpired:
                code = None
            finally:
                stop_group(child.pid)
            log.seek(0)
            sys.stdout.write(log.read().decode("utf-8", errors="replace"))
            return code


def stop_group(pgid):
    """Ends what is left of a process group: first politely, then for good."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            return
        time.sleep(0.2)
