#!/usr/bin/env python3
"""ledgerkeeper-cli's everyday commands, cold and warm load cache, beside pass and a plain read.

For each size, fills a fresh store folder (ledgerkeeper-make-bench-store) and
runs these one after the other, round after round, each under /usr/bin/time:

    ledgerkeeper-cli --home FOLDER list | show NAME --password | search TEXT |
        add (a new name each run, its password on standard input) |
        edit NAME --comment C --yes | login NAME --no-open | delete NAME --yes

each once with a cold load cache (XDG_CACHE_HOME a fresh empty folder) and once
with a warm one (a folder kept across the runs, filled by one untimed `list`);
then list, show and search again with the warm cache ("calm"), the folder left
alone for 13 seconds first, as commands typed by a person often find it (the
rounds above change it every few commands);
`cat` of one account file as the floor of any command that reads one file; and
with --with-pass, pass over a password store of as many entries, with its own
GnuPG home and a key without passphrase: `pass ls`, `pass show`, `pass find`,
`pass insert -e` and `pass rm -f`, each beside the command that does the same.
Each command has one untimed run first; the figures are the median wall time
and the highest peak resident memory of the timed runs. Then the import of a
CSV export of each size into an empty store, with the ratio of the largest
size's time and peak to the smallest's (--import-rounds imports of each size:
removing the imported stores between them can take longer than the imports,
on a disk that discards freed blocks at once).

    python3 bench/commands_vs_pass.py [--build build] [--counts 10000,100000] [--rounds 7]
                                      [--import-rounds 3] [--with-pass]

With --with-pass, pass and gnupg are installed with apt-get when missing (as
root). Everything lives in one temporary folder, removed at the end; the
programs run with HOME, GNUPGHOME and the XDG folders inside it, so nothing of
the user's own is read or changed. The machine's other work shows in the
figures: compare the columns of one run, not runs of different times.
"""
import argparse
import contextlib
import itertools
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from timed_run import timed_run

# The account shown, searched, edited and logged in to: "Account N195".
TARGET = 195
SMALLEST_COUNT = 1000
# A load takes a file from the cache only once its times are older than the file
# system's clock step by a margin, as git's index does; the store is left that
# long before the warm cache is filled, so that the warm runs start from a cache
# that holds every file.
SETTLE_SECONDS = 3
# The calm runs come this long after the folder's last change: a command that
# orders the accounts keeps the index anew once every change since it was kept
# is twelve seconds old (the first, untimed, round does it).
CALM_SECONDS = 13
PASSWORD_LINE = b"bench-password\n"
PASS_ENTRY = b"secret-password\nlogin: user.name@example.com\nurl: https://www.example.com/login/\n"


def account_name(i):
    """The name ledgerkeeper-make-bench-store gives its account i."""
    return f"Account {chr(ord('A') + i % 26)}{i}"


def account_file(store, i):
    return os.path.join(store, "Account", f"{1000000 + i}.dat")


class Figures:
    """The timed runs of one command."""

    def __init__(self):
        self.seconds = []
        self.peak_kb = 0

    def add(self, seconds, peak_kb):
        self.seconds.append(seconds)
        self.peak_kb = max(self.peak_kb, peak_kb)

    def median_ms(self):
        return statistics.median(self.seconds) * 1000

    def peak_mb(self):
        return self.peak_kb / 1024


class Command:
    """One command measured: `next_run` gives the arguments and standard input of
    its next run, `cache` the XDG_CACHE_HOME that run gets (None: the environment's)."""

    def __init__(self, key, next_run, cache=None):
        self.key = key
        self.next_run = next_run
        self.cache = cache
        self.figures = Figures()


class ColdCache:
    """A fresh empty cache folder for each run, removed after it."""

    def __init__(self, root):
        self.root = root

    @contextlib.contextmanager
    def folder(self):
        folder = tempfile.mkdtemp(prefix="cold-", dir=self.root)
        try:
            yield folder
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class WarmCache:
    """One cache folder kept across the runs."""

    def __init__(self, path):
        self.path = path

    @contextlib.contextmanager
    def folder(self):
        yield self.path


