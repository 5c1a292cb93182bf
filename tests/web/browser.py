"""The page's three engines, driven through Selenium's API, and a static server for the page.
Shared by the web build's tests and bench/web.

  start(engine, ...)   Chromium, Firefox or WebKitGTK by name (ENGINES), with its viewport pinned
  chromium(...)        Debian's Chromium, headless, through chromium-driver
  firefox(...)         Debian's Firefox ESR on a private Xvfb, through its own Marionette protocol
                       (Debian packages no geckodriver), with a WebDriver BiDi connection beside it
  webkit(...)          Debian's WebKitGTK (its MiniBrowser) through WebKitWebDriver, on a private Xvfb

What only the DevTools protocol or BiDi can do goes through preload(), grab() and new_tab(),
which each engine does its own way."""

import base64
import contextlib
import functools
import glob
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.webkitgtk.service import Service as WebKitService

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import marionette
import png
import serve as page_server
import xvfb

CHROMIUM = "/usr/lib/chromium/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FIREFOX = "/usr/lib/firefox-esr/firefox-esr"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = (glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser") or ["MiniBrowser"])[0]
ENGINES = ("chromium", "firefox", "webkit")


# The scripts that WebKit runs before the page's own: WebDriver gives WebKit no way to run one
# there, so the page's server puts one into time.html (serve(..., preloads=True)), and serves a
# sw.js that keeps it too.
PRELOAD_PATH = "/test-preload.js"
_preloads = []
# Set once a service worker was told the preloads' hash: from then on it serves them itself.
_preloads_kept = threading.Event()


def _integrity(data):
    return b"sha256-" + base64.b64encode(hashlib.sha256(data).digest())


