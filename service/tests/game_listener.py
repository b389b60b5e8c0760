"""The game's loopback listener, as the browser tests play it: it takes the redirect that ends a
sign-in, keeps its path and says the player can go back to the game."""

import http.server


class GameListener(http.server.BaseHTTPRequestHandler):
    received = []

    def do_GET(self):
        GameListener.received.append(self.path)
        body = b"<!DOCTYPE html><html><body><p>You can go back to the game</p></body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass
