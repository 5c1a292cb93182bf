#!/usr/bin/python3
"""Runs a widget test program of the web build in headless Chromium, for CTest:
run_chromium.py PROGRAM.js [ARGUMENTS...]. Its output is this process's, its exit code too.

The program runs in real time on a page of its own (test.html) served from 127.0.0.1, with the
viewport pinned to 1280 x 800. Of the environment, QT_SCALE_FACTOR and the TIME_* variables reach
the program (QT_QPA_PLATFORM would name a platform a page does not have)."""

import json
import os
import shutil
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser

TIMEOUT = float(os.environ.get("TIME_WEB_TEST_TIMEOUT", "110"))


def main():
    program = os.path.abspath(sys.argv[1])
    folder, name = os.path.split(program[:-len(".js")] if program.endswith(".js") else program)
    env = {k: v for k, v in os.environ.items() if k == "QT_SCALE_FACTOR" or k.startswith("TIME_")}
    env.pop("TIME_WEB_TEST_TIMEOUT", None)
    # A folder of its own: the page beside the program, nothing else served. The server sends
    # only files whose real place is in the folder: links to the same files, or copies.
    root = tempfile.mkdtemp(prefix="time-web-test-")
    try:
        for part in (name + ".js", name + ".wasm"):
            try:
                os.link(os.path.join(folder, part), os.path.join(root, part))
            except OSError:
                shutil.copy(os.path.join(folder, part), root)
        shutil.copy(os.path.join(browser.HERE, "test.html"), root)
        query = urllib.parse.urlencode({"program": name, "args": json.dumps(sys.argv[2:]),
                                        "env": json.dumps(env)})
        # The test programs and their page are built for the tests, not for the page's policy.
        with browser.serve(root, policy=False) as address, browser.chromium() as driver:
            # A test runs long stretches without giving the page back: its output waits till then.
            driver.set_script_timeout(TIMEOUT)
            driver.get(f"{address}/test.html?{query}")
            shown, deadline = 0, time.monotonic() + TIMEOUT
            while True:
                output, code = driver.execute_script("return [testOutput, testExit]")
                for line in output[shown:]:
                    print(line, flush=True)
                shown = len(output)
                if code is not None:
                    return code
                if time.monotonic() > deadline:
                    print(f"run_chromium: {name} did not end within {TIMEOUT:.0f} s", flush=True)
                    return 1
                time.sleep(0.2)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
