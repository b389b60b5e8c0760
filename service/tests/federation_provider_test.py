#!/usr/bin/env python3
"""Sign-in through outside OpenID Connect providers, against two real issuers on this machine.

Makes a test CA and a certificate for 127.0.0.1, starts two providers of oidc_provider.py over
https (RS256 answering on a GET callback as "google.com"; ES256 answering with form_post and
taking an ES256 client-secret JWT as "apple.com"), starts the service pointed at them, and drives
the flow as a browser would: the game's authorize address, the provider's login, back to the
service, the code exchange. Then the refusals, each ending with the game's failure and nothing linked.
"""
import base64
import datetime
import hashlib
import http.cookiejar
import http.server
import ipaddress
import json
import os
import re
import secrets
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, rsa
from cryptography.x509.oid import NameOID
from game_listener import GameListener

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_REDIRECT = "http://127.0.0.1:45678/callback"
results = {"passed": 0, "failed": 0}


def check(what, ok, detail=""):
    results["passed" if ok else "failed"] += 1
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else " -- " + str(detail)), flush=True)


def write(path, data, mode=0o600):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)
    return path


def make_ca(folder):
    now = datetime.datetime.now(datetime.timezone.utc)
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Tumbleshot test CA")])
    ca = (x509.CertificateBuilder().subject_name(ca_name).issuer_name(ca_name).public_key(ca_key.public_key())
          .serial_number(x509.random_serial_number()).not_valid_before(now - datetime.timedelta(minutes=5))
          .not_valid_after(now + datetime.timedelta(days=1))
          .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
          .add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False), critical=True)
          .sign(ca_key, hashes.SHA256()))
    leaf_key = ec.generate_private_key(ec.SECP256R1())
    leaf = (x509.CertificateBuilder().subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(ca_name).public_key(leaf_key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(minutes=5)).not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1")),
                                                        x509.DNSName("localhost")]), critical=False)
            .sign(ca_key, hashes.SHA256()))
    pem = serialization.Encoding.PEM
    write(os.path.join(folder, "ca.pem"), ca.public_bytes(pem), 0o644)
    write(os.path.join(folder, "leaf.pem"), leaf.public_bytes(pem), 0o644)
    write(os.path.join(folder, "leaf.key"), leaf_key.private_bytes(
        pem, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))
    # A certificate of another CA: the service must refuse a provider showing it.
    other_key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    other_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    other = (x509.CertificateBuilder().subject_name(other_name).issuer_name(other_name)
             .public_key(other_key.public_key()).serial_number(x509.random_serial_number())
             .not_valid_before(now - datetime.timedelta(minutes=5)).not_valid_after(now + datetime.timedelta(days=1))
             .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                            critical=False)
             .sign(other_key, hashes.SHA256()))
    write(os.path.join(folder, "self.pem"), other.public_bytes(pem), 0o644)
    write(os.path.join(folder, "self.key"), other_key.private_bytes(
        pem, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))
    spki = leaf_key.public_key().public_bytes(serialization.Encoding.DER,
                                              serialization.PublicFormat.SubjectPublicKeyInfo)
    return base64.b64encode(hashlib.sha256(spki).digest()).decode()


def spawn(args, log):
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=log, text=True)
    line = process.stdout.readline().strip()
    if not line.startswith("listening"):
        process.kill()
        raise SystemExit("did not start: %s (%s)" % (args[:2], line))
    return process, line.split()[-1]


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class Browser:
    """Cookies and TLS (trusting the test CA) as a browser has them; redirects taken one by one."""

    def __init__(self, ca_file):
        self.jar = http.cookiejar.CookieJar()
        context = ssl.create_default_context(cafile=ca_file)
        self.opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(self.jar), NoRedirect(),
                                                  urllib.request.HTTPSHandler(context=context))

    def open(self, url, form=None):
        data = urllib.parse.urlencode(form).encode() if form is not None else None
        try:
            reply = self.opener.open(urllib.request.Request(url, data=data), timeout=30)
        except urllib.error.HTTPError as e:
            reply = e
        return reply.status, reply.headers.get("Location", ""), reply.read().decode()


def form_of(page):
    action = re.search(r'<form method="post" action="([^"]*)"', page).group(1)
    fields = dict(re.findall(r'<input type="hidden" name="([^"]*)" value="([^"]*)"', page))
    unescape = lambda t: t.replace("&amp;", "&").replace("&quot;", '"').replace("&#39;", "'").replace("&lt;", "<")
    return unescape(action), {unescape(k): unescape(v) for k, v in fields.items()}


