#!/usr/bin/python3
"""Serves a folder on 127.0.0.1: serve.py FOLDER [PORT]. Prints the page's address once it listens
(PORT 0 takes a free one). Used by scripts/run-web and by the tests of the web build.

Served as a static web server should serve the page (docs/web.md): a file with a compressed copy
beside it (time.wasm.br, time.wasm.gz) goes as that copy when the browser accepts its encoding,
with Content-Encoding and the original's type; every answer carries an ETag and
"Cache-Control: no-cache", so the browser keeps its copy but asks each time whether it is still
the current one (a new build is never stale)."""
import email.utils
import functools
import hashlib
import http
import http.server
import io
import os
import sys

# Preferred first: brotli is the smaller.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings an Accept-Encoding header accepts (q above 0)."""
    codings = set()
    for part in (header or "").split(","):
        name, *params = [p.strip() for p in part.split(";")]
        q = 1.0
        for param in params:
            if param.startswith("q="):
                try:
                    q = float(param[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".txt": "text/plain; charset=utf-8"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            return super().send_head()
        codings = accepted(self.headers.get("Accept-Encoding"))
        variants = [(name, path + suffix) for name, suffix in ENCODINGS
                    if os.path.isfile(path + suffix)]
        encoding, served = None, path
        for name, variant in variants:
            if name in codings:
                encoding, served = name, variant
                break
        with open(served, "rb") as f:
            body = f.read()
        # The copy's own content names it: a rebuilt file gets another tag.
        etag = '"' + hashlib.sha256(body).hexdigest()[:32] + (f"-{encoding}" if encoding else "") + '"'
        if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_common_headers(etag, variants)
            self.end_headers()
            return None
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", email.utils.formatdate(os.stat(served).st_mtime, usegmt=True))
        self.send_common_headers(etag, variants)
        self.end_headers()
        return io.BytesIO(body)

    def send_common_headers(self, etag, variants):
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", "no-cache")
        if variants:
            # Caches between here and the browser keep one copy an encoding.
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, format, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/time.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
