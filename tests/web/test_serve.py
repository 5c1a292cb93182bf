#!/usr/bin/python3
"""The page's files as scripts/run-web serves them (tests/web/serve.py): time.wasm, time.js and
qtloader.js come compressed when the client accepts an encoding of which the build wrote a copy,
and decompress to the very bytes of the file; uncompressed otherwise; always with the file's own
type, and with the headers that keep a cache from serving a stale build. Files only, and only
those whose real place is in the folder: every other request gets an answer that gives nothing
away, every answer the page's script policy and "nosniff"; and no connection outlasts its time
limit, however slowly its client sends or reads. And the tests' server for WebKit
(browser.serve(..., preloads=True)): its sw.js names the hashes of what it serves, and a
time.html that is not the build's still fails the service worker's check.

    test_serve.py DIST
"""

import base64
import contextlib
import gzip
import hashlib
import http.client
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import types
import unittest
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import browser

DIST = pathlib.Path(sys.argv[1])
del sys.argv[1]
SERVE = pathlib.Path(__file__).with_name("serve.py")


def unbrotli(data):
    return subprocess.run(["brotli", "-d", "-c"], input=data, check=True, capture_output=True).stdout


DECODE = {"br": unbrotli, "gzip": gzip.decompress, None: lambda data: data}
TYPES = {"time.wasm": "application/wasm", "time.js": "text/javascript",
         "qtloader.js": "text/javascript"}


POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


