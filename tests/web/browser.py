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
def serve(folder, port=0, policy=True):
    """Serves folder on 127.0.0.1 at port (0: a free one); yields the base address. policy=False
    sends no script policy."""
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), folder, str(port)]
                              + ([] if policy else ["--no-policy"]),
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
def chromium(width=1280, height=800, cache=True, profile=None, headless=True, extra=()):
    """A Chromium with its viewport pinned to width x height CSS pixels at a scale of 1 (a
    --window-size screenshot would be stretched). cache=False turns its HTTP cache off. A fresh
    profile each time, or the folder profile, which is kept (a browser started again on it);
    headless=False shows its window on $DISPLAY; extra: more command-line switches."""
    keep = profile is not None
    if not keep:
        profile = tempfile.mkdtemp(prefix="time-web-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    arguments = ["--headless"] if headless else []
    arguments += ["--disable-gpu", "--enable-unsafe-swiftshader", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-default-apps", "--mute-audio",
                 "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        # Chromium's sandbox refuses to run as root; as any other user it stays on.
        arguments.append("--no-sandbox")
    for argument in arguments + list(extra):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        driver.pinned_viewport = {"width": width, "height": height, "deviceScaleFactor": 1,
                                  "mobile": False}
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", driver.pinned_viewport)
        if not cache:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        yield driver
    finally:
        if not getattr(driver, "killed", False):
            driver.quit()
        if not keep:
            shutil.rmtree(profile, ignore_errors=True)


def new_tab(driver):
    """Opens a tab in the same browser and switches to it, with the same viewport (CDP's settings
    hold for one tab)."""
    driver.switch_to.new_window("tab")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", driver.pinned_viewport)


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
