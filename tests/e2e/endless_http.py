#!/usr/bin/env python3
"""HTTP server on 127.0.0.1 for the end-to-end tests, inside the test's network namespace.

   endless_http.py PORT REQUEST_LOG [LOCAL_SEGMENT] [--reason REASON]

GET /endless answers with a body that never ends and no length (as a hostile logo address
would); /endless.m3u8 with an HLS playlist that never ends; /segment.m3u8 with a live playlist
whose one segment, /endless.ts, never ends (MPEG transport stream null packets); /stall.m3u8 with
a live playlist whose segment, /stall.ts, stops after its first packets; /local.m3u8 with
a live playlist whose segment is the local file LOCAL_SEGMENT (a file: address); GET /fail/...
answers 500 with REASON as its reason phrase. Every other request is answered 404. Every request
line is appended to REQUEST_LOG, so a test can tell that a page sent nothing to it."""
import http.server
import sys
import time

port, request_log = int(sys.argv[1]), sys.argv[2]
arguments = sys.argv[3:]
reason = "Internal Server Error"
if "--reason" in arguments:
    at = arguments.index("--reason")
    reason = arguments[at + 1]
    del arguments[at:at + 2]
local_segment = arguments[0] if arguments else "/nonexistent"
ts_null_packet = b"\x47\x1f\xff\x10" + b"\xff" * 184


def live_playlist(segment):
    return ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:1\n"
            "#EXTINF:2.0,\n%s\n" % segment).encode()


STALL = b""
# path: (content type, the first bytes, the chunk repeated for ever, None (the first bytes are the
# body) or STALL (nothing after the first bytes, the connection kept open))
ROUTES = {
    "/endless": ("image/png", b"", b"\xff" * 65536),
    "/endless.m3u8": ("application/vnd.apple.mpegurl", b"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n",
                      (b"#EXT-X-PADDING:" + b"a" * 1000 + b"\n") * 64),
    "/segment.m3u8": ("application/vnd.apple.mpegurl", live_playlist("/endless.ts"), None),
    "/endless.ts": ("video/mp2t", b"", ts_null_packet * 348),
    "/stall.m3u8": ("application/vnd.apple.mpegurl", live_playlist("/stall.ts"), None),
    "/stall.ts": ("video/mp2t", ts_null_packet * 64, STALL),
    "/local.m3u8": ("application/vnd.apple.mpegurl", live_playlist("file://" + local_segment), None),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(request_log, "a") as log:
            log.write(self.requestline + "\n")
        if self.path.startswith("/fail/"):
            self.send_response(500, reason)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path not in ROUTES:
            self.send_error(404)
            return
        content_type, start, chunk = ROUTES[self.path]
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if chunk is None:
            self.send_header("Content-Length", str(len(start)))
        self.end_headers()
        try:
            self.wfile.write(start)
            self.wfile.flush()
            while chunk is STALL:
                time.sleep(1)
            while chunk is not None:
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
