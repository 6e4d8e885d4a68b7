#!/usr/bin/python3
"""A small OAuth 2.0 provider for the tests, on 127.0.0.1 only.

    provider.py DIR

Prints the port it listens on, then serves:
  GET  /authorize   the authorization endpoint: checks the client, the
                    loopback redirect and PKCE S256, then redirects back at
                    once with a code (no one signs in: the test's browser
                    follows the redirect).
  POST /token       the authorization-code grant (the PKCE verifier checked
                    against the challenge) and the refresh-token grant.
  POST /introspect  RFC 7662, for Dovecot: whether an access token is active
                    and whose it is.

DIR/events holds one line per request it answered, for the tests to read.
DIR/mode.json, read at every request when present, changes its behaviour:
  {"expires_in": 1}                 access tokens expire after that many s
  {"tamper_state": true}            the redirect carries a different state
  {"token_error": "invalid_client"} /token refuses every request so
  {"refresh_error": "invalid_grant"} only the refresh grant is refused
  {"revoked": true}                 introspection calls every token inactive
  {"refuse_code_tokens": true}      introspection calls tokens that came for a
                                    code inactive (those by refresh pass)
  {"error_description": "..."}      every refusal gives that description
  {"endless_answer": true}          /token answers with a body that never ends
  {"refresh_token_bytes": N}        refresh tokens given for a code are N bytes long
"""
import base64
import hashlib
import http.server
import json
import os
import secrets
import sys
import time
import urllib.parse

CLIENT_ID = "mailvane-test"
USER = "alice"

state_dir = sys.argv[1]
codes = {}  # code -> (challenge, redirect_uri)
access_tokens = {}  # token -> (expiry (time.monotonic()), grant)
refresh_tokens = set()


def mode():
    try:
        with open(os.path.join(state_dir, "mode.json")) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def event(text):
    with open(os.path.join(state_dir, "events"), "a") as f:
        f.write(text + "\n")


def issue_access_token(body, grant):
    token = "access-token-" + secrets.token_urlsafe(24)
    lifetime = mode().get("expires_in", 3600)
    access_tokens[token] = (time.monotonic() + lifetime, grant)
    body.update(access_token=token, token_type="Bearer", expires_in=lifetime)
    return body


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json"):
        data = body.encode() if isinstance(body, str) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def endless(self):
        # An answer that never ends, until the client goes (bounded all the
        # same: 256 MB, or half a minute).
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        chunk = b" " * 65536
        until = time.monotonic() + 30
        try:
            self.wfile.write(b'{"access_token": "')
            for _ in range(4096):
                if time.monotonic() > until:
                    break
                self.wfile.write(chunk)
        except OSError:
            pass
        self.close_connection = True

    def refuse(self, error, description):
        description = mode().get("error_description", description)
        event(f"refused {error}: {description}")
        self.reply(400, {"error": error, "error_description": description})

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/authorize":
            return self.reply(404, "not found", "text/plain")
        q = dict(urllib.parse.parse_qsl(url.query))
        redirect = q.get("redirect_uri", "")
        event("authorize method=%s redirect=%s scope=%s" % (
            q.get("code_challenge_method"), redirect, q.get("scope")))
        if (q.get("client_id") != CLIENT_ID or q.get("response_type") != "code"
                or not redirect.startswith("http://127.0.0.1:")
                or q.get("code_challenge_method") != "S256"
                or len(q.get("code_challenge", "")) != 43 or not q.get("state")):
            return self.reply(400, "bad authorization request", "text/plain")
        code = secrets.token_urlsafe(16)
        codes[code] = (q["code_challenge"], redirect)
        state = q["state"] + ("x" if mode().get("tamper_state") else "")
        back = redirect + "?" + urllib.parse.urlencode({"code": code, "state": state})
        self.send_response(302)
        self.send_header("Location", back)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        q = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))
        path = urllib.parse.urlsplit(self.path).path
        if path == "/introspect":
            expiry, grant = access_tokens.get(q.get("token"), (0, None))
            m = mode()
            active = (time.monotonic() < expiry and not m.get("revoked") and
                      not (grant == "code" and m.get("refuse_code_tokens")))
            event("introspect active=%s" % active)
            return self.reply(200, {"active": active, "username": USER} if active
                              else {"active": False})
        if path != "/token":
            return self.reply(404, "not found", "text/plain")
        grant = q.get("grant_type")
        event("token grant=%s" % grant)
        m = mode()
        if m.get("endless_answer"):
            return self.endless()
        if m.get("token_error"):
            return self.refuse(m["token_error"], "The client id is not registered here.")
        if q.get("client_id") != CLIENT_ID:
            return self.refuse("invalid_client", "Unknown client.")
        if grant == "authorization_code":
            challenge, redirect = codes.pop(q.get("code"), (None, None))
            if challenge is None:
                return self.refuse("invalid_grant", "Unknown or used code.")
            if q.get("redirect_uri") != redirect:
                return self.refuse("invalid_grant", "The redirect URI differs.")
            verifier = q.get("code_verifier", "").encode()
            digest = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest())
            if digest.rstrip(b"=").decode() != challenge:
                return self.refuse("invalid_grant", "The PKCE verifier does not match.")
            refresh = "refresh-token-" + secrets.token_urlsafe(24)
            if "refresh_token_bytes" in mode():
                refresh = refresh.ljust(mode()["refresh_token_bytes"], "r")
            refresh_tokens.add(refresh)
            event("issued by code")
            return self.reply(200, issue_access_token({"refresh_token": refresh}, "code"))
        if grant == "refresh_token":
            if m.get("refresh_error"):
                return self.refuse(m["refresh_error"], "The refresh token was revoked.")
            if q.get("refresh_token") not in refresh_tokens:
                return self.refuse("invalid_grant", "Unknown refresh token.")
            event("issued by refresh")
            return self.reply(200, issue_access_token({}, "refresh"))
        return self.refuse("unsupported_grant_type", "Unknown grant.")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