class Flow:
    def __init__(self, service, browser, redirect=GAME_REDIRECT):
        self.service = service
        self.browser = browser
        self.redirect = redirect

    def authorize_url(self, provider):
        """The address the game opens in the browser for a fresh verifier and state."""
        self.verifier = secrets.token_urlsafe(48)
        challenge = base64.urlsafe_b64encode(hashlib.sha256(self.verifier.encode()).digest()).rstrip(b"=").decode()
        self.state = secrets.token_urlsafe(16)
        query = urllib.parse.urlencode({"response_type": "code", "client_id": "tumbleshot",
                                        "redirect_uri": self.redirect, "code_challenge": challenge,
                                        "code_challenge_method": "S256", "state": self.state, "provider": provider})
        return self.service + "/oauth/authorize?" + query

    def start(self, provider):
        return self.browser.open(self.authorize_url(provider))

    def login(self, provider, user, password):
        """Up to the provider's answer; returns how the answer reaches the service (method, url, form)."""
        status, location, _ = self.start(provider)
        if status != 302 or location.startswith(self.redirect):
            return None, location, None
        status, _, page = self.browser.open(location)
        action, hidden = form_of(page)
        hidden.update({"user": user, "password": password})
        status, location, page = self.browser.open(urllib.parse.urljoin(location, action), hidden)
        if status == 302:
            return "GET", location, None
        action, fields = form_of(page)
        return "POST", action, fields

    def answer(self, method, url, fields):
        return self.browser.open(url, fields if method == "POST" else None)

    def game_result(self, status, location):
        """What the game's loopback listener receives: ("code", value), ("error", value) or None."""
        if status != 302 or not location.startswith(self.redirect + "?"):
            return None
        query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(location).query))
        if query.get("state") != self.state:
            return None
        return ("code", query["code"]) if "code" in query else ("error", query.get("error"))

    def exchange(self, code):
        body = urllib.parse.urlencode({"grant_type": "authorization_code", "code": code, "client_id": "tumbleshot",
                                       "redirect_uri": self.redirect, "code_verifier": self.verifier}).encode()
        with urllib.request.urlopen(self.service + "/oauth/token", data=body, timeout=30) as r:
            return json.loads(r.read())["user"]

    def sign_in(self, provider, user, password):
        """The whole flow; the signed-in user record, or what the game got instead."""
        method, url, fields = self.login(provider, user, password)
        if method is None:
            return None, self.game_result(302, url), url
        status, location, page = self.answer(method, url, fields)
        result = self.game_result(status, location)
        if result and result[0] == "code":
            return self.exchange(result[1]), result, page
        return None, result, page


def chromium_available():
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        return False
    try:
        import selenium  # noqa: F401
    except ImportError:
        return False
    return True


class ChromiumGame:
    """Headless Chromium as the player's browser, and the game's loopback listener it ends at."""

    def __init__(self, spki):
        from browser_support import chromium_options, start_chromium
        self.listener = http.server.HTTPServer(("127.0.0.1", 0), GameListener)
        threading.Thread(target=self.listener.serve_forever, daemon=True).start()
        self.redirect = "http://127.0.0.1:%d/callback" % self.listener.server_address[1]
        options = chromium_options()
        # Trusts the test providers' key alone, not every certificate.
        options.add_argument("--ignore-certificate-errors-spki-list=" + spki)
        self.driver = start_chromium(options)

    def sign_in(self, service, provider, login, screenshot=None):
        """The game's sign-in button to the game's listener; the account record or None."""
        from browser_support import WebDriverWait
        flow = Flow(service, None, self.redirect)
        GameListener.received.clear()
        self.driver.get(flow.authorize_url(provider))
        login(self.driver)
        if screenshot:
            self.driver.save_screenshot(screenshot)
        answers = lambda: [path for path in GameListener.received if path.startswith("/callback?")]
        WebDriverWait(self.driver, 30).until(lambda d: answers())
        result = flow.game_result(302, self.redirect + answers()[0][len("/callback"):])
        return flow.exchange(result[1]) if result and result[0] == "code" else None

    def close(self):
        self.driver.quit()
        self.listener.shutdown()


