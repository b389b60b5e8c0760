#!/usr/bin/env python3
"""The web-view pages in a real browser: headless Chromium opens the ranking list, my page and a
notice page of a service filled over its own API, with the game's message handler stubbed by a
script added before each page loads. Clicks on close, today_close, open_url and clicklogin must post
those texts; without the handler (a plain browser) the same clicks must not throw; the console must
stay free of errors (a script or style the page's policy refused shows there). Screenshots of each
page in both languages go to SCREENSHOT_DIR at phone size (360x640 CSS px at device scale 3) and at
3:4, 1:1 and 16:9.

usage: pages_browser_test.py SERVICE_BINARY SCREENSHOT_DIR
Exits 77 (skipped) when Chromium, its driver or Selenium is not installed."""

import http.client
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

from browser_support import By, chromium_options, start_chromium

SECRET = "PagesBrowserTestSecret0123456789"
NOW = "2026-12-23T12:00:00Z"
PACKAGE = "com.test.game"
# Device pixels of each screen shape; the view is one third of that in CSS pixels.
SHAPES = [(1080, 1920), (1536, 2048), (1440, 1440), (1920, 1080)]
STUB = ("window.__posted=[];window.webkit={messageHandlers:{tumbleshot:"
        "{postMessage:function(m){window.__posted.push(String(m));}}}};")


class AppService:
    """The service on loopback, spoken to as the game speaks to it."""

    def __init__(self, binary, work):
        secret_file = os.path.join(work, "secret")
        with open(secret_file, "w") as f:
            f.write(SECRET + "\n")
        os.chmod(secret_file, 0o600)
        self.db = "sqlite:" + os.path.join(work, "service.db")
        self.binary = binary
        self.admin("config", "set", "rate-limit", "0")
        self.process = subprocess.Popen(
            [binary, "serve", "--db", self.db, "--secret-file", secret_file, "--now", NOW],
            stdout=subprocess.PIPE, stderr=open(os.path.join(work, "service.log"), "w"), text=True)
        line = self.process.stdout.readline().strip()
        assert line.startswith("listening http://127.0.0.1:"), line
        self.base = line[len("listening "):]
        self.port = int(self.base.rsplit(":", 1)[1])

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request(method, path, body=body, headers=headers or {})
        reply = connection.getresponse()
        data = reply.read()
        connection.close()
        return reply, data

    def admin(self, *args):
        out = subprocess.run([self.binary, "admin", "--db", self.db, "--json", *args], check=True,
                             capture_output=True, text=True).stdout
        return json.loads(out)

    def sign_in(self, name, provider):
        """The sign-in page's form, as a browser posts it; returns (user id, access token)."""
        redirect = "http://127.0.0.1:9/callback"
        query = urllib.parse.urlencode({
            "response_type": "code", "client_id": "tumbleshot", "redirect_uri": redirect,
            "code_challenge": "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM", "code_challenge_method": "S256",
            "state": "s", "provider": provider, "lang": "en"})
        reply, page = self.request("GET", "/oauth/authorize?" + query)
        cookie = reply.getheader("Set-Cookie").split(";")[0]
        form = dict(re.findall(r'<input type="hidden" name="([^"]*)" value="([^"]*)">', page.decode()))
        form = {k: v.replace("&amp;", "&") for k, v in form.items()}
        form.update({"name": name, "password": "a password", "action": "signin"})
        reply, _ = self.request("POST", "/oauth/authorize", urllib.parse.urlencode(form),
                                {"Cookie": cookie, "Content-Type": "application/x-www-form-urlencoded"})
        assert reply.status == 302, reply.status
        code = urllib.parse.parse_qs(urllib.parse.urlsplit(reply.getheader("Location")).query)["code"][0]
        token_form = urllib.parse.urlencode({
            "grant_type": "authorization_code", "code": code, "redirect_uri": redirect, "client_id": "tumbleshot",
            "code_verifier": "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"})
        _, data = self.request("POST", "/oauth/token", token_form,
                               {"Content-Type": "application/x-www-form-urlencoded"})
        tokens = json.loads(data)
        return tokens["user"]["id"], tokens["access_token"]

    def api(self, path, body, access):
        reply, data = self.request("POST", path, json.dumps(body), {
            "Content-Type": "application/json", "x-velm-client-secret": SECRET,
            "Authorization": "Bearer " + access})
        assert reply.status == 200, (path, reply.status, data)
        return json.loads(data)

    def play(self, user, access, turn):
        report = {"token": user, "package": PACKAGE, "score": 0, "RunTimePlatform": "Android", "appVersion": "1.0.0"}
        assert self.api("/api/v1/ranking/user/start", report, access)["reason"] == "success"
        report["score"] = turn
        assert self.api("/api/v1/ranking/user/end", report, access)["reason"] == "success"


