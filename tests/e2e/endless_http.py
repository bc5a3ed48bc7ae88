#!/usr/bin/env python3
"""HTTP server on 127.0.0.1 for the end-to-end tests, inside the test's network namespace.

   endless_http.py PORT REQUEST_LOG [REASON]

GET /endless answers with a body that never ends and no length (as a hostile logo address
would); GET /fail/... answers 500 with REASON as its reason phrase; every other request is
answered 404. Every request line is appended to REQUEST_LOG, so
a test can tell that a page sent nothing to it."""
import http.server
import sys

port, request_log = int(sys.argv[1]), sys.argv[2]
reason = sys.argv[3] if len(sys.argv) > 3 else "Internal Server Error"
chunk = b"\xff" * 65536


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(request_log, "a") as log:
            log.write(self.requestline + "\n")
        if self.path.startswith("/fail/"):
            self.send_response(500, reason)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path != "/endless":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.end_headers()
        try:
            while True:
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
