"""The browser's native messaging host as a browser runs it: framed requests on
standard input, framed answers on standard output. The store is made with
ledgerkeeper-cli; a launch is recorded by its login command."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

CLI, HOST, EXTENSION_ID, GECKO_ID = sys.argv[1:5]
CHROMIUM_CALLER = [f"chrome-extension://{EXTENSION_ID}/"]
FIREFOX_CALLER = ["/usr/lib/mozilla/native-messaging-hosts/org.ledgerkeeper.host.json", GECKO_ID]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}:\n  got      {got!r}\n  expected {expected!r}")


def frame(message):
    body = message if isinstance(message, bytes) else json.dumps(message).encode()
    return struct.pack("=I", len(body)) + body


def unframe(data):
    answers = []
    while len(data) >= 4:
        (length,) = struct.unpack("=I", data[:4])
        answers.append(json.loads(data[4 : 4 + length]))
        data = data[4 + length :]
    return answers


def host(env, requests, caller=CHROMIUM_CALLER, raw=None):
    stdin = raw if raw is not None else b"".join(frame(r) for r in requests)
    done = subprocess.run([HOST, *caller], input=stdin, capture_output=True, env=env, timeout=30)
    return done.returncode, unframe(done.stdout), done.stdout


def cli(env, *args, stdin=b""):
    done = subprocess.run([CLI, *args], input=stdin, capture_output=True, env=env, timeout=30)
    if done.returncode != 0:
        failures.append(f"ledgerkeeper-cli {' '.join(args)}: {done.stderr.decode()}")
    return done


with tempfile.TemporaryDirectory() as temp:
    env = dict(os.environ, LEDGERKEEPER_HOME=os.path.join(temp, "home"), XDG_RUNTIME_DIR=os.path.join(temp, "run"),
               LEDGERKEEPER_UPDATE_URL="off")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    for name, url, user, password in [
        ("Bank", "https://bank.example", "alice", "bank-pw"),
        ("Bank Business", "https://bank.example/biz", "acme", "biz-pw"),
        ("Mail", "http://mail.example:8080", "al", "mail-pw"),
    ]:
        cli(env, "add", "--name", name, "--url", url, "--user", user, "--password-stdin", stdin=password.encode() + b"\n")
    # Business is the most used: it comes first. These Logins' launches go to a
    # runtime folder of their own, which the host does not see.
    setup = dict(env, XDG_RUNTIME_DIR=os.path.join(temp, "setup-run"))
    os.makedirs(setup["XDG_RUNTIME_DIR"], mode=0o700)
    for _ in range(4):
        cli(setup, "login", "Bank Business", "--no-open")

    # Callers that are not our extension get nothing at all, not even an answer.
    for what, caller in [("no caller", []), ("another extension", ["chrome-extension://abcdefghijklmnopabcdefghijklmnop/"]),
                         ("another Firefox extension", [FIREFOX_CALLER[0], "evil@example.org"])]:
        status, answers, raw = host(env, [{"id": 1, "type": "status"}], caller=caller)
        check(f"{what}: status", status, 1)
        check(f"{what}: output", raw, b"")

    for what, caller in [("Chromium", CHROMIUM_CALLER), ("Firefox", FIREFOX_CALLER)]:
        status, answers, _ = host(env, [{"id": 1, "type": "status"}], caller=caller)
        check(f"{what}: status", (status, answers), (0, [{"id": 1, "state": "ready"}]))

    # Each request type, in one session as a connected port sends them.
    status, answers, raw = host(env, [
        {"id": 1, "type": "match", "url": "https://login.bank.example/signin"},
        {"id": 2, "type": "best", "url": "https://bank.example/"},
        {"id": 3, "type": "fill", "url": "https://bank.example/", "key": "x"},
        {"id": 4, "type": "match", "url": "https://evil.example/?LedgerAt=Bank"},
        {"id": 5, "type": "match", "url": "http://mail.example:8080/"},
        {"id": 6, "type": "match", "url": "http://bank.example/"},
        {"id": 7, "type": "dump-everything"},
    ])
    check("session status", status, 0)
    check("match lists the most used first, without passwords",
          [(a["name"], a["user"]) for a in answers[0]["accounts"]], [("Bank Business", "acme"), ("Bank", "alice")])
    check("no password in a match", b"bank-pw" in raw.split(b"best")[0], False)
    check("best fills the most used", (answers[1]["id"], answers[1]["fill"]["user"], answers[1]["fill"]["password"]),
          (2, "acme", "biz-pw"))
    check("fill of an unknown key", answers[2]["fill"], None)
    check("another site gets no account", answers[3]["accounts"], [])
    check("http account with its port", [a["name"] for a in answers[4]["accounts"]], ["Mail"])
    check("https account on an http page", answers[5]["accounts"], [])
    check("unknown request", "error" in answers[6], True)

    key = answers[0]["accounts"][1]["key"]
    status, answers, _ = host(env, [
        {"id": 8, "type": "fill", "url": "https://bank.example/login", "key": key},
        {"id": 9, "type": "fill", "url": "https://evil.example/", "key": key},
    ])
    check("fill by key", answers[0]["fill"]["password"], "bank-pw")
    check("fill by key on another site", answers[1]["fill"], None)

    # A Login authorizes one fill without a click, of its own site only, for
    # the tab that started at the address it opened.
    opened = "https://bank.example?LedgerAt=Bank"
    # As Chromium and Firefox report the address Login opened.
    start = "https://bank.example/?LedgerAt=Bank"

    def launched(request_id, url, start=start):
        return {"id": request_id, "type": "launched", "url": url, "start": start}

    status, answers, _ = host(env, [launched(10, "https://bank.example/")])
    check("no launch before a Login", answers[0]["fill"], None)
    cli(env, "login", "Bank", "--no-open")
    status, answers, _ = host(env, [launched(10, "https://bank.example/")])
    check("no launch from a Login that opened nothing", answers[0]["fill"], None)
    # A desktop without an opener opens nothing either; one whose opener starts
    # does (the command does not wait to learn how the opener ends).
    opener = os.path.join(temp, "opener")
    handed = os.path.join(temp, "opened")
    os.makedirs(opener)
    no_opener = dict(env, PATH=opener)
    done = subprocess.run([CLI, "login", "Bank"], capture_output=True, env=no_opener, timeout=30)
    check("a Login without an opener says so", b"xdg-open could not be started" in done.stderr, True)
    status, answers, _ = host(env, [launched(10, "https://bank.example/")])
    check("no launch from a Login whose page did not open", answers[0]["fill"], None)
    with open(os.path.join(opener, "xdg-open"), "w") as script:
        script.write(f"#!/bin/sh\nprintf '%s' \"$1\" > '{handed}.part' && mv '{handed}.part' '{handed}'\n")
    os.chmod(os.path.join(opener, "xdg-open"), 0o755)
    cli(dict(env, PATH=opener + os.pathsep + env.get("PATH", "")), "login", "Bank")
    # The opener runs on its own once started: its note comes when it comes.
    deadline = time.monotonic() + 20
    while not os.path.exists(handed) and time.monotonic() < deadline:
        time.sleep(0.05)
    check("the address handed to the opener", open(handed).read(), opened)
    status, answers, _ = host(env, [
        launched(11, "https://evil.example/?LedgerAt=Bank", "https://evil.example/?LedgerAt=Bank"),
        launched(12, "https://www.bank.example/", "https://www.bank.example/"),
        launched(13, "https://bank.example/login", "https://bank.example/login"),
        {"id": 14, "type": "launched", "url": "https://bank.example/"},
        launched(15, "https://evil.example/", start),
        launched(16, "https://login.bank.example/", start),
        launched(17, "https://bank.example/", start),
    ])
    check("launch on another site", answers[0]["fill"], None)
    check("launch in a tab of a subdomain", answers[1]["fill"], None)
    check("launch in another tab of the site", answers[2]["fill"], None)
    check("launch without a start", answers[3]["fill"], None)
    check("launch that went on to another site", answers[4]["fill"], None)
    check("launch redirected to the login host", (answers[5]["fill"] or {}).get("password"), "bank-pw")
    check("a launch is used up", answers[6]["fill"], None)

    # One host serves the browser for as long as it keeps the connection: a
    # change to the store in the meantime shows in the next answer.
    session = subprocess.Popen([HOST, *CHROMIUM_CALLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)

    def ask(request):
        session.stdin.write(frame(request))
        session.stdin.flush()
        (length,) = struct.unpack("=I", session.stdout.read(4))
        return json.loads(session.stdout.read(length))

    before = [a["name"] for a in ask({"id": 20, "type": "match", "url": "https://bank.example/"})["accounts"]]
    cli(env, "add", "--name", "Bank Joint", "--url", "https://bank.example", "--user", "joint", "--password-stdin",
        stdin=b"joint-pw\n")
    after = [a["name"] for a in ask({"id": 21, "type": "match", "url": "https://bank.example/"})["accounts"]]
    cli(env, "delete", "Bank Joint", "--yes")
    gone = [a["name"] for a in ask({"id": 22, "type": "match", "url": "https://bank.example/"})["accounts"]]
    session.stdin.close()
    check("a session sees the store change", (before, after, gone, session.wait(timeout=30)), (
        ["Bank Business", "Bank"], ["Bank Business", "Bank", "Bank Joint"], ["Bank Business", "Bank"], 0))

    # Framing errors.
    status, answers, _ = host(env, [], raw=struct.pack("=I", 10 * 1024 * 1024) + b"{}")
    check("oversized message: status", status, 1)
    check("oversized message: answer", "error" in (answers[0] if answers else {}), True)
    status, answers, _ = host(env, [], raw=struct.pack("=I", 100) + b"{\"id\":1")
    check("message cut short", status, 1)
    status, answers, _ = host(env, [], raw=frame(b"not json") + frame({"id": 2, "type": "status"}))
    check("bad JSON answered, session goes on", (status, "error" in answers[0], answers[1]["state"]), (0, True, "ready"))

    # A protected store without its window: locked, nothing filled, and a Login's
    # launch is kept for the window.
    protected = dict(env, LEDGERKEEPER_HOME=os.path.join(temp, "protected"))
    cli(protected, "add", "--name", "Bank", "--url", "https://bank.example", "--user", "bob", "--password-stdin",
        stdin=b"pw\n")
    (open(os.path.join(protected["LEDGERKEEPER_HOME"], "Account", "Protection.key"), "wb")).close()
    status, answers, _ = host(protected, [
        {"id": 1, "type": "status"},
        {"id": 2, "type": "best", "url": "https://bank.example/"},
        {"id": 3, "type": "launched", "url": "https://bank.example/", "start": "https://bank.example/?LedgerAt=Bank"},
    ])
    check("protected store, no window: status", (answers[0]["state"], answers[0]["window"]), ("locked", "not-running"))
    check("protected store, no window: best", (answers[1]["state"], answers[1]["fill"]), ("locked", None))
    check("protected store, no window: launched", (answers[2]["state"], answers[2]["fill"]), ("locked", None))

    # "show-window" with no window running starts the window program beside the
    # host, and says it is done only once the window listens: a program that
    # starts but never listens is no window brought up.
    lonely = os.path.join(temp, "lonely")
    os.makedirs(lonely)
    lonely_host = os.path.join(lonely, "ledgerkeeper-browser-host")
    shutil.copy(HOST, lonely_host)
    no_programs = dict(env, PATH=os.path.join(temp, "no-programs"))
    done = subprocess.run([lonely_host, *CHROMIUM_CALLER], input=frame({"id": 1, "type": "show-window"}),
                          capture_output=True, env=no_programs, timeout=30)
    answer = unframe(done.stdout)[0]
    check("show-window, no program to start", (answer["done"], "reason" in answer), (False, True))
    started = os.path.join(temp, "window-started")
    with open(os.path.join(lonely, "ledgerkeeper"), "w") as program:
        program.write(f"#!/bin/sh\n: > '{started}'\n")
    os.chmod(os.path.join(lonely, "ledgerkeeper"), 0o755)
    done = subprocess.run([lonely_host, *CHROMIUM_CALLER], input=frame({"id": 1, "type": "show-window"}),
                          capture_output=True, env=no_programs, timeout=30)
    answer = unframe(done.stdout)[0]
    for _ in range(100):
        if os.path.exists(started):
            break
        time.sleep(0.05)
    check("show-window starts the program, which never listens", (answer["done"], "reason" in answer,
          os.path.exists(started)), (False, True, True))

    # No store at all.
    missing = dict(env, LEDGERKEEPER_HOME=os.path.join(temp, "nowhere"))
    status, answers, _ = host(missing, [{"id": 1, "type": "status"}])
    check("no store", answers[0]["state"], "unavailable")

    # browser-setup writes a manifest that names the host and only our extension.
    profile = os.path.join(temp, "profile")
    done = subprocess.run([CLI, "browser-setup", "--profile", profile], capture_output=True, env=env, timeout=30)
    manifest_file = os.path.join(profile, "NativeMessagingHosts", "org.ledgerkeeper.host.json")
    check("browser-setup status", done.returncode, 0)
    check("browser-setup says what it wrote", manifest_file in done.stdout.decode(), True)
    manifest = json.load(open(manifest_file))
    check("manifest", (manifest["name"], os.path.samefile(manifest["path"], HOST), manifest["type"],
                       manifest["allowed_origins"]),
          ("org.ledgerkeeper.host", True, "stdio", CHROMIUM_CALLER))
    user_home = dict(env, HOME=os.path.join(temp, "user"), XDG_CONFIG_HOME="")
    done = subprocess.run([CLI, "browser-setup"], capture_output=True, env=user_home, timeout=30)
    written = sorted(line.split(" ")[1] for line in done.stdout.decode().splitlines())
    check("browser-setup for all browsers", [os.path.relpath(p, user_home["HOME"]) for p in written], [
        ".config/chromium/NativeMessagingHosts/org.ledgerkeeper.host.json",
        ".config/google-chrome/NativeMessagingHosts/org.ledgerkeeper.host.json",
        ".mozilla/native-messaging-hosts/org.ledgerkeeper.host.json"])
    firefox = json.load(open(os.path.join(user_home["HOME"], ".mozilla/native-messaging-hosts/org.ledgerkeeper.host.json")))
    check("Firefox manifest", firefox.get("allowed_extensions"), [GECKO_ID])
    done = subprocess.run([CLI, "browser-setup", "--browser", "opera"], capture_output=True, env=env, timeout=30)
    check("unknown browser", done.returncode, 2)
    # It works outside any store: it makes no data folder, nor stops at a store it could not open.
    untouched = dict(env, LEDGERKEEPER_HOME=os.path.join(temp, "untouched"))
    done = subprocess.run([CLI, "browser-setup", "--profile", os.path.join(temp, "profile2")], capture_output=True,
                          env=untouched, timeout=30)
    check("browser-setup opens no store", (done.returncode, os.path.exists(untouched["LEDGERKEEPER_HOME"])), (0, False))
    # The host only reads: asked about a home without a store, it makes no folder there.
    status, answers, _ = host(untouched, [{"id": 1, "type": "match", "url": "https://bank.example/"}])
    check("host answers outside any store", (status, [a.get("accounts") for a in answers]), (0, [[]]))
    check("host makes no data folder", os.path.exists(untouched["LEDGERKEEPER_HOME"]), False)

    # The launch records and their key live outside the data folder, owner-only.
    launches = os.path.join(env["XDG_RUNTIME_DIR"], "ledgerkeeper", "launches")
    check("launch records' mode", oct(os.stat(launches).st_mode & 0o777), oct(0o600))
    launch_key = os.path.join(env["XDG_RUNTIME_DIR"], "ledgerkeeper", "launch-key")
    check("launch key's mode and size", (oct(os.stat(launch_key).st_mode & 0o777), os.path.getsize(launch_key)),
          (oct(0o600), 32))
    check("no address in the launch records", b"bank" in open(launches, "rb").read(), False)
    check("launch records' folder mode", oct(os.stat(os.path.dirname(launches)).st_mode & 0o777), oct(0o700))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("browser host: all checks passed")
