"""ledgerkeeper-cli login hands the address to the desktop's opener and returns
at once, however long the opener runs: under a plain window manager xdg-open
runs the browser in the foreground until the browser quits. The opener here
notes what it was given and then sleeps for 30 s; the command must return
long before, with no pipe of its caller held open."""

import os
import signal
import subprocess
import sys
import tempfile
import time

CLI = sys.argv[1]


def fail(message):
    print(message)
    sys.exit(1)


with tempfile.TemporaryDirectory() as temp:
    env = dict(os.environ, LEDGERKEEPER_HOME=os.path.join(temp, "home"), XDG_RUNTIME_DIR=os.path.join(temp, "run"),
               XDG_CACHE_HOME=os.path.join(temp, "cache"), LEDGERKEEPER_UPDATE_URL="off")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    added = subprocess.run([CLI, "add", "--name", "Bank", "--url", "https://bank.example", "--user", "alice", "--yes"],
                           capture_output=True, env=env, timeout=30)
    if added.returncode != 0:
        fail(f"add: {added.stderr.decode()}")

    opener = os.path.join(temp, "bin")
    noted = os.path.join(temp, "noted")
    os.mkdir(opener)
    with open(os.path.join(opener, "xdg-open"), "w") as script:
        script.write(f"#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$1\" > '{noted}.new'\nmv '{noted}.new' '{noted}'\n"
                     "exec sleep 30\n")
    os.chmod(os.path.join(opener, "xdg-open"), 0o700)
    env["PATH"] = opener + os.pathsep + env["PATH"]

    # The output is read to its end: an opener that kept the command's
    # standard output or error would hold the pipe open for its 30 s too.
    try:
        login = subprocess.run([CLI, "login", "Bank"], capture_output=True, env=env, timeout=15)
    except subprocess.TimeoutExpired:
        fail("ledgerkeeper-cli login waited for the opener it started")
    if login.returncode != 0 or login.stdout != b"https://bank.example?LedgerAt=Bank\n":
        fail(f"login: status {login.returncode}, output {login.stdout!r}, errors {login.stderr!r}")

    # The opener got the address; it is ended here rather than left to sleep.
    for _ in range(1500):
        if os.path.exists(noted):
            break
        time.sleep(0.01)
    else:
        fail("the opener was never started")
    with open(noted) as file:
        pid, address = file.read().split()
    os.kill(int(pid), signal.SIGTERM)
    if address != "https://bank.example?LedgerAt=Bank":
        fail(f"the opener was given {address!r}")

print("login returned while its opener still ran, which was given the account's address")