class _Preloading(page_server.Handler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == PRELOAD_PATH:
            return self._send(self._preload(), "text/javascript")
        if path == "/time.html":
            return self._send(self._page(), "text/html; charset=utf-8")
        if path == "/sw.js":
            return self._send(self._worker(), "text/javascript")
        return super().do_GET()

    def _preload(self):
        return ";\n".join(_preloads).encode()

    def _built(self, name):
        with open(self.translate_path("/" + name), "rb") as f:
            return f.read()

    def _page(self):
        tag = f'<head>\n<script src="{PRELOAD_PATH}"></script>'.encode()
        return self._built("time.html").replace(b"<head>", tag, 1)

    def _worker(self):
        # The service worker checks each file it keeps against the hash the build wrote into it,
        # and rightly refuses the time.html above. Where time.html is the build's, this copy names
        # the hash of the bytes served for it here instead, and keeps the preloads as a file of
        # the build too, so that they run offline. Every other file keeps the build's hash, and
        # the check is the same.
        worker = self._built("sw.js")
        named = re.findall(rb'"time\.html": "(sha256-[^"]*)"', worker)
        files = b"const FILES = {\n"
        if len(named) != 1 or worker.count(files) != 1:
            raise RuntimeError("sw.js lists its files in a form this server does not know")
        if named[0] == _integrity(self._built("time.html")):
            worker = worker.replace(named[0], _integrity(self._page()), 1)
        preload = f'  "{PRELOAD_PATH[1:]}": "'.encode() + _integrity(self._preload()) + b'",\n'
        worker = worker.replace(files, files + preload)
        _preloads_kept.set()
        return worker

    def _send(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serving(server):
    """Runs an HTTP server of this process on a thread of its own; yields its base address."""
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()


@contextlib.contextmanager
def serve(folder, port=0, policy=True, preloads=False):
    """Serves folder on 127.0.0.1 at port (0: a free one); yields the base address. policy=False
    sends no script policy. preloads: the page takes the scripts given to preload() for WebKit
    (the server in this process then)."""
    if preloads:
        handler = functools.partial(
            type("Handler", (_Preloading,), {"policy": page_server.POLICY if policy else None}),
            directory=folder)
        with page_server.Server(("127.0.0.1", port), handler) as server, serving(server) as address:
            yield address
        return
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
    driver.engine = "chromium"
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


# A Firefox that starts as a test's browser should: nothing of its own on the network, no first
# run pages, and the clipboard readable by the page without asking.
FIREFOX_PREFS = {
    "marionette.port": 0,  # a free port, written to the profile's MarionetteActivePort
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "services.settings.server": "http://127.0.0.1:1/",
    "dom.events.testing.asyncClipboard": True,
}


def _wait_for_file(path, process, what, timeout=60):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path) or not os.path.getsize(path):
        if process.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not start")
        time.sleep(0.05)


@contextlib.contextmanager
def firefox(width=1280, height=800, cache=True, profile=None, headless=True, prefs=None,
            scale=1, env=None):
    """Debian's Firefox ESR with its viewport pinned to width x height CSS pixels at a device
    pixel ratio of scale, over Marionette, with its BiDi connection as driver.bidi. Its window is
    on a private Xvfb of its own (Firefox's headless mode finds no GL driver for WebGL, which the
    page needs), or with headless=False on $DISPLAY. A fresh profile each time, or the folder
    profile, which is kept; prefs: more of Firefox's preferences, env: more of its environment.
    cache=False bypasses its HTTP cache."""
    keep = profile is not None
    if not keep:
        profile = tempfile.mkdtemp(prefix="time-web-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in {**FIREFOX_PREFS, **(prefs or {})}.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    port_file = os.path.join(profile, "MarionetteActivePort")
    if os.path.exists(port_file):
        os.remove(port_file)
    log = tempfile.TemporaryFile()
    command = [FIREFOX, "--marionette", "--remote-debugging-port=0", "--no-remote",
               "--profile", profile, "about:blank"]
    server = xvfb.XServer(screen=f"{width + 400}x{height + 400}x24") if headless else None
    env = {**os.environ, **({"DISPLAY": server.display} if server else {}), **(env or {})}
    env.pop("WAYLAND_DISPLAY", None)
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True, env=env)
    driver = connection = None
    try:
        _wait_for_file(port_file, process, "Firefox's Marionette")
        with open(port_file) as f:
            connection = marionette.Connection(int(f.read()))
        options = webdriver.FirefoxOptions()
        options.set_capability("webSocketUrl", True)
        options.set_capability("unhandledPromptBehavior", "ignore")
        driver = webdriver.Remote(command_executor=connection, options=options)
        driver.engine = "firefox"
        driver.process = process
        driver.bidi = marionette.Bidi(driver.caps["webSocketUrl"])
        driver.pinned_viewport = {"viewport": {"width": width, "height": height},
                                  "devicePixelRatio": scale}
        _firefox_viewport(driver)
        if not cache:
            driver.bidi.call("network.setCacheBehavior", {"cacheBehavior": "bypass"})
        yield driver
    except Exception:
        log.seek(0)
        sys.stderr.write(log.read().decode(errors="replace")[-3000:])
        raise
    finally:
        if driver is not None and not getattr(driver, "killed", False):
            with contextlib.suppress(Exception):
                driver.bidi.close()
            with contextlib.suppress(Exception):
                connection.marionette.call("Marionette:Quit", {"flags": ["eForceQuit"]})
        if connection is not None:
            connection.close()
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        log.close()
        if server:
            server.stop()
        if not keep:
            shutil.rmtree(profile, ignore_errors=True)


def _firefox_viewport(driver):
    driver.bidi.call("browsingContext.setViewport",
                     {"context": driver.current_window_handle, **driver.pinned_viewport})


class _WebKitOptions(webdriver.WebKitGTKOptions):
    # WebKitWebDriver refuses a session that asks for Selenium 4.8's "platform" and "version".
    def to_capabilities(self):
        capabilities = super().to_capabilities()
        capabilities.pop("platform", None)
        capabilities.pop("version", None)
        return capabilities


@contextlib.contextmanager
def webkit(width=1280, height=800, headless=True, extra=(), **_):
    """Debian's WebKitGTK (MiniBrowser in automation mode) through WebKitWebDriver, its window on
    a private Xvfb (or with headless=False on $DISPLAY), the viewport sized to width x height CSS
    pixels at a device pixel ratio of 1. A fresh profile each time (MiniBrowser's automation
    sessions keep none); extra: more of MiniBrowser's options (its settings, --enable-webgl=false).
    Its scripts before the page's come from the page's server: serve(..., preloads=True)."""
    server = xvfb.XServer(screen=f"{width + 400}x{height + 400}x24") if headless else None
    driver = None
    try:
        env = dict(os.environ, **({"DISPLAY": server.display} if server else {}))
        env.pop("WAYLAND_DISPLAY", None)
        service = WebKitService(WEBKIT_DRIVER, env=env)
        options = _WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        for argument in extra:
            options.add_argument(argument)
        service.start()
        driver = webdriver.Remote(command_executor=service.service_url, options=options)
        driver.service = service
        driver.engine = "webkit"
        driver.pinned_viewport = (width, height)
        del _preloads[:]
        _preloads_kept.clear()
        _webkit_viewport(driver)
        yield driver
    finally:
        if driver is not None and not getattr(driver, "killed", False):
            with contextlib.suppress(Exception):
                driver.quit()
        if driver is not None:
            driver.service.stop()
        if server:
            server.stop()


def _webkit_viewport(driver):
    """The window's size such that its viewport is the one pinned (the window's own parts
    around it differ by theme). The page hears of a new size a moment after the window has it,
    later on a busy machine: each size is read once it has settled."""
    width, height = driver.pinned_viewport

    def settled_inner():
        inner = driver.execute_script("return [innerWidth, innerHeight]")
        deadline = time.monotonic() + 5
        steady_since = time.monotonic()
        while inner != [width, height] and time.monotonic() < deadline:
            time.sleep(0.05)
            now = driver.execute_script("return [innerWidth, innerHeight]")
            if now != inner:
                inner, steady_since = now, time.monotonic()
            elif time.monotonic() - steady_since >= 0.3:
                break
        return inner

    for _ in range(3):
        driver.set_window_rect(0, 0, width, height)
        inner = settled_inner()
        if inner == [width, height]:
            return
        outer = driver.get_window_rect()
        driver.set_window_rect(0, 0, outer["width"] + width - inner[0],
                               outer["height"] + height - inner[1])
        inner = settled_inner()
        if inner == [width, height]:
            return
    raise RuntimeError(f"WebKit's viewport stays {inner}, not {[width, height]}")


def start(engine, **kwargs):
    """The browser of that engine (one of ENGINES), as chromium(), firefox() or webkit()."""
    return {"chromium": chromium, "firefox": firefox, "webkit": webkit}[engine](**kwargs)


def preload(driver, source):
    """Runs the script source in every page the browser opens from now on, before the page's own
    scripts. Once for each: Chromium's hold for the tab they were given in, the others' for the
    browser."""
    given = driver.__dict__.setdefault("preloaded", set())
    key = (driver.current_window_handle if driver.engine == "chromium" else None, source)
    if key in given:
        return
    given.add(key)
    if driver.engine == "chromium":
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
    elif driver.engine == "firefox":
        driver.bidi.call("script.addPreloadScript",
                         {"functionDeclaration": "() => {\n" + source + "\n}"})
    else:
        if _preloads_kept.is_set():
            raise RuntimeError("WebKit's service worker keeps the scripts given before: give "
                               "preload() every script before the page's first visit")
        _preloads.append(source)


def grab(driver, x, y, width, height):
    """The page's pixels in that rectangle of CSS pixels, as rows of (r, g, b) (device pixels: at
    a device pixel ratio of 2, twice as many each way)."""
    if driver.engine == "chromium":
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": False,
            "clip": {"x": x, "y": y, "width": width, "height": height, "scale": 1}})["data"]
    elif driver.engine == "firefox":
        shot = driver.bidi.call("browsingContext.captureScreenshot", {
            "context": driver.current_window_handle, "origin": "viewport",
            "clip": {"type": "box", "x": x, "y": y, "width": width, "height": height}})["data"]
    else:
        rows = png.pixel_rows(*png.decode(driver.get_screenshot_as_png()))
        return [row[int(x):int(x + width)] for row in rows[int(y):int(y + height)]]
    return png.pixel_rows(*png.decode(base64.b64decode(shot)))


def new_tab(driver):
    """Opens a tab in the same browser and switches to it, with the same viewport (CDP's and
    BiDi's settings hold for one tab). In WebKit a window: MiniBrowser keeps a new tab hidden
    (document.visibilityState "hidden"), where the page never draws."""
    driver.switch_to.new_window("window" if driver.engine == "webkit" else "tab")
    if driver.engine == "chromium":
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", driver.pinned_viewport)
    elif driver.engine == "firefox":
        _firefox_viewport(driver)
    else:
        _webkit_viewport(driver)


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

    root = driver.process.pid if driver.engine == "firefox" else driver.service.process.pid
    for pid in [root] + under(root):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    (driver.process if driver.engine == "firefox" else driver.service.process).wait()
    driver.killed = True