def test_provider_login(user, password, screenshot=None):
    def login(driver):
        from browser_support import By, WebDriverWait
        WebDriverWait(driver, 20).until(lambda d: d.find_elements(By.ID, "user"))
        if screenshot:
            driver.save_screenshot(screenshot)
        driver.find_element(By.ID, "user").send_keys(user)
        driver.find_element(By.ID, "password").send_keys(password)
        driver.find_element(By.ID, "login").click()
    return login


def lemonldap_login(user, password, screenshot):
    def login(driver):
        from browser_support import By, WebDriverWait
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.NAME, "user"))
        driver.save_screenshot(screenshot)
        driver.find_element(By.NAME, "user").send_keys(user)
        driver.find_element(By.NAME, "password").send_keys(password)
        driver.find_element(By.NAME, "password").submit()
        # The consent page: the first submit button accepts.
        WebDriverWait(driver, 30).until(lambda d: GameListener.received or d.find_elements(
            By.CSS_SELECTOR, "form button[type=submit], form input[type=submit]"))
        if not GameListener.received:
            driver.find_element(By.CSS_SELECTOR, "form button[type=submit], form input[type=submit]").click()
    return login


def chromium_part(service, spki, folder):
    """Both test providers in headless Chromium, as the player's browser meets them."""
    game = ChromiumGame(spki)
    try:
        google = game.sign_in(service, "google.com", test_provider_login("alice", "wonderland",
                                                                         os.path.join(folder, "provider-login.png")))
        check("chromium: google.com signs in and reaches the game's listener", google is not None)
        apple = game.sign_in(service, "apple.com", test_provider_login("alice", "wonderland"))
        check("chromium: both providers on one account", google and apple and google["id"] == apple["id"]
              and apple["providers"] == ["apple.com", "google.com"], apple)
    finally:
        game.close()


def lemonldap_part(binary, folder, spki, log, apple_args):
    """lemonldap-ng's issuer as google.com, then the ES256 test issuer linked to the same account."""
    from lemonldap_issuer import LemonldapIssuer, free_port, missing
    why = missing()
    if why:
        print("lemonldap-ng part skipped: %s (scripts/install-test-deps installs it)" % why)
        return
    port = free_port()
    service = "http://127.0.0.1:%d" % port
    ca = os.path.join(folder, "ca.pem")
    issuer = LemonldapIssuer(folder, os.path.join(folder, "leaf.pem"), os.path.join(folder, "leaf.key"),
                             "client-llng", "llng-client-secret", service + "/oauth/callback", log)
    write(os.path.join(folder, "llng-secret"), b"llng-client-secret\n")
    processes = []
    try:
        check("lemonldap-ng answers its discovery over https", issuer.wait_ready(ca))
        db = "sqlite:" + os.path.join(folder, "llng.db")
        process, _ = spawn([binary, "serve", "--listen", "127.0.0.1:%d" % port, "--public-url", service, "--db", db,
                            "--secret-file", os.path.join(folder, "secret"), "--provider-ca-file", ca,
                            "--provider", "google.com=%s,client-llng,%s" % (issuer.issuer,
                                                                           os.path.join(folder, "llng-secret"))]
                           + apple_args, log)
        processes.append(process)
        game = ChromiumGame(spki)
        try:
            first = game.sign_in(service, "google.com", lemonldap_login("dwho", "dwho", os.path.join(
                folder, "llng-login.png")), os.path.join(folder, "llng-after.png"))
            check("chromium: lemonldap-ng signs a new account in", first is not None
                  and first["providers"] == ["google.com"], first)
            second = game.sign_in(service, "apple.com", test_provider_login("alice", "wonderland"))
            check("chromium: the ES256 issuer is linked to the lemonldap-ng account", first and second
                  and second["id"] == first["id"] and second["providers"] == ["apple.com", "google.com"], second)
        finally:
            game.close()
    finally:
        for p in processes:
            p.terminate()
            p.wait(timeout=10)
        issuer.stop()


def accounts(binary, db):
    out = subprocess.run([binary, "admin", "--db", db, "--json", "account", "list"], capture_output=True, text=True)
    return json.loads(out.stdout)


def set_mode(provider_url, ca_file, mode):
    context = ssl.create_default_context(cafile=ca_file)
    urllib.request.urlopen(provider_url + "/control", data=urllib.parse.urlencode({"mode": mode}).encode(),
                           context=context, timeout=10).read()


