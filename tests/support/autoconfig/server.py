#!/usr/bin/env python3
"""An HTTPS server for the tests of setting up an account from an address:
serves autoconfig documents, and answers as hostile servers do.

    server.py CERT KEY PORTFILE

Paths: /good/... a document naming POP3 over SSL/TLS and over nothing
(the first must win); /plain/... one naming POP3 without encryption only;
/huge/... 10 MB; /endless/... 1 GB without a length, until the
client goes; /malformed/... no XML; /to-http/... a redirect to plain
HTTP; /slow/... an answer after 30 s; /pop3-at/PORT/... one naming POP3
without encryption on localhost:PORT, the address's local part as the
user; anything else 404. It writes its port
to PORTFILE once it listens, and ends when its standard input closes.
"""
import http.server
import ssl
import sys
import threading
import time

GOOD = b"""<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="example.test">
<incomingServer type="imap"><hostname>imap.example.test</hostname><port>993</port>
<socketType>SSL</socketType></incomingServer>
<incomingServer type="pop3"><hostname>plain.example.test</hostname><port>110</port>
<socketType>plain</socketType><username>%EMAILADDRESS%</username></incomingServer>
<incomingServer type="pop3"><hostname>pop.example.test</hostname><port>995</port>
<socketType>SSL</socketType><username>%EMAILLOCALPART%</username>
<authentication>password-cleartext</authentication></incomingServer>
</emailProvider></clientConfig>"""
PLAIN = b"""<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="example.test">
<incomingServer type="pop3"><hostname>plain.example.test</hostname><port>110</port>
<socketType>plain</socketType></incomingServer></emailProvider></clientConfig>"""

POP3_AT = b"""<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="localhost">
<incomingServer type="pop3"><hostname>localhost</hostname><port>%d</port>
<socketType>plain</socketType><username>%%EMAILLOCALPART%%</username></incomingServer>
</emailProvider></clientConfig>"""


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body, status=200):
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        kind = self.path.split("/")[1]
        if kind == "good":
            self.answer(GOOD)
        elif kind == "plain":
            self.answer(PLAIN)
        elif kind == "huge":
            self.answer(b"<x>" + b"a" * (10 * 1024 * 1024) + b"</x>")
        elif kind == "endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.end_headers()
            chunk = b"a" * 65536
            try:
                for _ in range(16384):
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif kind == "malformed":
            self.answer(b"<clientConfig><incomingServer type='pop3'><hostname>x")
        elif kind == "to-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:1/good/")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "pop3-at":
            port = int(self.path.split("/")[2])
            self.answer(POP3_AT % port)
        elif kind == "slow":
            time.sleep(30)
            self.answer(GOOD)
        else:
            self.answer(b"not here", 404)


def main():
    cert, key, portfile = sys.argv[1:4]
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


if __name__ == "__main__":
    main()
