#!/usr/bin/env python3
"""HTTP server on 127.0.0.1 for the end-to-end tests, inside the test's network namespace: serves
the files of FOLDER (an HTTP live stream that hlssink2 writes) until the file STALL_MARK exists;
from then on every segment (.ts) is answered with its first kilobyte and then nothing, the
connection held open, as a server that stalls would.

   stalling_hls.py FOLDER PORT STALL_MARK
"""
import http.server
import os
import sys
import time

folder, port, stall_mark = sys.argv[1], int(sys.argv[2]), sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = os.path.join(folder, os.path.basename(self.path.split("?")[0]))
        try:
            with open(path, "rb") as file:
                body = file.read()
        except OSError:
            self.send_error(404)
            return
        stalls = path.endswith(".ts") and os.path.exists(stall_mark)
        self.send_response(200)
        self.send_header("Content-Type", "video/mp2t" if path.endswith(".ts") else "application/vnd.apple.mpegurl")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body[:1024] if stalls else body)
            self.wfile.flush()
            while stalls:
                time.sleep(1)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