def page_address(base, page, user, lang):
    return (f"{base}/{page}/{PACKAGE}/{urllib.parse.quote(user, safe='')}"
            f"?lang={lang}&RuntimePlatform=Android&appVersion=1.0.0")


class Browser:
    def __init__(self):
        options = chromium_options()
        options.add_argument("--hide-scrollbars")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = start_chromium(options)
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.stub = None

    def shape(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width // 3, "height": height // 3, "deviceScaleFactor": 3, "mobile": True})

    def with_handler(self, on):
        if on and not self.stub:
            self.stub = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": STUB})
        elif not on and self.stub:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": self.stub["identifier"]})
            self.stub = None

    def open(self, url, headers=None):
        self.driver.execute_cdp_cmd("Network.setExtraHTTPHeaders", {"headers": headers or {}})
        self.driver.get(url)

    def click(self, selector):
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def posted(self):
        return self.driver.execute_script("return window.__posted || null;")

    def errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]

    def text(self):
        return self.driver.find_element(By.TAG_NAME, "body").text

    def screenshots(self, directory, name, shapes=SHAPES):
        for width, height in shapes:
            self.shape(width, height)
            self.driver.execute_script("window.scrollTo(0, 0);")
            suffix = "" if (width, height) == SHAPES[0] else f"_{width}_{height}"
            png = self.driver.get_screenshot_as_png()
            size = (width // 3 * 3).to_bytes(4, "big") + (height // 3 * 3).to_bytes(4, "big")
            assert png[16:24] == size, (name, width, height)
            with open(os.path.join(directory, f"{name}{suffix}.png"), "wb") as f:
                f.write(png)
        self.shape(*SHAPES[0])


def check_clicks(browser, url, clicks, headers=None):
    """Each click on a fresh load posts exactly its message; then the same clicks without the handler."""
    browser.with_handler(True)
    for selector, message in clicks:
        browser.open(url, headers)
        browser.click(selector)
        assert browser.posted() == [message], (url, selector, browser.posted())
    browser.with_handler(False)
    for selector, message in clicks:
        if message == "open_url":
            continue  # in a plain browser the link simply opens
        browser.open(url, headers)
        browser.click(selector)
        assert browser.posted() is None
    assert not browser.errors(), browser.errors()


def main():
    binary, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tumbleshot-pages-test-")
    service = AppService(binary, work)
    browser = None
    try:
        players = [("haneul@example.com", "google.com", 61), ("김민준", "google.com", 54),
                   ("mina@example.com", "apple.com", 47), ("TurnMaster", "google.com", 44),
                   ("이서연", "apple.com", 38), ("<b>bold</b>", "google.com", 29),
                   ("a-rather-long-player-name-that-must-wrap", "apple.com", 17), ("초보", "google.com", 4)]
        sessions = {}
        for name, provider, turn in players:
            sessions[name] = service.sign_in(name, provider)
            service.play(*sessions[name], turn)
        me, access = sessions["mina@example.com"]
        service.sign_in("mina@example.com", "google.com")
        service.api("/api/v1/inapp/user/info/set", {
            "token": me, "package": PACKAGE,
            "user_data": {"BestScore": 152, "LastBackupDate": "12/22/2026 21:05:13"}}, access)
        notices = {
            "en": service.admin("notice", "add", "--title", "Winter event: double turns!", "--body",
                                "From 24 to 31 December every finished game counts twice in the weekly "
                                "ranking.\nSee you on the board!", "--link", "https://example.com/winter",
                                "--lang", "en")["id"],
            "ko": service.admin("notice", "add", "--title", "겨울 이벤트: 턴 두 배!", "--body",
                                "12월 24일부터 31일까지 끝낸 모든 게임이 주간 랭킹에 두 배로 기록됩니다.\n"
                                "랭킹에서 만나요!", "--link", "https://example.com/winter", "--lang", "ko")["id"],
        }
        plain = service.admin("notice", "add", "--title", "Maintenance", "--body", "Back at 06:00 UTC.")["id"]

        browser = Browser()
        browser.shape(*SHAPES[0])
        for lang in ("en", "ko"):
            ranking = page_address(service.base, "rankingList", me, lang)
            signed_out = f"{service.base}/rankingList//?lang={lang}&RuntimePlatform=Android&appVersion=1.0.0"
            mypage = page_address(service.base, "myPageForm", me, lang)
            notice = f"{service.base}/notice/{notices[lang]}?lang={lang}"

            check_clicks(browser, ranking, [("#close", "close")])
            check_clicks(browser, signed_out, [("#close", "close"), ("#signin", "clicklogin")])
            check_clicks(browser, mypage, [("#close", "close")])
            check_clicks(browser, notice, [("#close", "close"), ("#today_close", "today_close"),
                                           ("#link", "open_url")])
            browser.with_handler(True)
            browser.open(f"{service.base}/notice/{plain}?lang={lang}")
            assert not browser.driver.find_elements(By.CSS_SELECTOR, "[data-message=open_url]")

            browser.open(ranking)
            mine = browser.driver.find_elements(By.CSS_SELECTOR, "tr.me")
            assert len(mine) == 1 and "47" in mine[0].text and "min***" in mine[0].text, [r.text for r in mine]
            assert "mina@example.com" not in browser.driver.page_source
            browser.screenshots(shots, f"page_ranking_{lang}")
            browser.open(signed_out)
            assert not browser.driver.find_elements(By.CSS_SELECTOR, "tr.me")
            browser.screenshots(shots, f"page_ranking_signedout_{lang}")

            # The game's first request carries the token; a reload without it keeps the e-mail by cookie.
            browser.driver.execute_cdp_cmd("Network.clearBrowserCookies", {})
            browser.open(mypage)
            assert "mina@example.com" not in browser.text(), browser.text()
            browser.open(mypage, {"Authorization": "Bearer " + access})
            assert "mina@example.com" in browser.text(), browser.text()
            browser.open(mypage)
            assert "mina@example.com" in browser.text(), browser.text()
            for shown in ("152", "2026-12-22 21:05", "google.com", "apple.com"):
                assert shown in browser.text(), (shown, browser.text())
            browser.screenshots(shots, f"page_mypage_{lang}")
            browser.open(notice)
            # Badge, title and text share one left edge, also on views wider than their column.
            for width in (1080, 3036):
                browser.shape(width, 1920)
                lefts = browser.driver.execute_script(
                    "return ['.kicker', 'main h1', '.text'].map("
                    "s => Math.round(document.querySelector(s).getBoundingClientRect().left));")
                assert len(set(lefts)) == 1, (width // 3, lefts)
            browser.shape(*SHAPES[0])
            # A square notice on a phone is a 1080 by 1080 view.
            browser.screenshots(shots, f"page_notice_{lang}", SHAPES + [(1080, 1080)])
            assert not browser.errors(), browser.errors()
        print("pages browser test: every page posted its messages, showed no console error, screenshots in", shots)
    finally:
        if browser:
            browser.driver.quit()
        service.process.terminate()
        service.process.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
