#!/usr/bin/env python3
"""An HTTPS server that takes one-click unsubscribe requests, for the tests
and the demo: each request it gets (its method, path, headers and body) is
kept as a JSON line in LOG, and it answers as senders' servers do, friendly
or not.

    server.py CERT KEY PORTFILE LOG

Paths: /ok/... 200; /refuse/... 404; /redirect/... 302 to /ok/;
/loop/... 307 to itself; /to-http/... 302 to plain HTTP; /to-private/...
307 to 10.0.0.1; /huge/... 200 and then 1 GB until the client goes;
/slow/... no answer for 30 s. It writes its port to PORTFILE once it
listens, and ends when its standard input closes.
"""
import http.server
import json
import ssl
import sys
import threading
import time

LOG = None
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        with LOCK, open(LOG, "a") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "headers": {k: v for k, v in self.headers.items()},
                                  "body": body.decode("latin-1")}) + "\n")

    def answer(self, status, headers=(), body=b""):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(min(length, 65536)) if length else b""
        self.record(body)
        kind = self.path.split("/")[1]
        if kind == "ok":
            self.answer(200, body=b"You are unsubscribed.")
        elif kind == "redirect":
            self.answer(302, [("Location", "/ok/")])
        elif kind == "loop":
            self.answer(307, [("Location", self.path)])
        elif kind == "to-http":
            self.answer(302, [("Location", "http://127.0.0.1:1/ok/")])
        elif kind == "to-private":
            self.answer(307, [("Location", "https://10.0.0.1/ok/")])
        elif kind == "huge":
            self.send_response(200)
            self.end_headers()
            chunk = b"a" * 65536
            try:
                for _ in range(16384):
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif kind == "slow":
            time.sleep(30)
            self.answer(200)
        else:
            self.answer(404, body=b"not here")

    do_GET = handle_any
    do_POST = handle_any


def main():
    global LOG
    cert, key, portfile, LOG = sys.argv[1:5]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(portfile + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.rename(portfile + ".tmp", portfile)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
