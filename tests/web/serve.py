#!/usr/bin/python3
"""Serves a folder on 127.0.0.1: serve.py FOLDER [PORT] [--time-limit SECONDS] [--no-policy]. Prints the page's
address once it listens (PORT 0 takes a free one). Used by scripts/run-web and by the tests of the
web build.

Served as a static web server should serve the page (docs/web.md): a file with a compressed copy
beside it (time.wasm.br, time.wasm.gz) goes as that copy when the browser accepts its encoding,
with Content-Encoding and the original's type; every answer carries an ETag and
"Cache-Control: no-cache", so the browser keeps its copy but asks each time whether it is still
the current one (a new build is never stale), and the page's script policy and "nosniff".

Files only: no folder listings, nothing whose real place (symlinks followed) is outside the
folder. Files go out in chunks as they are read, and each connection has a time limit, so that
slow clients cost neither memory nor threads for long."""
import argparse
import contextlib
import email.utils
import functools
import http
import http.server
import os
import socket
import struct
import sys
import threading

# Preferred first: brotli is the smaller.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
# What the page may load and run: its own files, and WebAssembly compiled from them.
POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
CHUNK = 64 * 1024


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
                      ".css": "text/css", ".webmanifest": "application/manifest+json",
                      ".txt": "text/plain; charset=utf-8"}
    # A client that neither sends nor takes anything for this long is let go (each read and
    # write of the socket), and no connection lasts longer than time_limit.
    timeout = 20
    time_limit = 300

    def setup(self):
        super().setup()
        self.deadline = threading.Timer(self.time_limit, self.drop)
        self.deadline.daemon = True
        self.deadline.start()

    def drop(self):
        # Ends the connection whatever it is waiting for: a blocked read or write returns, and
        # the close that follows discards what the system still holds to send (a reset), which
        # a client that reads slowly would otherwise still get.
        with contextlib.suppress(OSError):
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.shutdown(socket.SHUT_RDWR)

    def finish(self):
        self.deadline.cancel()
        with contextlib.suppress(OSError):
            super().finish()

    def handle(self):
        try:
            super().handle()
        except OSError:  # a client gone, or one cut at the time limit
            self.drop()

    policy = POLICY

    def end_headers(self):
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.policy:
            self.send_header("Content-Security-Policy", self.policy)
        super().end_headers()

    def inside(self, path):
        """Whether path is a file whose real place is in the served folder."""
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return os.path.commonpath([root, real]) == root and os.path.isfile(real)

    def send_head(self):
        path = self.translate_path(self.path)
        if "\0" in path:
            self.send_error(http.HTTPStatus.BAD_REQUEST, "No such name")
            return None
        if not self.inside(path):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        codings = accepted(self.headers.get("Accept-Encoding"))
        variants = [(name, path + suffix) for name, suffix in ENCODINGS
                    if self.inside(path + suffix)]
        encoding, served = None, path
        for name, variant in variants:
            if name in codings:
                encoding, served = name, variant
                break
        f = open(served, "rb")
        try:
            stat = os.fstat(f.fileno())
            # Size and time of the copy: a rebuilt or replaced file gets another tag.
            etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}' + (f"-{encoding}" if encoding else "") + '"'
            if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
                self.send_response(http.HTTPStatus.NOT_MODIFIED)
                self.send_common_headers(etag, variants)
                self.end_headers()
                f.close()
                return None
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.send_common_headers(etag, variants)
            self.end_headers()
        except BaseException:
            f.close()
            raise
        self.length = stat.st_size
        return f

    def copyfile(self, source, outputfile):
        # The bytes the headers announced, a chunk at a time, even if the file grows meanwhile.
        left = self.length
        try:
            while left > 0:
                chunk = source.read(min(CHUNK, left))
                if not chunk:
                    break
                outputfile.write(chunk)
                left -= len(chunk)
        except OSError:  # a client that took nothing for too long, or the time limit
            self.drop()
            raise

    def list_directory(self, path):
        self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
        return None

    def send_common_headers(self, etag, variants):
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", "no-cache")
        if variants:
            # Caches between here and the browser keep one copy an encoding.
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, format, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that went away mid-answer is no error of the server's.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("port", type=int, nargs="?", default=0)
    parser.add_argument("--no-policy", action="store_true",
                        help="no script policy (for the widget tests' own page)")
    parser.add_argument("--time-limit", type=float, default=Handler.time_limit,
                        help="the longest a connection lasts (and without traffic, a tenth of it "
                        "or 20 s, whichever is less)")
    args = parser.parse_args()
    handler = functools.partial(type("Handler", (Handler,), {
        "time_limit": args.time_limit, "timeout": min(Handler.timeout, args.time_limit / 10),
        "policy": None if args.no_policy else POLICY}),
        directory=args.folder)
    with Server(("127.0.0.1", args.port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/time.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
