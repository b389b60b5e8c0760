"""Debian's lemonldap-ng as an OpenID Connect issuer for the federated sign-in test: its portal
run by plackup from a configuration in a temporary folder (LLNG_DEFAULTCONFFILE), behind Debian's
nginx over https with the test CA's certificate. Demo authentication (user dwho, password dwho)."""
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.request

PSGI = "/usr/share/lemonldap-ng/portal/htdocs/index.psgi"
STOCK_CONF = "/var/lib/lemonldap-ng/conf/lmConf-1.json"
STOCK_INI = "/etc/lemonldap-ng/lemonldap-ng.ini"


def missing():
    """Why this issuer cannot run here, or None."""
    for path in (PSGI, STOCK_CONF, STOCK_INI):
        if not os.path.exists(path):
            return "lemonldap-ng is not installed"
    if not shutil.which("plackup"):
        return "plackup is not installed"
    if not (shutil.which("nginx") or os.path.exists("/usr/sbin/nginx")):
        return "nginx is not installed"
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LemonldapIssuer:
    def __init__(self, folder, cert, key, client_id, client_secret, redirect_uri, log):
        self.folder = os.path.join(folder, "llng")
        for sub in ("conf", "sessions", "psessions", "cache", "lock", "nginx"):
            os.makedirs(os.path.join(self.folder, sub), exist_ok=True)
        self.port = free_port()
        self.issuer = "https://localhost:%d/" % self.port
        backend = free_port()
        subprocess.run(["openssl", "genrsa", "-out", os.path.join(self.folder, "sig.key"), "2048"], check=True,
                       capture_output=True)
        public = subprocess.run(["openssl", "rsa", "-in", os.path.join(self.folder, "sig.key"), "-pubout"],
                                check=True, capture_output=True, text=True).stdout
        with open(STOCK_CONF) as f:
            conf = json.load(f)
        conf.update({"portal": self.issuer, "domain": "localhost", "securedCookie": 0, "cfgNum": 1,
                     "issuerDBOpenIDConnectActivation": 1, "oidcServiceKeyIdSig": "llng-sig",
                     "oidcServicePublicKeySig": public})
        with open(os.path.join(self.folder, "sig.key")) as f:
            conf["oidcServicePrivateKeySig"] = f.read()
        conf["globalStorageOptions"].update({"Directory": os.path.join(self.folder, "sessions"),
                                             "LockDirectory": os.path.join(self.folder, "lock")})
        conf["persistentStorageOptions"].update({"Directory": os.path.join(self.folder, "psessions"),
                                                 "LockDirectory": os.path.join(self.folder, "lock")})
        conf["localSessionStorageOptions"]["cache_root"] = os.path.join(self.folder, "cache")
        conf["oidcRPMetaDataOptions"] = {"tumbleshot": {
            "oidcRPMetaDataOptionsClientID": client_id, "oidcRPMetaDataOptionsClientSecret": client_secret,
            "oidcRPMetaDataOptionsRedirectUris": redirect_uri, "oidcRPMetaDataOptionsIDTokenSignAlg": "RS256",
            "oidcRPMetaDataOptionsRequirePKCE": 1, "oidcRPMetaDataOptionsBypassConsent": 0,
            "oidcRPMetaDataOptionsPublic": 0}}
        conf["oidcRPMetaDataExportedVars"] = {"tumbleshot": {"email": "mail", "name": "cn"}}
        with open(os.path.join(self.folder, "conf", "lmConf-1.json"), "w") as f:
            json.dump(conf, f)
        with open(STOCK_INI) as f:
            ini = f.read().replace("/var/lib/lemonldap-ng/conf", os.path.join(self.folder, "conf"))
            ini = ini.replace("/var/lib/lemonldap-ng/cache", os.path.join(self.folder, "cache"))
        ini_path = os.path.join(self.folder, "lemonldap-ng.ini")
        with open(ini_path, "w") as f:
            f.write(ini)
        env = dict(os.environ, LLNG_DEFAULTCONFFILE=ini_path)
        self.portal = subprocess.Popen(["plackup", "-s", "HTTP::Server::PSGI", "--host", "127.0.0.1", "--port",
                                        str(backend), PSGI], env=env, stdout=log, stderr=log)
        nginx_conf = os.path.join(self.folder, "nginx.conf")
        temp = os.path.join(self.folder, "nginx")
        with open(nginx_conf, "w") as f:
            f.write("daemon off; pid %s/nginx.pid; error_log %s/error.log;\nevents {}\nhttp {\n"
                    " access_log off; client_body_temp_path %s/body; proxy_temp_path %s/proxy;\n"
                    " fastcgi_temp_path %s/fcgi; uwsgi_temp_path %s/uwsgi; scgi_temp_path %s/scgi;\n"
                    " server { listen 127.0.0.1:%d ssl; server_name localhost;\n"
                    "  ssl_certificate %s; ssl_certificate_key %s;\n"
                    "  location /static/ { alias /usr/share/lemonldap-ng/portal/htdocs/static/; }\n"
                    "  location / { proxy_pass http://127.0.0.1:%d; proxy_set_header Host localhost:%d;\n"
                    "   proxy_set_header X-Forwarded-Proto https; } } }\n"
                    % (temp, temp, temp, temp, temp, temp, temp, self.port, cert, key, backend, self.port))
        nginx = shutil.which("nginx") or "/usr/sbin/nginx"
        self.nginx = subprocess.Popen([nginx, "-c", nginx_conf, "-e", os.path.join(temp, "error.log")],
                                      stdout=log, stderr=log)

    def wait_ready(self, ca_file):
        import ssl
        context = ssl.create_default_context(cafile=ca_file)
        deadline = time.time() + 60
        while time.time() < deadline:
            try:
                with urllib.request.urlopen(self.issuer + ".well-known/openid-configuration", context=context,
                                            timeout=5) as r:
                    if json.loads(r.read()).get("issuer") == self.issuer:
                        return True
            except Exception:
                time.sleep(0.5)
        return False

    def stop(self):
        for p in (self.nginx, self.portal):
            p.terminate()
        for p in (self.nginx, self.portal):
            p.wait(timeout=10)
