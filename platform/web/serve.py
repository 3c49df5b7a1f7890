#!/usr/bin/env python3
"""Serves the web build's site on the loopback interface only, with the two
cross-origin isolation headers the game's threads (shared memory) need.
Usage: serve.py SITE_DIR [PORT]   (PORT 0 picks a free one; the line
"Serving http://127.0.0.1:PORT/" on standard output says which).

Only regular files inside SITE_DIR are served: a path that leaves it, also
through a symbolic link, a name starting with "." anywhere in the path, and
a folder (but for its index.html) are answered 404, and no folder is
listed. A file's gzip copy beside it (NAME.gz, which scripts/web makes where
it shrinks the file) is sent in its place, marked, to a browser that takes
gzip."""
import functools
import http.server
import os
import sys
import urllib.parse


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def served_file(self):
        """The real path of the regular file the request names inside the
        site, or None."""
        site = os.path.realpath(self.directory)
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in path.split("/") if p]
        if any(p.startswith(".") or "\\" in p or "\0" in p for p in parts):
            return None
        # Each step of the path stays inside the site, so that no link
        # leads out, not even to come back in.
        target = site
        for part in parts:
            target = os.path.realpath(os.path.join(target, part))
            if not self.inside(site, target):
                return None
        if os.path.isdir(target):
            target = os.path.realpath(os.path.join(target, "index.html"))
        if not self.inside(site, target) or not os.path.isfile(target):
            return None
        return target

    @staticmethod
    def inside(site, path):
        """Whether the real path `path` lies in `site`, not under a dot-name."""
        if os.path.commonpath([site, path]) != site:
            return False
        relative = os.path.relpath(path, site)
        return relative == "." or not any(p.startswith(".") for p in relative.split(os.sep))

    def send_head(self):
        target = self.served_file()
        if target is None:
            self.send_error(404, "File not found")
            return None
        # The file's gzip-compressed copy beside it, where the build made one
        # (it shrinks the program and the data) and the browser takes gzip.
        compressed = target + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        gzipped = accepts and os.path.isfile(compressed) and not os.path.islink(compressed)
        try:
            f = open(compressed if gzipped else target, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-type", self.guess_type(target))
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(IsolatedHandler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