def isolated_environment(root):
    """An environment whose home, GnuPG home and XDG folders lie inside root."""
    home = os.path.join(root, "home")
    os.makedirs(home, mode=0o700)
    environment = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "TMPDIR": root,
        "GNUPGHOME": os.path.join(root, "gnupg"),
        "PASSWORD_STORE_DIR": os.path.join(root, "password-store"),
    }
    for variable, folder in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                             ("XDG_STATE_HOME", ".local/state"), ("XDG_CACHE_HOME", ".cache")):
        environment[variable] = os.path.join(home, folder)
    return environment


def run_once(command, environment):
    args, stdin_bytes = command.next_run()
    if command.cache is None:
        return timed_run(args, environment, stdin_bytes)
    with command.cache.folder() as cache:
        return timed_run(args, dict(environment, XDG_CACHE_HOME=cache), stdin_bytes)


def measure(commands, environment, rounds):
    """Runs the commands one after the other, round after round; the first round untimed."""
    for round_number in range(rounds + 1):
        for command in commands:
            seconds, peak_kb = run_once(command, environment)
            if round_number > 0:
                command.figures.add(seconds, peak_kb)


def cli_runs(cli, store, count):
    """How each of the command line tool's commands is run, by its name."""
    target = account_name(TARGET)
    search_text = target.split()[-1]
    serials = itertools.count(1)
    victims = (account_name(i) for i in range(count - 1, TARGET, -1))
    base = [cli, "--home", store]

    def added():
        name = f"Bench added {next(serials)}"
        return base + ["add", "--name", name, "--url", "https://bench.example.com/", "--user", "bench.user",
                       "--password-stdin"], PASSWORD_LINE

    return {
        "list": lambda: (base + ["list"], None),
        "show": lambda: (base + ["show", target, "--password"], None),
        "search": lambda: (base + ["search", search_text], None),
        "add": added,
        "edit": lambda: (base + ["edit", target, "--comment", f"Edited {next(serials)}", "--yes"], None),
        "login": lambda: (base + ["login", target, "--no-open"], None),
        "delete": lambda: (base + ["delete", next(victims), "--yes"], None),
    }


def cli_commands(runs, cold, warm):
    """The command line tool's commands, each with a cold and a warm cache."""
    return [Command((name, kind), make, cache) for name, make in runs.items()
            for kind, cache in (("cold", cold), ("warm", warm))]


def settled_commands(runs, warm):
    """The commands that change nothing, with the warm cache, to be run a while
    after the folder's last change, as a person often runs them: the folder's
    listing and the index kept by the commands before them then stand."""
    return [Command((name, "calm"), runs[name], warm) for name in ("list", "show", "search")]


def pass_commands(count):
    """pass's commands beside the tool's, keyed by the tool's command they match."""
    target = account_name(TARGET)
    serials = itertools.count(1)
    victims = (account_name(i) for i in range(count - 1, TARGET, -1))
    runs = {
        "list": lambda: (["pass", "ls"], None),
        "show": lambda: (["pass", "show", target], None),
        "search": lambda: (["pass", "find", target.split()[-1]], None),
        "add": lambda: (["pass", "insert", "-e", f"Bench added {next(serials)}"], PASSWORD_LINE),
        "delete": lambda: (["pass", "rm", "-f", next(victims)], None),
    }
    return [Command((name, "pass"), make) for name, make in runs.items()]


PASS_NAMES = {"list": "pass ls", "show": "pass show", "search": "pass find", "add": "pass insert -e",
              "delete": "pass rm -f"}
CLI_LABELS = {
    "list": "list",
    "show": "show NAME --password",
    "search": "search TEXT",
    "add": "add (--password-stdin)",
    "edit": "edit NAME --comment --yes",
    "login": "login NAME --no-open",
    "delete": "delete NAME --yes",
    "floor": "plain read of one file (cat)",
}


def ensure_pass():
    """Installs pass and gnupg when one of them (or pass's tree) is missing."""
    if all(shutil.which(program) for program in ("pass", "gpg", "tree")):
        return
    if os.geteuid() != 0:
        sys.exit("pass or gnupg is missing: install them (apt-get install pass gnupg) or leave out --with-pass")
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    install = ["apt-get", "install", "-y", "--no-install-recommends", "pass", "gnupg", "tree"]
    if subprocess.run(install, env=environment).returncode != 0:
        subprocess.run(["apt-get", "update"], env=environment, check=True)
        subprocess.run(install, env=environment, check=True)