def main():
    binary = sys.argv[1]
    try:
        import authlib  # noqa: F401
    except ImportError:
        print("skipped: python3-authlib is missing (scripts/install-test-deps)")
        return 77
    folder = tempfile.mkdtemp(prefix="federation-test-", dir=os.getcwd())
    log = open(os.path.join(folder, "log.txt"), "w")
    spki = make_ca(folder)
    ca = os.path.join(folder, "ca.pem")
    apple_key = ec.generate_private_key(ec.SECP256R1())
    write(os.path.join(folder, "AuthKey_KEY1234567.p8"), apple_key.private_bytes(
        serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))
    write(os.path.join(folder, "apple-public.pem"), apple_key.public_key().public_bytes(
        serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo), 0o644)
    write(os.path.join(folder, "google-secret"), b"google-client-secret\n")
    write(os.path.join(folder, "secret"), b"TestSecretOfTheClient0123456789ab\n")
    provider = [sys.executable, os.path.join(HERE, "oidc_provider.py"), "--cert", os.path.join(folder, "leaf.pem"),
                "--key", os.path.join(folder, "leaf.key")]
    processes = []
    try:
        google, google_port = spawn(provider + ["--alg", "RS256", "--client-id", "client-g",
                                                "--client-secret", "google-client-secret"], log)
        processes.append(google)
        apple, apple_port = spawn(provider + ["--alg", "ES256", "--client-id", "com.example.tumbleshot.signin",
                                              "--client-key", os.path.join(folder, "apple-public.pem"),
                                              "--team-id", "TEAM123456", "--key-id", "KEY1234567", "--form-post"], log)
        processes.append(apple)
        stranger, stranger_port = spawn([sys.executable, os.path.join(HERE, "oidc_provider.py"), "--cert",
                                         os.path.join(folder, "self.pem"), "--key", os.path.join(folder, "self.key"),
                                         "--alg", "RS256", "--client-id", "x", "--client-secret", "y"], log)
        processes.append(stranger)
        google_url = "https://127.0.0.1:" + google_port
        apple_url = "https://127.0.0.1:" + apple_port
        db = "sqlite:" + os.path.join(folder, "service.db")
        common = [binary, "serve", "--listen", "127.0.0.1:0", "--secret-file", os.path.join(folder, "secret"),
                  "--provider-ca-file", ca, "--provider-timeout", "2"]
        service_process, service = spawn(common + [
            "--db", db,
            "--provider", "google.com=%s,client-g,%s" % (google_url, os.path.join(folder, "google-secret")),
            "--provider", "apple.com=%s,com.example.tumbleshot.signin,%s" % (
                apple_url, os.path.join(folder, "AuthKey_KEY1234567.p8")),
            "--provider-signer", "apple.com=TEAM123456,KEY1234567"], log)
        processes.append(service_process)

        # The first provider: a new account, named by the verified e-mail.
        alice = Browser(ca)
        user, result, _ = Flow(service, alice).sign_in("google.com", "alice", "wonderland")
        check("google.com signs a new account in", user is not None, result)
        if user is None:
            return 1
        check("the account holds google.com and the verified e-mail",
              user["providers"] == ["google.com"] and user["email"] == "alice@example.com", user)
        # The second issuer (ES256, form_post, Apple's signed client secret), linked to the same account.
        second, result, _ = Flow(service, alice).sign_in("apple.com", "alice", "wonderland")
        check("apple.com is linked to the same account", second is not None and second["id"] == user["id"]
              and second["providers"] == ["apple.com", "google.com"], (second, result))
        again, _, _ = Flow(service, Browser(ca)).sign_in("google.com", "alice", "wonderland")
        check("the linked subject signs in to its account from another browser",
              again is not None and again["id"] == user["id"], again)

        before = accounts(binary, db)
        for mode in ("other-key", "alg-none", "hs256", "wrong-aud", "wrong-iss", "expired", "bad-nonce", "silent"):
            for name, url in (("google.com", google_url), ("apple.com", apple_url)):
                if mode == "hs256" and name == "apple.com":
                    continue
                set_mode(url, ca, mode)
                user2, result, _ = Flow(service, Browser(ca)).sign_in(name, "bob", "builder")
                set_mode(url, ca, "normal")
                check("%s with %s ends in the game's failure" % (name, mode),
                      user2 is None and result == ("error", "access_denied"), (user2, result))
        check("no refused sign-in made or linked an account", accounts(binary, db) == before, accounts(binary, db))

        # A provider's answer is taken once.
        flow = Flow(service, Browser(ca))
        method, url, fields = flow.login("google.com", "carol", "singer")
        status, location, _ = flow.answer(method, url, fields)
        check("carol's first answer signs in", flow.game_result(status, location)[0] == "code", location)
        status, location, page = flow.answer(method, url, fields)
        check("the replayed state is refused", status == 400 and not location and "expired" in page, (status, page))

        # The player cancels at the provider: its answer carries an error instead of a code.
        flow = Flow(service, Browser(ca))
        method, url, fields = flow.login("google.com", "carol", "singer")
        state = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(url).query))["state"]
        cancelled = url.split("?")[0] + "?" + urllib.parse.urlencode({"error": "access_denied", "state": state})
        status, location, _ = flow.answer("GET", cancelled, None)
        check("a sign-in cancelled at the provider ends in the game's failure",
              flow.game_result(status, location) == ("error", "access_denied"), location)

        # An unverified e-mail is not taken.
        set_mode(google_url, ca, "unverified-email")
        dave, _, _ = Flow(service, Browser(ca)).sign_in("google.com", "dave", "diver")
        set_mode(google_url, ca, "normal")
        check("an unverified e-mail is not the account's", dave is not None and dave["email"] == ""
              and "dave" not in json.dumps([a["name"] for a in accounts(binary, db)]), dave)

        # A subject of another account is not moved to this browser's account.
        erin, _, _ = Flow(service, Browser(ca)).sign_in("google.com", "erin", "archer")
        before = accounts(binary, db)
        taken, result, page = Flow(service, alice).sign_in("google.com", "erin", "archer")
        check("a subject linked to another account is refused with a page saying so",
              taken is None and "already linked to another" in page and "error=access_denied" in page, page[:300])
        check("nothing was linked by that refusal", accounts(binary, db) == before and erin is not None)

        if chromium_available():
            chromium_part(service, spki, folder)
            lemonldap_part(binary, folder, spki, log, [
                "--provider", "apple.com=%s,com.example.tumbleshot.signin,%s" % (
                    apple_url, os.path.join(folder, "AuthKey_KEY1234567.p8")),
                "--provider-signer", "apple.com=TEAM123456,KEY1234567"])
        else:
            print("chromium parts skipped: chromium, chromium-driver or python3-selenium is missing")

        # A provider whose certificate is of another CA, and one that is not there at all.
        broken, broken_service = spawn(common + [
            "--db", "sqlite:" + os.path.join(folder, "broken.db"),
            "--provider", "google.com=https://127.0.0.1:%s,x,%s" % (stranger_port, os.path.join(folder, "google-secret")),
            "--provider", "apple.com=https://127.0.0.1:1,x,%s" % os.path.join(folder, "google-secret"),
            "--local-accounts", "off"], log)
        processes.append(broken)
        for name in ("google.com", "apple.com"):
            flow = Flow(broken_service, Browser(ca))
            status, location, _ = flow.start(name)
            check("%s unreachable or untrusted: the game's failure at once" % name,
                  flow.game_result(status, location) == ("error", "access_denied"), location)
        off, off_service = spawn(common + ["--db", "sqlite:" + os.path.join(folder, "off.db"),
                                           "--local-accounts", "off"], log)
        processes.append(off)
        flow = Flow(off_service, Browser(ca))
        status, location, _ = flow.start("google.com")
        check("with local accounts off an unconfigured provider fails",
              flow.game_result(status, location) == ("error", "access_denied"), location)
        status, location, _ = Browser(ca).open(off_service + "/oauth/authorize", {
            "response_type": "code", "client_id": "tumbleshot", "redirect_uri": GAME_REDIRECT,
            "code_challenge": "A" * 43, "code_challenge_method": "S256", "state": "s", "provider": "google.com",
            "action": "signin", "name": "mallory", "password": "pw"})
        check("with local accounts off the form signs nobody in",
              status == 302 and "error=access_denied" in location and accounts(binary, "sqlite:" + os.path.join(
                  folder, "off.db")) == [], location)
    finally:
        for p in processes:
            p.terminate()
        for p in processes:
            p.wait(timeout=10)
        log.close()
    print("%d passed, %d failed" % (results["passed"], results["failed"]))
    if results["failed"]:
        with open(os.path.join(folder, "log.txt")) as f:
            sys.stderr.write(f.read()[-6000:])
        return 1
    shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
