#!/usr/bin/python3
"""The page as an app, in Debian's headless Chromium (or Firefox ESR, WebKitGTK): how it loads, how
it fails, and how it is kept, installed and replaced.

  app.py --dist build-web/dist --shots FOLDER --source REPOSITORY [--only NAME ...]
         [--engine chromium|firefox|webkit]

progress takes Chromium (CDP's network conditions), and so do the failures of a browser that
lacks something (CDP's scripts, Chromium's switches); the server's failures and offline take any
of the three (in WebKit the scripts before the page's come from the page's server, and its service
worker keeps them for the time the server is stopped).

progress:    while the module downloads (the network throttled), the loading notice counts its
             bytes up to the module's size, then says that it compiles; the same whether the
             server sends time.wasm as it is or gzip-compressed (where Content-Length counts the
             compressed bytes).
failures:    what the page says when the program cannot start there: time.wasm, time.js or
             qtloader.js missing on the server, a server that stops in the middle of time.wasm,
             time.wasm torn or damaged, a browser without WebAssembly, one without WebGL; and
             "Try again" starting the program once the cause is gone.
offline:     visited once, the page is held by its service worker and Chromium finds it
             installable (Page.getInstallabilityErrors); then, with the server stopped, a new tab
             opens the name form and a conversion works.
update:      a later build served at the same address (a changed time.wasm and version), first
             half deployed (its sw.js and time.html there, its time.wasm half copied): the new
             service worker fails its install, leaves no cache, and the build before runs on;
             then whole: the next visit runs it, and only its files stay cached.

The results of the forms are read from the page's pixels as scenarios.py reads them (FOLDER, written
by web_label_shots).
"""

import argparse
import contextlib
import functools
import gzip
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import browser
import scenarios
import serve
from scenarios import Failure, wait_until

PRODUCT = "Zonavel for Velquari's"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Encoded(serve.Handler):
    """The page's server, with time.wasm sent as encoding says: "identity", or "gzip" to a
    client that accepts it."""
    encoding = "identity"

    def do_GET(self):
        path = self.translate_path(self.path)
        if not path.endswith(".wasm") or not os.path.exists(path):
            return super().do_GET()
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/wasm")
        if self.encoding == "gzip" and "gzip" in self.headers.get("Accept-Encoding", ""):
            body = gzip.compress(body, 6)
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        with contextlib.suppress(ConnectionError):  # a browser may close before the end
            self.wfile.write(body)


@contextlib.contextmanager
def serve_encoded(folder, encoding):
    handler = functools.partial(type("Handler", (Encoded,), {"encoding": encoding}),
                                directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server, \
            browser.serving(server) as address:
        yield address


def loading_texts(driver, address):
    """Opens the page and returns what its loading notice said until the program showed."""
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": scenarios.STATUS_WATCH})
    driver.get(address + "/time.html")
    page = scenarios.Page(driver, None)
    wait_until("the program's screen", lambda: page.shown("screen"), timeout=120)
    page.form_up()
    return driver.execute_script("return [loadingTexts, spokenTexts, countSpoken]")


DOWNLOADING = re.compile(r"Downloading… ([\d.]+) of ([\d.]+) MB \((\d+) %\)")


def progress(args):
    size = os.path.getsize(os.path.join(args.dist, "time.wasm"))
    for encoding in ("identity", "gzip"):
        with serve_encoded(args.dist, encoding) as address, browser.chromium() as driver:
            # About 3 s for the module as it is, 1 s compressed: many packets, a few texts a
            # percent.
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 5, "downloadThroughput": 4e6,
                "uploadThroughput": 4e6})
            texts, spoken, count_spoken = loading_texts(driver, address)
            counts = [DOWNLOADING.fullmatch(t) for t in texts]
            counts = [(float(m[1]), float(m[2]), int(m[3])) for m in counts if m]
            percents = [p for _, _, p in counts]
            problems = []
            if not counts:
                problems.append("no count of the bytes")
            elif {total for _, total, _ in counts} != {round(size / 1e6, 1)}:
                problems.append(f"totals {sorted({t for _, t, _ in counts})}, not the module's "
                                f"{size / 1e6:.1f} MB")
            elif percents != sorted(percents) or len(set(percents)) < 10 or percents[-1] != 100:
                problems.append(f"the percentages run {percents}")
            last_count = max(i for i, t in enumerate(texts) if DOWNLOADING.fullmatch(t)) \
                if counts else -1
            if "Compiling…" not in texts[last_count + 1:]:
                problems.append("no word of compiling after the download")
            # A screen reader hears the start and the compiling, not each count.
            if spoken != ["Loading…", "Compiling…"] or count_spoken:
                problems.append(f"its live regions said {spoken}"
                                + (", the count among them" if count_spoken else ""))
            if problems:
                raise Failure(f"progress, time.wasm sent {encoding}: {'; '.join(problems)}; "
                              f"the notice said {texts}")
            print(f"app: progress, time.wasm sent {encoding}: {len(counts)} counts, "
                  f"{percents[0]} to 100 %, then {texts[-1]!r}; spoken: {spoken}")


