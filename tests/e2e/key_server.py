#!/usr/bin/env python3
"""A key service for the tests: answers every GET with the key document in a file, read afresh
for each request, over HTTPS with the given certificate and key (or plain HTTP without them).

    key_server.py ADDRESS PORT DOCUMENT MAX_AGE [CERTIFICATE KEY]

Writes one line per request to stdout ("GET /path"), flushed, so that a test can count fetches.
"""
import http.server
import ssl
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        try:
            with open(sys.argv[3], "rb") as document:
                body = document.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/sdp")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "max-age=" + sys.argv[4])
        self.end_headers()
        self.wfile.write(body)
        # The path alone: the query holds the token, which no file of the test is to keep either.
        print("GET " + self.path.split("?")[0], flush=True)

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer((sys.argv[1], int(sys.argv[2])), Handler)
    if len(sys.argv) > 6:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[5], sys.argv[6])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
