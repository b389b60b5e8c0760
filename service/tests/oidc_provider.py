#!/usr/bin/env python3
"""A small OpenID Connect provider for the service's sign-in tests, on python3-authlib's JOSE.

Serves one issuer over https on loopback: discovery, its key set, a login form, the token endpoint
(authorization code with PKCE, a client secret or an ES256 client-secret JWT). POST /control with
{"mode": M} makes the next ID tokens faulty in the way M names (see FAULTS). Prints
"listening PORT" once ready.
"""
import argparse
import base64
import hashlib
import html
import json
import secrets
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from authlib.jose import JsonWebKey, jwt

FAULTS = ("normal", "other-key", "alg-none", "hs256", "wrong-aud", "wrong-iss", "expired", "bad-nonce",
          "unverified-email", "silent")
USERS = {"alice": "wonderland", "bob": "builder", "carol": "singer", "dave": "diver", "erin": "archer"}


def b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class Provider:
    def __init__(self, args):
        self.args = args
        self.issuer = ""
        kind = ("EC", "P-256") if args.alg == "ES256" else ("RSA", 2048)
        self.key = JsonWebKey.generate_key(kind[0], kind[1], is_private=True)
        self.other = JsonWebKey.generate_key(kind[0], kind[1], is_private=True)
        self.kid = "key-" + args.alg.lower()
        self.mode = "normal"
        self.codes = {}
        self.lock = threading.Lock()
        self.client_key = None
        if args.client_key:
            with open(args.client_key, "rb") as f:
                self.client_key = JsonWebKey.import_key(f.read(), {"kty": "EC"})

    def discovery(self):
        doc = {"issuer": self.issuer, "authorization_endpoint": self.issuer + "/authorize",
               "token_endpoint": self.issuer + "/token", "jwks_uri": self.issuer + "/jwks",
               "response_types_supported": ["code"], "subject_types_supported": ["public"],
               "id_token_signing_alg_values_supported": [self.args.alg],
               "code_challenge_methods_supported": ["S256"]}
        if self.args.form_post:
            doc["response_modes_supported"] = ["query", "form_post"]
        return doc

    def jwks(self):
        public = self.key.as_dict(is_private=False)
        public.update({"kid": self.kid, "use": "sig", "alg": self.args.alg})
        return {"keys": [public]}

    def id_token(self, grant):
        now = int(time.time())
        mode = self.mode
        claims = {"iss": self.issuer, "aud": self.args.client_id, "sub": "sub-" + grant["user"],
                  "iat": now, "exp": now + 300, "nonce": grant["nonce"],
                  "email": grant["user"] + "@example.com", "email_verified": True}
        if mode == "wrong-aud":
            claims["aud"] = "someone-else"
        elif mode == "wrong-iss":
            claims["iss"] = "https://127.0.0.1:1"
        elif mode == "expired":
            claims["iat"], claims["exp"] = now - 900, now - 600
        elif mode == "bad-nonce":
            claims["nonce"] = "not-the-nonce"
        elif mode == "unverified-email":
            claims["email_verified"] = False
        header = {"alg": self.args.alg, "kid": self.kid, "typ": "JWT"}
        if mode == "alg-none":
            return b64(json.dumps({"alg": "none"}).encode()) + "." + b64(json.dumps(claims).encode()) + "."
        if mode == "hs256":
            return jwt.encode({"alg": "HS256", "kid": self.kid}, claims, self.args.client_secret.encode()).decode()
        key = self.other if mode == "other-key" else self.key
        return jwt.encode(header, claims, key).decode()

    def client_authenticated(self, form):
        if form.get("client_id") != self.args.client_id:
            return False
        given = form.get("client_secret", "")
        if not self.client_key:
            return secrets.compare_digest(given, self.args.client_secret)
        try:
            claims = jwt.decode(given, self.client_key)
            claims.validate()
        except Exception as e:
            print("provider: client secret JWT refused:", e, file=sys.stderr)
            return False
        return (claims.header.get("alg") == "ES256" and claims.header.get("kid") == self.args.key_id
                and claims.get("iss") == self.args.team_id and claims.get("sub") == self.args.client_id
                and claims.get("aud") == self.issuer)


