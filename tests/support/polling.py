"""Waiting for what a program shows: the one way the tests and scripts poll."""

import time


class Timeout(Exception):
    """Raised by poll_until when the wait is over; a caller may ask for its own kind."""


def poll_until(what, probe, timeout, *, interval=0.05, ready=bool, passing=(), error=Timeout,
               detail=None):
    """Calls probe() until ready(value) holds for what it gives, and returns that value.

    passing: exception types that count as "not yet" (an object read while it comes or goes); the
    last one is named when the wait times out. detail: a function whose text is added to the
    timeout's message (what was there instead). After timeout seconds, raises error with a message
    naming what."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if ready(value):
                return value
        except passing as caught:
            last = caught
        if time.monotonic() >= deadline:
            message = f"timed out after {timeout:.0f} s waiting for {what}"
            if last is not None:
                message += f" (last error: {last})"
            if detail is not None:
                message += f"; {detail()}"
            raise error(message)
        time.sleep(interval)