def peer_versions(environment):
    said = subprocess.run(["pass", "version"], env=environment, capture_output=True, text=True).stdout
    version = re.search(r"v(\d+\.\d+\.\d+)", said)
    gpg = subprocess.run(["gpg", "--version"], env=environment, capture_output=True, text=True).stdout
    return f"pass {version.group(1) if version else '?'}, {gpg.splitlines()[0] if gpg else 'gpg ?'}"


def make_key(environment):
    """A key without passphrase in the benchmark's own GnuPG home; its fingerprint."""
    os.makedirs(environment["GNUPGHOME"], mode=0o700, exist_ok=True)
    subprocess.run(["gpg", "--batch", "--passphrase", "", "--quick-gen-key",
                    "LedgerKeeper bench <bench@ledgerkeeper.invalid>", "default", "default", "never"],
                   env=environment, check=True, capture_output=True)
    listing = subprocess.run(["gpg", "--batch", "--with-colons", "--list-secret-keys"], env=environment,
                             check=True, capture_output=True, text=True).stdout
    return next(line.split(":")[9] for line in listing.splitlines() if line.startswith("fpr:"))


def fill_password_store(environment, fingerprint, count):
    """A password store of the benchmark's account names. One entry is encrypted and
    its bytes written under every name: gpg once per entry would take minutes, and
    the commands timed read one entry or only the names."""
    folder = environment["PASSWORD_STORE_DIR"]
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run(["pass", "init", fingerprint], env=environment, check=True, capture_output=True)
    entry = subprocess.run(["gpg", "--batch", "--encrypt", "--recipient", fingerprint], input=PASS_ENTRY,
                           env=environment, check=True, capture_output=True).stdout
    for i in range(count):
        with open(os.path.join(folder, f"{account_name(i)}.gpg"), "wb") as file:
            file.write(entry)


def stop_gpg_agent(environment):
    if os.path.isdir(environment["GNUPGHOME"]) and shutil.which("gpgconf"):
        subprocess.run(["gpgconf", "--kill", "all"], env=environment, capture_output=True)


def load_cache_written(cache):
    loads = os.path.join(cache, "ledgerkeeper", "loads")
    return os.path.isdir(loads) and bool(os.listdir(loads))


def print_command_rows(count, commands):
    by_key = {command.key: command.figures for command in commands}
    for command in commands:
        name, kind = command.key
        if kind == "pass":
            continue
        figures = command.figures
        row = (f"{CLI_LABELS.get(name, name):<30} {count:>9,} {kind:<5} {figures.median_ms():>9.1f} "
               f"{figures.peak_mb():>8.1f}")
        peer = by_key.get((name, "pass"))
        if peer is not None:
            row += f"   {PASS_NAMES[name]:<15} {peer.median_ms():>9.1f} {peer.peak_mb():>8.1f}"
        print(row, flush=True)


def measure_commands(cli, maker, count, root, environment, fingerprint, rounds):
    store = os.path.join(root, f"store-{count}")
    subprocess.run([maker, store, str(count)], check=True)
    if fingerprint is not None:
        fill_password_store(environment, fingerprint, count)

    time.sleep(SETTLE_SECONDS)
    warm_folder = os.path.join(root, f"warm-cache-{count}")
    os.makedirs(warm_folder, mode=0o700)
    timed_run([cli, "--home", store, "list"], dict(environment, XDG_CACHE_HOME=warm_folder))
    cached = load_cache_written(warm_folder)

    runs = cli_runs(cli, store, count)
    commands = cli_commands(runs, ColdCache(root), WarmCache(warm_folder))
    commands.append(Command(("floor", "-"), lambda: (["cat", account_file(store, TARGET)], None)))
    if fingerprint is not None:
        commands += pass_commands(count)
    measure(commands, environment, rounds)
    time.sleep(CALM_SECONDS)
    settled = settled_commands(runs, WarmCache(warm_folder))
    measure(settled, environment, rounds)
    commands += settled

    print_command_rows(count, commands)
    if not cached:
        print(f"{'':<30} {count:>9,} (no load cache was written: cold and warm runs are alike)")
    shutil.rmtree(store, ignore_errors=True)
    shutil.rmtree(warm_folder, ignore_errors=True)


