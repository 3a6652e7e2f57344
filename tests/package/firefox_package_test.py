"""Debian's Firefox ESR runs the extension that the Debian package installs: a
Login with the package's command-line tool, then the account's page opened in
Firefox, and the page's form is filled. That takes the package's content
scripts, its background script, its host manifest and its host together.

Firefox finds the package's extension folder through the user's own add-on
folder, the twin of the system one the package fills, and the host through the
user's own host manifest, the package's with the host's unpacked path. Firefox
is started here, never told to install anything. Builds nothing; skipped when
dpkg-deb or the package is missing, and when firefox-esr, node or puppeteer-core
is, except where CI=true: then it fails."""

import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from built_package import package_or_skip, skip

parser = argparse.ArgumentParser()
parser.add_argument("--package", required=True)
parser.add_argument("--gecko-id", required=True)
parser.add_argument("--host-name", required=True)
parser.add_argument("--opener-script", required=True, help="the node script that opens a page in a running Firefox")
parser.add_argument("--modules", required=True, help="the folder where puppeteer-core is installed")
parser.add_argument("--built", action="append", default=[], help="a program of this build (repeatable)")
options = parser.parse_args()

FIREFOX = "firefox-esr"
FIREFOX_ID = "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}"
SYSTEM_EXTENSIONS = f"usr/share/mozilla/extensions/{FIREFOX_ID}"
SYSTEM_HOSTS = "usr/lib/mozilla/native-messaging-hosts"
PUPPETEER = os.path.join(options.modules, "node_modules", "puppeteer-core", "package.json")
# Every wait is bounded: the test fails rather than hang.
WAIT_SECONDS = 30

ACCOUNT = {"name": "Bank", "user": "alice", "password": "bank-Pa55-word"}
LOGIN_PAGE = b"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>Sign in</title></head><body>
<form action="/signed-in" method="post">
<label>User name <input id="user" name="user" autocomplete="username"></label>
<label>Password <input id="password" name="password" type="password"></label>
<button>Sign in</button>
</form></body></html>"""

# Debian's Firefox ESR turns on an add-on of its system folder without asking:
# its build lets add-ons there go unsigned, and its extensions.autoDisableScopes
# leaves that folder out. The user's folder used here is held to both, so the
# profile lifts them for it. Nothing else is needed: Firefox reads new add-ons
# in every folder when a profile first starts, and extensions.enabledScopes
# keeps its default (every folder) until then; WebDriver BiDi narrows it to the
# profile's and the application's folders only after Firefox has read them.
USER_PREFERENCES = {
    # Debian's default (3) turns a new add-on in the user's and the profile's
    # folders off until the user turns it on in about:addons.
    "extensions.autoDisableScopes": 0,
    # Only add-ons in the application's and the system's folders may go
    # unsigned otherwise. Debian's build obeys this; Mozilla's release ignores it.
    "xpinstall.signatures.required": False,
}


def skip_or_fail_in_ci(reason):
    """A missing browser tool skips the test, except where CI=true: CI cannot pass
    without it. (Without the package every packaging test skips.)"""
    if os.environ.get("CI") == "true":
        print(f"{reason}; CI=true: this test must run (scripts/install-deps.sh installs the tools)")
        sys.exit(1)
    skip(reason)


def check_tools():
    for tool in [FIREFOX, "node"]:
        if shutil.which(tool) is None:
            skip_or_fail_in_ci(f"{tool} is not installed")
    if not os.path.isfile(PUPPETEER):
        skip_or_fail_in_ci(f"{PUPPETEER} is missing (ctest -R BrowserExtension.Packages installs it)")


def run(argv, env, stdin=""):
    done = subprocess.run(argv, input=stdin, capture_output=True, text=True, env=env, timeout=WAIT_SECONDS)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def wait_for(what, ready):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = ready()
        if found:
            return found
        time.sleep(0.1)
    raise RuntimeError(f"no {what} within {WAIT_SECONDS} s")


class LoginPageServer:
    """The account's site: one login page on 127.0.0.1, on a port the system chooses."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            found = self.path.split("?")[0] == "/login"
            self.send_response(200 if found else 404)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.end_headers()
            self.wfile.write(LOGIN_PAGE if found else b"not here")

        def log_message(self, *args):
            pass

    def __enter__(self):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self.Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return f"http://127.0.0.1:{self.server.server_address[1]}/login"

    def __exit__(self, *exception):
        self.server.shutdown()
        self.server.server_close()


