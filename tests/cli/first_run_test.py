"""The tool's first run for a new user: a home without ~/.local/share, a
--home whose folders above are missing, and one below a regular file, where the
folder that could not be made is named."""

import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile

CLI = os.path.abspath(sys.argv[1])
failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(what + (f": {detail}" if detail else ""))


def run(env, *args):
    return subprocess.run([CLI, *args], capture_output=True, env=env, timeout=60)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def fresh_user_environment(home, with_xdg):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "LEDGERKEEPER_HOME"}
    env.update(HOME=home, LC_ALL="C.UTF-8")
    if with_xdg:
        env.update(XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
    else:
        # The tool's cache goes below the fresh home too, never the real user's.
        env.update(XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return env


def add_and_show(what, env, *general):
    added = run(env, *general, "add", "--name", "Probe", "--url", "https://probe.example", "--user", "zed-user",
                "--yes")
    check(f"{what}: add", added.returncode == 0, added.stderr.decode(errors="replace"))
    shown = run(env, *general, "show", "Probe", "--json")
    check(f"{what}: show", shown.returncode == 0, shown.stderr.decode(errors="replace"))
    if shown.returncode == 0:
        check(f"{what}: the user name typed alone shows again", json.loads(shown.stdout)["userName"] == "zed-user",
              shown.stdout.decode(errors="replace"))
    listed = run(env, *general, "list")
    check(f"{what}: list", listed.returncode == 0 and listed.stdout.decode().split() == ["Probe"],
          listed.stdout.decode(errors="replace") + listed.stderr.decode(errors="replace"))


def check_private(what, folders):
    for folder in folders:
        check(f"{what}: {folder} is its owner's only", os.path.isdir(folder) and mode(folder) == 0o700,
              oct(mode(folder)) if os.path.isdir(folder) else "missing")


WORK = tempfile.mkdtemp(prefix="lk-first-run-")
try:
    for with_xdg in (True, False):
        what = "new home" + (" with XDG folders named" if with_xdg else "")
        home = os.path.join(WORK, f"home-{int(with_xdg)}")
        os.mkdir(home, 0o751)
        os.chmod(home, 0o751)
        env = fresh_user_environment(home, with_xdg)
        add_and_show(what, env)
        product = os.path.join(home, ".local", "share", "LedgerKeeper")
        check_private(what, [os.path.join(home, ".local"), os.path.join(home, ".local", "share"), product,
                             os.path.join(product, "Account")])
        check(f"{what}: the home itself is left as it was", mode(home) == 0o751, oct(mode(home)))

    env = fresh_user_environment(os.path.join(WORK, "home-1"), True)
    store = os.path.join(WORK, "missing", "above", "store")
    add_and_show("--home below missing folders", env, "--home", store)
    check_private("--home below missing folders",
                  [os.path.join(WORK, "missing"), os.path.dirname(store), store, os.path.join(store, "Account")])

    # Below a regular file (permissions would not stop root).
    blocker = os.path.join(WORK, "a-file")
    with open(blocker, "wb") as f:
        f.write(b"x")
    below = os.path.join(blocker, "store")
    expected = f"ledgerkeeper-cli: Could not create the folder {below}: Not a directory\n"
    for command in (["list"], ["add", "--name", "N", "--url", "u", "--user", "a", "--password", "b"]):
        result = run(env, "--home", below, *command)
        check(f"{command[0]} below a file fails", result.returncode == 1, f"exit {result.returncode}")
        check(f"{command[0]} below a file names the folder and why", result.stderr.decode() == expected,
              result.stderr.decode(errors="replace"))
finally:
    shutil.rmtree(WORK, ignore_errors=True)

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