class Handler(BaseHTTPRequestHandler):
    provider = None

    def log_message(self, fmt, *args):
        print("provider:", fmt % args, file=sys.stderr)

    def reply(self, status, body, kind="application/json", headers=()):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def form(self):
        length = int(self.headers.get("Content-Length", "0"))
        return dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))

    def do_GET(self):
        p = self.provider
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/.well-known/openid-configuration":
            return self.reply(200, json.dumps(p.discovery()))
        if url.path == "/jwks":
            return self.reply(200, json.dumps(p.jwks()), headers=[("Cache-Control", "public, max-age=300")])
        if url.path == "/authorize":
            query = dict(urllib.parse.parse_qsl(url.query))
            if query.get("client_id") != p.args.client_id or query.get("code_challenge_method") != "S256":
                return self.reply(400, "bad authorization request", "text/plain")
            hidden = "".join('<input type="hidden" name="%s" value="%s">' % (html.escape(k), html.escape(v))
                             for k, v in query.items())
            page = ('<!DOCTYPE html><html><body><h1>Test provider login</h1><form method="post" action="/authorize">'
                    + hidden + '<input name="user" id="user"><input name="password" id="password" type="password">'
                    '<button id="login" type="submit">Log in</button></form></body></html>')
            return self.reply(200, page, "text/html")
        self.reply(404, "{}")

    def do_POST(self):
        p = self.provider
        url = urllib.parse.urlsplit(self.path)
        form = self.form()
        if url.path == "/control":
            mode = form.get("mode", "normal")
            if mode not in FAULTS:
                return self.reply(400, "{}")
            p.mode = mode
            return self.reply(200, "{}")
        if url.path == "/authorize":
            if USERS.get(form.get("user")) != form.get("password"):
                return self.reply(401, "wrong password", "text/plain")
            code = secrets.token_urlsafe(32)
            with p.lock:
                p.codes[code] = {"user": form["user"], "nonce": form.get("nonce", ""),
                                 "challenge": form.get("code_challenge", ""),
                                 "redirect_uri": form.get("redirect_uri", "")}
            answer = {"code": code, "state": form.get("state", "")}
            if form.get("response_mode") == "form_post":
                fields = "".join('<input type="hidden" name="%s" value="%s">' % (k, html.escape(v))
                                 for k, v in answer.items())
                page = ('<!DOCTYPE html><html><body onload="document.forms[0].submit()"><form method="post" action="'
                        + html.escape(form["redirect_uri"]) + '">' + fields + '</form></body></html>')
                return self.reply(200, page, "text/html")
            location = form["redirect_uri"] + "?" + urllib.parse.urlencode(answer)
            return self.reply(302, "", "text/plain", [("Location", location)])
        if url.path == "/token":
            if p.mode == "silent":
                time.sleep(20)
            with p.lock:
                grant = p.codes.pop(form.get("code", ""), None)
            verifier = form.get("code_verifier", "")
            challenge = b64(hashlib.sha256(verifier.encode()).digest())
            if not p.client_authenticated(form):
                return self.reply(401, json.dumps({"error": "invalid_client"}))
            if (not grant or form.get("grant_type") != "authorization_code"
                    or grant["redirect_uri"] != form.get("redirect_uri") or grant["challenge"] != challenge):
                return self.reply(400, json.dumps({"error": "invalid_grant"}))
            body = {"access_token": secrets.token_urlsafe(16), "token_type": "Bearer", "expires_in": 300,
                    "id_token": p.id_token(grant)}
            return self.reply(200, json.dumps(body), headers=[("Cache-Control", "no-store")])
        self.reply(404, "{}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--alg", choices=("RS256", "ES256"), required=True)
    parser.add_argument("--client-id", required=True)
    parser.add_argument("--client-secret", default="")
    parser.add_argument("--client-key", help="PEM public key of an ES256 client-secret JWT (Apple's way)")
    parser.add_argument("--team-id", default="")
    parser.add_argument("--key-id", default="")
    parser.add_argument("--form-post", action="store_true")
    args = parser.parse_args()
    provider = Provider(args)
    Handler.provider = provider
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    provider.issuer = "https://127.0.0.1:%d" % port
    print("listening %d" % port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