def user_of_the_package(root, scratch):
    """A HOME, store and runtime folder of their own, with the package's add-on
    and host where this user's Firefox looks for them, and its environment."""
    home = os.path.join(scratch, "home")
    env = dict(os.environ, HOME=home, LEDGERKEEPER_HOME=os.path.join(scratch, "store"),
               XDG_RUNTIME_DIR=os.path.join(scratch, "run"), XDG_CACHE_HOME=os.path.join(scratch, "cache"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    # The package's own link in the system folder, so that Firefox follows it
    # as it would there.
    extensions = os.path.join(home, ".mozilla", "extensions", FIREFOX_ID)
    os.makedirs(extensions)
    os.symlink(os.path.join(root, SYSTEM_EXTENSIONS, options.gecko_id), os.path.join(extensions, options.gecko_id))
    manifest_name = f"{options.host_name}.json"
    with open(os.path.join(root, SYSTEM_HOSTS, manifest_name)) as file:
        manifest = json.load(file)
    manifest["path"] = os.path.join(root, manifest["path"].lstrip("/"))
    hosts = os.path.join(home, ".mozilla", "native-messaging-hosts")
    os.makedirs(hosts)
    with open(os.path.join(hosts, manifest_name), "w") as file:
        json.dump(manifest, file)
    return env


def login(cli, env, scratch):
    """Login hands the address to the desktop's opener; the one here notes it
    for the test, which opens it in Firefox as the desktop would."""
    opener = os.path.join(scratch, "opener")
    opened = os.path.join(scratch, "opened")
    os.makedirs(opener)
    with open(os.path.join(opener, "xdg-open"), "w") as file:
        file.write('#!/bin/sh\nprintf \'%s\' "$1" > "$LK_TEST_OPENED.part" && mv "$LK_TEST_OPENED.part" "$LK_TEST_OPENED"\n')
    os.chmod(os.path.join(opener, "xdg-open"), 0o755)
    run([cli, "login", ACCOUNT["name"]], dict(env, PATH=f"{opener}{os.pathsep}{env['PATH']}", LK_TEST_OPENED=opened))
    wait_for(f"address handed to the opener by login {ACCOUNT['name']}", lambda: os.path.exists(opened))
    with open(opened) as file:
        return file.read()


def start_firefox(env, scratch, log):
    """Headless, in a fresh profile, with WebDriver BiDi on a port the system
    chooses. Firefox refuses to run as root in a HOME that another user owns;
    this HOME is the test's own, so it runs as root too."""
    profile = os.path.join(scratch, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as file:
        for name, value in USER_PREFERENCES.items():
            file.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    firefox = subprocess.Popen([FIREFOX, "--headless", "--no-remote", "--profile", profile,
                                "--remote-debugging-port", "0", "about:blank"],
                               stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env)
    return firefox, profile


def bidi_endpoint(profile, firefox):
    """Firefox writes the WebDriver BiDi server's address into the profile once it listens."""

    def written():
        if firefox.poll() is not None:
            raise RuntimeError(f"{FIREFOX} exited {firefox.returncode} before WebDriver BiDi listened")
        try:
            with open(os.path.join(profile, "WebDriverBiDiServer.json")) as file:
                server = json.load(file)
            return f"ws://{server['ws_host']}:{server['ws_port']}"
        except (OSError, ValueError, KeyError):
            return None

    return wait_for("WebDriver BiDi server in the profile", written)


def stop(firefox):
    firefox.terminate()
    try:
        firefox.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        firefox.kill()
        firefox.wait()


def add_on_state(profile):
    """What Firefox made of the add-on, to say why a page stayed empty."""
    try:
        with open(os.path.join(profile, "extensions.json")) as file:
            add_ons = json.load(file).get("addons", [])
    except (OSError, ValueError) as error:
        return f"no extensions.json: {error}"
    for add_on in add_ons:
        if add_on.get("id") == options.gecko_id:
            keys = ["location", "active", "userDisabled", "appDisabled", "signedState"]
            return str({key: add_on.get(key) for key in keys})
    return f"{options.gecko_id} is not among Firefox's add-ons"


def fill_in_firefox(root, scratch):
    cli = os.path.join(root, "usr/bin/ledgerkeeper-cli")
    env = user_of_the_package(root, scratch)
    with LoginPageServer() as url, open(os.path.join(scratch, "firefox.log"), "w+") as log:
        run([cli, "add", "--name", ACCOUNT["name"], "--url", url, "--user", ACCOUNT["user"], "--password-stdin",
             "--yes"], env, f"{ACCOUNT['password']}\n")
        firefox, profile = start_firefox(env, scratch, log)
        try:
            endpoint = bidi_endpoint(profile, firefox)
            address = login(cli, env, scratch)
            opened = subprocess.run(["node", options.opener_script, endpoint, address], capture_output=True,
                                    text=True, timeout=2 * WAIT_SECONDS,
                                    env=dict(env, LEDGERKEEPER_BROWSER_TEST_MODULES=options.modules))
        finally:
            stop(firefox)
        if opened.returncode != 0:
            raise RuntimeError(f"{options.opener_script} exited {opened.returncode}: {opened.stderr.strip()}")
        fields = json.loads(opened.stdout)
        if fields != {"user": ACCOUNT["user"], "password": ACCOUNT["password"]}:
            log.seek(0)
            said = [line for line in log.read().splitlines()
                    if any(word in line for word in ["xtension", "add-on", "addon", options.gecko_id])]
            password = "empty" if not fields.get("password") else "another than the account's"
            raise RuntimeError(f"the page at {address} is not filled (user {fields.get('user')!r}, password "
                               f"{password}); the add-on: {add_on_state(profile)}\n" + "\n".join(said[-10:]))


package = package_or_skip(options.package, options.built, ["dpkg-deb"])
check_tools()
with tempfile.TemporaryDirectory(prefix="ledgerkeeper-firefox-") as scratch:
    root = os.path.join(scratch, "root")
    unpacked = subprocess.run(["dpkg-deb", "-x", package, root], capture_output=True, text=True, timeout=60)
    if unpacked.returncode != 0:
        print(f"dpkg-deb -x {package} failed: {unpacked.stderr}")
        sys.exit(1)
    try:
        fill_in_firefox(root, scratch)
    except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as error:
        print(error)
        sys.exit(1)
print(f"{package}: {FIREFOX} loads the package's extension and host, and a Login fills the account's page")
