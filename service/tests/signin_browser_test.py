#!/usr/bin/env python3
"""The sign-in page in a real browser: headless Chromium opens it, fills the form, signs in and is
sent to a loopback listener standing for the game's; the code is then exchanged with its verifier.

usage: signin_browser_test.py SERVICE_BINARY
Exits 77 (skipped) when Chromium, its driver or Selenium is not installed."""

import base64
import hashlib
import http.server
import json
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import urllib.request

from browser_support import By, WebDriverWait, chromium_options, start_chromium
from game_listener import GameListener


def main():
    binary = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tumbleshot-browser-test-")
    secret_file = os.path.join(work, "secret")
    with open(secret_file, "w") as f:
        f.write("BrowserTestSecretOfTheSignIn0123456789\n")
    os.chmod(secret_file, 0o600)
    service = subprocess.Popen(
        [binary, "serve", "--db", "sqlite:" + os.path.join(work, "service.db"), "--secret-file", secret_file],
        stdout=subprocess.PIPE, stderr=open(os.path.join(work, "service.log"), "w"), text=True)
    listener = http.server.HTTPServer(("127.0.0.1", 0), GameListener)
    threading.Thread(target=listener.handle_request, daemon=True).start()
    driver = None
    try:
        line = service.stdout.readline().strip()
        assert line.startswith("listening http://127.0.0.1:"), line
        base = line[len("listening "):]
        verifier = secrets.token_urlsafe(48)
        challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).decode().rstrip("=")
        state = secrets.token_urlsafe(24)
        redirect = f"http://127.0.0.1:{listener.server_port}/callback"
        query = urllib.parse.urlencode({
            "response_type": "code", "client_id": "tumbleshot", "redirect_uri": redirect,
            "code_challenge": challenge, "code_challenge_method": "S256", "state": state,
            "provider": "apple.com", "lang": "en"})

        driver = start_chromium(chromium_options())
        driver.get(f"{base}/oauth/authorize?{query}")
        assert "Sign in" in driver.title, driver.title
        driver.find_element(By.NAME, "name").send_keys("browser@example.com")
        driver.find_element(By.NAME, "password").send_keys("a password typed in a browser")
        driver.find_element(By.CSS_SELECTOR, "button[value=signin]").click()
        WebDriverWait(driver, 15).until(lambda d: GameListener.received)
        WebDriverWait(driver, 15).until(lambda d: "You can go back to the game" in d.page_source)

        path = GameListener.received[0]
        values = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        assert urllib.parse.urlsplit(path).path == "/callback", path
        assert values["state"] == [state], values
        form = urllib.parse.urlencode({
            "grant_type": "authorization_code", "code": values["code"][0], "redirect_uri": redirect,
            "client_id": "tumbleshot", "code_verifier": verifier}).encode()
        with urllib.request.urlopen(urllib.request.Request(f"{base}/oauth/token", data=form)) as reply:
            tokens = json.load(reply)
        assert tokens["token_type"] == "Bearer", tokens
        assert len(tokens["user"]["id"]) == 28, tokens
        assert tokens["user"]["email"] == "browser@example.com", tokens
        assert tokens["user"]["providers"] == ["apple.com"], tokens
        print("signin browser test: signed in through Chromium and redirected to the loopback listener")
    finally:
        if driver:
            driver.quit()
        service.terminate()
        service.wait(timeout=10)
        listener.server_close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
