"""Debian's Chromium, headless, driven through chromium-driver, and a static server for the page.
Shared by the web build's tests and bench/web."""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/lib/chromium/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
HERE = os.path.dirname(os.path.abspath(__file__))


@contextlib.contextmanager
def serve(folder):
    """Serves folder on 127.0.0.1 at a free port; yields the base address."""
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), folder, "0"],
                              stdout=subprocess.PIPE, text=True)
    try:
        page = server.stdout.readline().strip()
        if not page:
            raise RuntimeError("the page server did not start")
        yield page.rsplit("/", 1)[0]
    finally:
        server.terminate()
        server.wait(10)


@contextlib.contextmanager
def chromium(width=1280, height=800, cache=True, headless=True, arguments=()):
    """A fresh headless Chromium with its viewport pinned to width x height CSS pixels at a scale
    of 1 (a --window-size screenshot would be stretched). cache=False turns its HTTP cache off;
    headless=False shows its window on $DISPLAY; arguments are added to its command line."""
    profile = tempfile.mkdtemp(prefix="time-web-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    extra = list(arguments)
    arguments = ["--headless"] if headless else []
    arguments += extra + ["--disable-gpu", "--enable-unsafe-swiftshader", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-default-apps", "--mute-audio",
                 "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        # Chromium's sandbox refuses to run as root; as any other user it stays on.
        arguments.append("--no-sandbox")
    for argument in arguments:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1,
                                "mobile": False})
        if not cache:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        yield driver
    finally:
        if not getattr(driver, "killed", False):
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def kill(driver):
    """Ends the browser of a page that hangs, where quit() would wait for it: chromium-driver and
    every process under it, for good."""
    def under(pid):
        found = []
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            if parent == pid:
                found += [int(entry)] + under(int(entry))
        return found

    root = driver.service.process.pid
    for pid in [root] + under(root):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    driver.service.process.wait()
    driver.killed = True