def export_csv(cli, maker, count, root, environment):
    """A CSV export of a fresh benchmark store of count accounts."""
    store = os.path.join(root, f"export-{count}")
    subprocess.run([maker, store, str(count)], check=True)
    csv = os.path.join(root, f"accounts-{count}.csv")
    timed_run([cli, "--home", store, "export", "--csv", "--yes", csv], environment)
    shutil.rmtree(store, ignore_errors=True)
    return csv


def measure_import(cli, maker, count, root, environment, rounds):
    """Imports of a CSV of count accounts, each into a fresh empty store with a cold cache."""
    csv = export_csv(cli, maker, count, root, environment)
    cold = ColdCache(root)
    figures = Figures()
    for round_number in range(rounds + 1):
        store = tempfile.mkdtemp(prefix="import-", dir=root)
        with cold.folder() as cache:
            seconds, peak_kb = timed_run([cli, "--home", store, "import", csv],
                                         dict(environment, XDG_CACHE_HOME=cache))
        shutil.rmtree(store, ignore_errors=True)
        if round_number > 0:
            figures.add(seconds, peak_kb)
    os.remove(csv)
    print(f"{'import FILE (CSV, empty store)':<30} {count:>9,} {'cold':<5} {figures.median_ms():>9.1f} "
          f"{figures.peak_mb():>8.1f}", flush=True)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--counts", default="10000,100000", help="store sizes, comma separated")
    parser.add_argument("--rounds", type=int, default=7, help="timed runs of each command per size")
    parser.add_argument("--import-rounds", type=int, default=3, help="timed imports per size (default: 3)")
    parser.add_argument("--with-pass", action="store_true", help="measure pass beside the tool")
    parser.add_argument("--tmp", default=None, help="where the temporary folder goes (default: the system's)")
    args = parser.parse_args()

    counts = [int(c) for c in args.counts.split(",")]
    if min(counts) < SMALLEST_COUNT or min(args.rounds, args.import_rounds) < 1:
        sys.exit(f"each count must be at least {SMALLEST_COUNT}, and the rounds at least 1")
    cli = os.path.abspath(os.path.join(args.build, "ledgerkeeper-cli"))
    maker = os.path.abspath(os.path.join(args.build, "bench", "ledgerkeeper-make-bench-store"))
    for program in (cli, maker):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build first (cmake --build {args.build})")
    if args.with_pass:
        ensure_pass()

    root = tempfile.mkdtemp(prefix="lk-commands-bench-", dir=args.tmp)
    environment = isolated_environment(root)
    try:
        fingerprint = None
        header = f"load average {os.getloadavg()[0]:.2f}"
        if args.with_pass:
            fingerprint = make_key(environment)
            header = f"{peer_versions(environment)}; {header}"
        print(f"{args.rounds} rounds, medians; {header}")
        print(f"{'command':<30} {'accounts':>9} {'cache':<5} {'median ms':>9} {'peak MB':>8}"
              + (f"   {'pass':<15} {'median ms':>9} {'peak MB':>8}" if args.with_pass else ""), flush=True)
        for count in counts:
            measure_commands(cli, maker, count, root, environment, fingerprint, args.rounds)
        imports = [measure_import(cli, maker, count, root, environment, args.import_rounds) for count in counts]
        if len(counts) > 1:
            first, last = imports[0], imports[-1]
            print(f"import {counts[-1]:,} / {counts[0]:,}: time x{last.median_ms() / first.median_ms():.2f}, "
                  f"peak {first.peak_mb():.1f} MB -> {last.peak_mb():.1f} MB "
                  f"(x{last.peak_mb() / first.peak_mb():.2f})")
        print(f"load average at the end {os.getloadavg()[0]:.2f}")
    finally:
        stop_gpg_agent(environment)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