def start_server(folder, *options):
    """serve.py on folder: (the process, its port)."""
    server = subprocess.Popen(["/usr/bin/python3", str(SERVE), str(folder), "0", *options],
                              stdout=subprocess.PIPE, text=True)
    address = server.stdout.readline().strip()
    return server, int(address.split(":")[2].split("/")[0])


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A copy of the build with what a folder on a real server may also hold: links out of it
        # and within it, a file outside it that must stay unseen.
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="time-web-serve-"))
        cls.folder = cls.scratch / "dist"
        shutil.copytree(DIST, cls.folder)
        outside = cls.scratch / "outside"
        outside.mkdir()
        (outside / "secret.txt").write_text("not to be served\n")
        (cls.folder / "secret.txt").symlink_to(outside / "secret.txt")
        (cls.folder / "elsewhere").symlink_to(outside)
        (cls.folder / "alias.js").symlink_to("time.js")
        cls.server, cls.port = start_server(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def get(self, path, headers, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.request(method, "/" + path, headers=headers)
            response = connection.getresponse()
            return response, response.read()
        finally:
            connection.close()

    # (Accept-Encoding, the encoding it must bring); None: no header sent.
    ROWS = [
        ("br, gzip", "br"),
        ("gzip, deflate, br", "br"),
        ("gzip", "gzip"),
        ("GZIP;q=0.5", "gzip"),
        ("br;q=0, gzip", "gzip"),
        ("br;q=0, gzip;q=0", None),
        ("deflate", None),
        ("identity", None),
        (None, None),
    ]

    def test_compressed_when_accepted_the_same_bytes_and_type(self):
        for name, kind in TYPES.items():
            original = (DIST / name).read_bytes()
            for accept, encoding in self.ROWS:
                with self.subTest(file=name, accept_encoding=accept):
                    response, body = self.get(name, {"Accept-Encoding": accept} if accept else {})
                    self.assertEqual(response.status, 200)
                    self.assertEqual(response.getheader("Content-Encoding"), encoding)
                    self.assertEqual(response.getheader("Content-Type"), kind)
                    self.assertEqual(int(response.getheader("Content-Length")), len(body))
                    self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                    self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                    if encoding:
                        self.assertLess(len(body), len(original) / 2, "compressed")
                    self.assertEqual(DECODE[encoding](body), original)

    def test_a_cached_copy_is_checked_by_its_tag(self):
        tags = {}
        for accept, encoding in [("br", "br"), ("gzip", "gzip"), (None, None)]:
            headers = {"Accept-Encoding": accept} if accept else {}
            with self.subTest(accept_encoding=accept):
                response, _ = self.get("time.wasm", headers)
                tag = response.getheader("ETag")
                self.assertTrue(tag)
                tags[encoding] = tag
                again, body = self.get("time.wasm", {**headers, "If-None-Match": tag})
                self.assertEqual(again.status, 304)
                self.assertEqual(body, b"")
                stale, body = self.get("time.wasm", {**headers, "If-None-Match": '"an-old-build"'})
                self.assertEqual(stale.status, 200)
                self.assertEqual(len(body), int(response.getheader("Content-Length")))
        self.assertEqual(len(set(tags.values())), 3, "each encoding has a tag of its own")

    def test_head_and_files_without_copies(self):
        response, body = self.get("time.wasm", {"Accept-Encoding": "gzip"}, method="HEAD")
        self.assertEqual((response.status, body), (200, b""))
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(int(response.getheader("Content-Length")),
                         (DIST / "time.wasm.gz").stat().st_size)
        response, body = self.get("time.html", {"Accept-Encoding": "br, gzip"})
        self.assertEqual(response.status, 200)
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertIsNone(response.getheader("Vary"))
        self.assertEqual(response.getheader("Cache-Control"), "no-cache")
        self.assertEqual(body, (DIST / "time.html").read_bytes())
        response, _ = self.get("no-such-file.wasm", {"Accept-Encoding": "gzip"})
        self.assertEqual(response.status, 404)

    # (request target, status, the body's file if it is one); every answer also carries the
    # policy and "nosniff", and none of them the outside file or a listing.
    REQUESTS = [
        ("/time.html", 200, "time.html"),
        ("/time.css", 200, "time.css"),
        ("/time.html?v=2", 200, "time.html"),
        ("/alias.js", 200, "time.js"),                      # a link within the folder
        ("/", 404, None),                                   # no listings
        ("/LICENSES/", 404, None),
        ("/LICENSES", 404, None),
        ("/secret.txt", 404, None),                         # a link out of the folder
        ("/elsewhere/secret.txt", 404, None),               # a folder linked from outside
        ("/elsewhere/", 404, None),
        ("/../outside/secret.txt", 404, None),              # traversal, plain and encoded
        ("/%2e%2e/outside/secret.txt", 404, None),
        ("/..%2foutside%2fsecret.txt", 404, None),
        ("/time.html%00", 400, None),                       # a name no file can have
        ("/%00", 400, None),
        ("/time.js%00.png", 400, None),
        ("/no-such-file", 404, None),
    ]

    def test_requests(self):
        for target, status, file in self.REQUESTS:
            for method in ("GET", "HEAD"):
                with self.subTest(target=target, method=method):
                    connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
                    try:
                        connection.request(method, target)
                        response = connection.getresponse()
                        body = response.read()
                    finally:
                        connection.close()
                    self.assertEqual(response.status, status)
                    self.assertEqual(response.getheader("X-Content-Type-Options"), "nosniff")
                    self.assertEqual(response.getheader("Content-Security-Policy"), POLICY)
                    if method == "GET" and file:
                        self.assertEqual(body, (DIST / file).read_bytes())
                    self.assertNotIn(b"not to be served", body)
                    self.assertNotIn(b"Directory listing", body)


class TimeLimit(unittest.TestCase):
    """A connection ends at the server's time limit (2 s here), whatever its client does."""
    LIMIT = 2

    @classmethod
    def setUpClass(cls):
        cls.server, cls.port = start_server(DIST, "--time-limit", str(cls.LIMIT))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

    def test_slow_clients_are_let_go(self):
        request = b"GET /time.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        size = (DIST / "time.wasm").stat().st_size
        # silent: connects and sends nothing; trickling: sends a header line a byte at a time,
        # never pausing long, for ever; not reading: asks for time.wasm and takes none of it.
        for client in ("silent", "trickling", "not reading"):
            with self.subTest(client=client), socket.create_connection(
                    ("127.0.0.1", self.port)) as s:
                # A small receive buffer, so that the server's writes to a client that does not
                # read soon block.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                start = time.monotonic()
                if client == "trickling":
                    s.sendall(request)
                    with contextlib.suppress(BrokenPipeError, ConnectionResetError):
                        while time.monotonic() - start < 5 * self.LIMIT:
                            s.sendall(b"X")
                            time.sleep(0.05)
                        self.fail("the server still takes the headers past its time limit")
                elif client == "not reading":
                    s.sendall(request + b"\r\n")
                    time.sleep(2 * self.LIMIT)
                # What is left comes at once: the server must have ended the connection.
                s.settimeout(5 * self.LIMIT)
                got = 0
                try:
                    while chunk := s.recv(1 << 20):
                        got += len(chunk)
                except ConnectionResetError:
                    pass
                except TimeoutError:
                    self.fail("the connection is still open")
                self.assertLess(got, size, "the whole module reached a client past the limit")


class WebKitPreloads(unittest.TestCase):
    """The page as the tests serve it to WebKit: time.html with the tag of the scripts before the
    page's, and a sw.js whose hashes are those of the bytes served, the preloads' among them."""

    def served(self, folder):
        driver = types.SimpleNamespace(engine="webkit")
        browser._preloads_kept.clear()
        del browser._preloads[:]
        browser.preload(driver, "window.preloaded = 1;")
        with browser.serve(str(folder), preloads=True) as address:
            got = {}
            for name in ("time.html", "test-preload.js", "sw.js"):
                with urllib.request.urlopen(f"{address}/{name}", timeout=30) as response:
                    got[name] = response.read()
        with self.assertRaises(RuntimeError):  # the worker keeps the preloads it was given
            browser.preload(driver, "window.later = 1;")
        return got, dict(re.findall(r'"([^"]+)": "(sha256-[^"]+)"', got["sw.js"].decode()))

    def test_hashes(self):
        built = dict(re.findall(r'"([^"]+)": "(sha256-[^"]+)"', (DIST / "sw.js").read_text()))
        with tempfile.TemporaryDirectory(prefix="time-web-preloads-") as scratch:
            changed = pathlib.Path(scratch) / "dist"
            shutil.copytree(DIST, changed)
            with open(changed / "time.html", "a") as f:
                f.write("<!-- not the build's -->\n")
            for folder, page_kept in ((DIST, True), (changed, False)):
                with self.subTest(page_kept=page_kept):
                    got, named = self.served(folder)
                    self.assertIn(b'<script src="/test-preload.js">', got["time.html"])
                    self.assertEqual(got["test-preload.js"], b"window.preloaded = 1;")
                    serving = {name: "sha256-" + base64.b64encode(
                        hashlib.sha256(data).digest()).decode() for name, data in got.items()}
                    self.assertEqual(named["test-preload.js"], serving["test-preload.js"])
                    # The build's time.html is named by what is served of it; another keeps the
                    # build's hash, which refuses it.
                    self.assertEqual(named["time.html"] == serving["time.html"], page_kept)
                    self.assertEqual(named["time.html"] == built["time.html"], not page_kept)
                    self.assertEqual({k: v for k, v in named.items()
                                      if k not in ("time.html", "test-preload.js")},
                                     {k: v for k, v in built.items() if k != "time.html"})


if __name__ == "__main__":
    unittest.main(verbosity=2)