class Missing:
    """A file missing on the server."""

    def __init__(self, name):
        self.name = name

    def apply(self, site):
        os.remove(os.path.join(site.folder, self.name))

    def mend(self, site):
        shutil.copy(os.path.join(site.dist, self.name), site.folder)


class Torn(Missing):
    """time.wasm on the server only half copied, or whole but damaged: its header's version
    changed, so that no browser compiles it (the compressed copies are gone from the site, as a
    server would send those instead)."""

    def __init__(self, damaged=False):
        super().__init__("time.wasm")
        self.damaged = damaged

    def apply(self, site):
        path = os.path.join(site.folder, self.name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        if self.damaged:
            data[4:8] = b"\xff" * 4  # the module's version
        else:
            del data[len(data) // 2:]
        with open(path, "wb") as f:
            f.write(data)


class Cut:
    """A server that stops in the middle of sending time.wasm."""

    def apply(self, site):
        site.handler.cut = True

    def mend(self, site):
        site.handler.cut = False


class Script:
    """A browser that lacks something, made so by a script run before the page's own."""

    def __init__(self, source):
        self.source = source

    def apply(self, site):
        self.id = site.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                              {"source": self.source})["identifier"]

    def mend(self, site):
        site.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": self.id})


class Switch:
    """A browser started with a switch that takes something away; not mended while it runs."""

    def __init__(self, switch):
        self.switches = [switch]

    def apply(self, site):
        pass

    mend = None


BLOCKED_WEBGL = """
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
  return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
};
"""
# What the page must say when the program cannot start: (row, its cause, words the page must
# show). Each cause that can go while the page is open goes, and "Try again" must then start the
# program.
FAILURES = [
    ("time.wasm missing", Missing("time.wasm"), "The server did not send time.wasm (404"),
    ("time.js missing", Missing("time.js"), "The server did not send time.js."),
    ("qtloader.js missing", Missing("qtloader.js"), "The server did not send qtloader.js."),
    ("server gone mid-download", Cut(), ("The download of time.wasm stopped at ",
                                         # WebKit: at times its stream of a download cut short
                                         # just ends, with no error, so the page sees a torn one.
                                         " MB of time.wasm instead of ")),
    ("time.wasm torn", Torn(), " MB of time.wasm instead of "),
    ("time.wasm damaged", Torn(damaged=True), "The server sent a damaged time.wasm"),
    ("no WebAssembly", Script("delete window.WebAssembly;"), "cannot run WebAssembly"),
    ("WebGL blocked", Script(BLOCKED_WEBGL), "offers no WebGL"),
    ("no WebGL", Switch("--disable-webgl"), "offers no WebGL"),
]


class Cutting(serve.Handler):
    """The page's server; while cut is set, it sends half of time.wasm and then hangs up."""
    cut = False

    def do_GET(self):
        path = self.translate_path(self.path)
        if not (self.cut and path.endswith(".wasm")):
            return super().do_GET()
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/wasm")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        with contextlib.suppress(ConnectionError):
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
        self.drop()


@contextlib.contextmanager
def failing_site(dist):
    """A copy of dist served at an address of its own: its folder, handler and dist, for causes
    to change."""
    folder = tempfile.mkdtemp(prefix="time-web-failing-")
    try:
        shutil.copytree(dist, folder, dirs_exist_ok=True)
        for copy in ("time.wasm.gz", "time.wasm.br"):
            os.remove(os.path.join(folder, copy))
        handler = type("Handler", (Cutting,), {})
        with http.server.ThreadingHTTPServer(
                ("127.0.0.1", 0), functools.partial(handler, directory=folder)) as server:
            thread = threading.Thread(target=server.serve_forever, daemon=True)
            thread.start()
            try:
                yield argparse.Namespace(folder=folder, handler=handler, dist=dist,
                                         address=f"http://127.0.0.1:{server.server_address[1]}")
            finally:
                server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def failures(args):
    """The page's notice for each cause. The server's causes come in every engine (WebKit reads
    and compiles time.wasm its own way); a browser that lacks something is made so through CDP or
    Chromium's switches, so those rows are Chromium's."""
    for row, cause, words in FAILURES:
        if args.engine != "chromium" and isinstance(cause, (Script, Switch)):
            continue
        switches = {"extra": cause.switches} if isinstance(cause, Switch) else {}
        with failing_site(args.dist) as site, browser.start(args.engine, **switches) as driver:
            site.driver = driver
            cause.apply(site)
            driver.get(site.address + "/time.html")
            page = scenarios.Page(driver, None)
            wait_until(f"{row}: the page's notice", lambda: page.shown("failed"), timeout=60)
            text = driver.find_element("id", "failed").text
            shown = [e for e in ("screen", "loading", "ended") if page.shown(e)]
            focused = driver.execute_script("return document.activeElement.id")
            if isinstance(words, tuple):
                words = words[0] if args.engine != "webkit" or words[0] in text else words[1]
            if f"{PRODUCT} could not be started." not in text or words not in text \
                    or "Try again" not in text or shown or focused != "try-again":
                raise Failure(f"{row}: the page reads {text!r} (and shows {shown}, the focus on "
                              f"{focused!r})")
            # A screen reader hears the failure as it shows: the notice is an alert.
            if not driver.execute_script("return !!document.getElementById('failed')"
                                         ".closest('[role=alert]')"):
                raise Failure(f"{row}: the page's notice is no alert")
            # The cause, between the notice's first line and its button (WebKit's driver gives
            # the notice's text on one line).
            said = text.split(f"{PRODUCT} could not be started.", 1)[1].rsplit("Try again", 1)[0]
            said = said.strip().rstrip(".")
            if cause.mend:
                cause.mend(site)
                driver.find_element("id", "try-again").click()
                wait_until(f"{row}: the program after Try again", lambda: page.shown("screen"),
                           timeout=120)
                page.form_up()
                said += ", and Try again started the program once that was mended"
            print(f"app: failures in {args.engine}, {row}: {said!r}")


def held(driver):
    """Waits until the service worker holds the page."""
    wait_until("the service worker to hold the page", lambda: driver.execute_script(
        "return !!navigator.serviceWorker.controller"), timeout=60)


def build_of(driver):
    return driver.execute_script("return document.documentElement.dataset.build")


def installable(driver):
    errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    if errors:
        raise Failure(f"Chromium finds the page not installable: {errors}")
    manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
    if manifest.get("errors"):
        raise Failure(f"the manifest has errors: {manifest['errors']}")
    print("app: installable: no installability errors, the manifest reads clean")


def later_build(args, folder):
    """Makes folder a later build of dist: time.wasm with a custom section more (a module the
    browser must fetch afresh) and the next version."""
    shutil.copytree(args.dist, folder, dirs_exist_ok=True)
    name = b"time-later-build"
    payload = bytes([len(name)]) + name + b"later"
    with open(os.path.join(folder, "time.wasm"), "ab") as f:
        f.write(b"\x00" + bytes([len(payload)]) + payload)
    # The compressed copies are the earlier build's: a server would send those instead.
    for copy in ("time.wasm.gz", "time.wasm.br"):
        with contextlib.suppress(FileNotFoundError):
            os.remove(os.path.join(folder, copy))
    with open(os.path.join(args.dist, "time.html")) as f:
        version = re.search(r'data-build="([^"]+)-[0-9a-f]+"', f.read())[1]
    parts = version.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    subprocess.run(["cmake", "-DTIME_WEB_DIST=" + folder, "-DTIME_VERSION=" + ".".join(parts),
                    "-DTIME_PRODUCT_NAME=" + PRODUCT,
                    "-P", os.path.join(args.source, "packaging", "web", "WebApp.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "time.html")) as f:
        return re.search(r'data-build="([^"]+)"', f.read())[1], \
            os.path.getsize(os.path.join(folder, "time.wasm"))


CACHED = """
return caches.keys().then(async (keys) => {
  const kept = [];
  for (const key of keys) {
    const wasm = await (await caches.open(key)).match("time.wasm");
    kept.push([key, wasm ? (await wasm.arrayBuffer()).byteLength : 0]);
  }
  return kept;
});
"""


# Asks the browser to look for a new service worker now, and waits for the one it found (there is
# one: sw.js on the server is another build's) to take over or to fail its install.
NEXT_WORKER = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then((registration) => {
  const settled = (worker) => {
    const check = () => {
      if (worker.state === "redundant" || worker.state === "activated")
        done(worker.state);
    };
    worker.addEventListener("statechange", check);
    check();
  };
  let found = false;
  registration.addEventListener("updatefound", () => {
    found = true;
    settled(registration.installing);
  });
  registration.update().catch((error) => found || done("update: " + error));
});
"""


def torn_deploy(args, driver, later, port, address, first):
    """A later build half deployed: its sw.js and time.html on the server, its time.wasm half
    copied. The new service worker fails its install and leaves no cache; the build before it
    runs on. Ends with the copy finished."""
    wasm = os.path.join(later, "time.wasm")
    with open(wasm, "rb") as f:
        whole = f.read()
    with open(wasm, "wb") as f:
        f.write(whole[:len(whole) // 2])
    try:
        with browser.serve(later, port, preloads=args.engine == "webkit"):
            browser.new_tab(driver)
            page = scenarios.Page(driver, args.shots)
            driver.get(address + "/time.html")
            wait_until("the program's screen", lambda: page.shown("screen"), timeout=120)
            driver.set_script_timeout(60)
            outcome = driver.execute_async_script(NEXT_WORKER)
            if outcome != "redundant":
                raise Failure(f"with time.wasm half copied, the new service worker ended {outcome}")
            page.form_up()
            page.click(scenarios.COUNT)
            page.expect_label("fresh_letters")
            if build_of(driver) != first:
                raise Failure(f"with time.wasm half copied, the page runs {build_of(driver)}")
            kept = driver.execute_script(CACHED)
            if [key.rsplit(" ", 1)[1] for key, _ in kept] != [first]:
                raise Failure(f"after the failed install the caches hold {kept}, not {first} alone")
    finally:
        with open(wasm, "wb") as f:
            f.write(whole)
    print(f"app: update: with its time.wasm half copied, the later build's service worker failed "
          f"its install and left no cache; {first} ran on")


def offline_and_update(args):
    port = free_port()
    later = tempfile.mkdtemp(prefix="time-web-later-")
    try:
        with browser.start(args.engine) as driver:
            page = scenarios.Page(driver, args.shots)
            with browser.serve(args.dist, port, preloads=args.engine == "webkit") as address:
                scenarios.open_page(page, address)
                held(driver)
                if args.engine == "chromium":  # the others offer no installing of a page
                    installable(driver)
                first = build_of(driver)
            # The server is gone: only the service worker can bring the page.
            browser.new_tab(driver)
            page = scenarios.Page(driver, args.shots)
            scenarios.open_page(page, address)
            with socket.socket() as s, contextlib.suppress(ConnectionRefusedError):
                s.connect(("127.0.0.1", port))
                raise Failure("the server still answers")
            try:
                scenarios.full(page, args.name)
            except Failure as failure:
                shot = scenarios.keep_failed_page(driver, args.shots, f"offline-{args.engine}")
                raise Failure(f"{failure} (the page as it stood: {shot})") from None
            print(f"app: offline in {args.engine}: a new tab without the server ran the name "
                  "form and the hour conversion")

            build, size = later_build(args, later)
            torn_deploy(args, driver, later, port, address, first)
            with browser.serve(later, port, preloads=args.engine == "webkit"):
                browser.new_tab(driver)
                driver.get(address + "/time.html")
                wait_until("the later build", lambda: build_of(driver) == build, timeout=60)
                page = scenarios.Page(driver, args.shots)
                wait_until("the program's screen", lambda: page.shown("screen"), timeout=120)
                page.form_up()
                page.click(scenarios.COUNT)
                page.expect_label("fresh_letters")
                kept = driver.execute_script(CACHED)
                if len(kept) != 1 or not kept[0][0].endswith(" " + build) or kept[0][1] != size:
                    raise Failure(f"after the update the caches hold {kept}, not {build} alone "
                                  f"with its time.wasm of {size} bytes")
            print(f"app: update in {args.engine}: {first} gave way to {build}, whose files "
                  "alone are kept")
    finally:
        shutil.rmtree(later, ignore_errors=True)


CHECKS = {"progress": progress, "failures": failures, "offline": offline_and_update}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--source", default=os.path.join(here, "..", ".."))
    parser.add_argument("--name", default="Alice")
    parser.add_argument("--only", nargs="*", choices=sorted(CHECKS), default=sorted(CHECKS))
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    args = parser.parse_args()
    failed = 0
    for name in args.only:
        try:
            CHECKS[name](args)
        except Failure as failure:
            print(f"app {name} in {args.engine}: FAIL: {failure}", file=sys.stderr)
            failed += 1
    print(f"app: {len(args.only) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
