#!/usr/bin/python3
"""The page's files as scripts/run-web serves them (tests/web/serve.py): time.wasm, time.js and
qtloader.js come compressed when the client accepts an encoding of which the build wrote a copy,
and decompress to the very bytes of the file; uncompressed otherwise; always with the file's own
type, and with the headers that keep a cache from serving a stale build.

    test_serve.py DIST
"""

import gzip
import http.client
import pathlib
import subprocess
import sys
import unittest

DIST = pathlib.Path(sys.argv[1])
del sys.argv[1]
SERVE = pathlib.Path(__file__).with_name("serve.py")


def unbrotli(data):
    return subprocess.run(["brotli", "-d", "-c"], input=data, check=True, capture_output=True).stdout


DECODE = {"br": unbrotli, "gzip": gzip.decompress, None: lambda data: data}
TYPES = {"time.wasm": "application/wasm", "time.js": "text/javascript",
         "qtloader.js": "text/javascript"}


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen(["/usr/bin/python3", str(SERVE), str(DIST), "0"],
                                      stdout=subprocess.PIPE, text=True)
        address = cls.server.stdout.readline().strip()
        cls.port = int(address.split(":")[2].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
