"""One window per data folder: the browser's "Show LedgerKeeper" (show-window)
asked five times at once, and five times more, starts one window and brings it
up; a second start of the window program brings up the first and ends.

Arguments: ledgerkeeper-cli, ledgerkeeper-browser-host, ledgerkeeper, the
extension's id."""

import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

CLI, HOST, WINDOW, EXTENSION_ID = sys.argv[1:5]
CALLER = [f"chrome-extension://{EXTENSION_ID}/"]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}:\n  got      {got!r}\n  expected {expected!r}")


def frame(message):
    body = json.dumps(message).encode()
    return struct.pack("=I", len(body)) + body


def answer_of(output):
    (length,) = struct.unpack("=I", output[:4])
    return json.loads(output[4 : 4 + length])


def windows_of(home):
    """The window processes of this store: the program, started with its home."""
    program = os.path.realpath(WINDOW)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.realpath(f"/proc/{pid}/exe") != program:
                continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"LEDGERKEEPER_HOME={home}".encode() in environ.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


def settled_windows(home):
    """The windows once the second starts have ended (each ends within seconds)."""
    for _ in range(200):
        found = windows_of(home)
        if len(found) <= 1:
            return found
        time.sleep(0.05)
    return windows_of(home)


with tempfile.TemporaryDirectory() as temp:
    home = os.path.join(temp, "home")
    env = dict(os.environ, LEDGERKEEPER_HOME=home, XDG_RUNTIME_DIR=os.path.join(temp, "run"),
               XDG_CACHE_HOME=os.path.join(temp, "cache"), XDG_CONFIG_HOME=os.path.join(temp, "config"),
               HOME=temp, LEDGERKEEPER_UPDATE_URL="off", QT_QPA_PLATFORM="offscreen")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    subprocess.run([CLI, "add", "--name", "Bank", "--url", "https://bank.example", "--user", "alice", "--id", "7"],
                   env=env, check=True, capture_output=True, timeout=30)

    # The host beside the window program, as the package installs them.
    beside = os.path.join(temp, "bin")
    os.makedirs(beside)
    host = os.path.join(beside, "ledgerkeeper-browser-host")
    shutil.copy(HOST, host)
    os.symlink(os.path.realpath(WINDOW), os.path.join(beside, "ledgerkeeper"))

    def show_window(count):
        hosts = [subprocess.Popen([host, *CALLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
                 for _ in range(count)]
        answers = []
        for index, process in enumerate(hosts):
            output, _ = process.communicate(frame({"id": index, "type": "show-window"}), timeout=30)
            answers.append(answer_of(output))
        return answers

    try:
        # Five at once, with no window running: one window starts.
        at_once = show_window(5)
        first = settled_windows(home)
        check("windows after five requests at once", len(first), 1)
        for answer in at_once:
            check("a request that did not bring the window up says why", answer["done"] or "reason" in answer, True)

        # Five more, one after the other: the same window comes up each time.
        for index, answer in enumerate(show_window(1)[0] for _ in range(5)):
            check(f"request {index} with the window running", (answer["done"], "reason" in answer), (True, False))
        check("windows after five more requests", settled_windows(home), first)

        # The window program started again by hand brings up the first and ends.
        second = subprocess.run([WINDOW], env=env, capture_output=True, timeout=30)
        check("a second start's exit status", second.returncode, 0)
        check("windows after a second start", settled_windows(home), first)
    finally:
        for pid in windows_of(home):
            os.kill(pid, signal.SIGKILL)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("one window: all checks passed")
