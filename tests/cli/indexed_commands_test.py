"""The everyday commands print and write the same whether a store's accounts come
from the account index its cache keeps or from reading every file: two stores
made alike by the independent writer of tests/fixtures/account_store.py, one
with a cache kept from command to command, the other with none at each."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import account_store as store  # noqa: E402

CLI = sys.argv[1]
# A file's stamp proves it unchanged only once its times are this much older than a look.
SETTLE_SECONDS = 2.5
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}:\n  got      {got!r}\n  expected {expected!r}")


def fill(data):
    """Orders that differ by name and by use, shared names, hidden and slotless accounts."""
    for i in range(80):
        store.write_account(data, f"{i}.dat", account_name=f"Account {chr(65 + i % 26)}{i}", file_stem=str(i),
                            url=f"https://site{i}.example/", slot_count=3, slot1_value=f"user{i % 9}",
                            slot0_value=f"pw{i}", use_count=i % 7, sort_index=(i * 37) % 80, kind=9)
    for file_name, count in (("twin1.dat", 2), ("twin2.dat", 6)):
        store.write_account(data, file_name, account_name="Twin", file_stem=file_name[:-4], slot_count=1,
                            slot0_value="pw", use_count=count, kind=9)
    store.write_account(data, "hidden.dat", account_name="Hidden", file_stem="hidden", slot_count=1, kind=10)
    store.write_account(data, "slotless.dat", account_name="Slotless", file_stem="slotless", slot_count=0, kind=9)
    store.write_junk(data, "notes.dat")


with tempfile.TemporaryDirectory() as root:
    homes = {side: os.path.join(root, side) for side in ("indexed", "read")}
    for home in homes.values():
        fill(os.path.join(home, "Account"))
    kept_cache = os.path.join(root, "cache-kept")
    time.sleep(SETTLE_SECONDS)

    def run(side, *args, stdin=b""):
        cache = kept_cache if side == "indexed" else tempfile.mkdtemp(dir=root)
        result = subprocess.run([CLI, "--home", homes[side], *args], input=stdin, capture_output=True,
                                env=dict(os.environ, XDG_CACHE_HOME=cache))
        if side == "read":
            shutil.rmtree(cache)
        return result.returncode, result.stdout, result.stderr

    # The first command reads every file and keeps the index the others list from.
    run("indexed", "list")
    check("index kept", any(name.endswith(".index") for name in os.listdir(os.path.join(kept_cache, "ledgerkeeper",
                                                                                       "loads"))), True)
    commands = (
        ["list"], ["list", "--order", "alphabet"], ["search", "USER3"], ["search", "twin"],
        ["show", "Twin", "--password"], ["show", "Account C2", "--json", "--password"], ["show", "Hidden"],
        ["show", "Nobody"], ["login", "Twin", "--no-open"], ["login", "Account D3", "--no-open"],
        ["edit", "Account E4", "--comment", "edited", "--yes"], ["edit", "Account F5", "--name", "Twin", "--yes"],
        ["show", "Twin"], ["delete", "Account G6", "--yes"], ["delete", "Nobody", "--yes"], ["list"],
        ["list", "--json"], ["search", "site1", "--json"],
    )
    for args in commands:
        check(" ".join(args), run("indexed", *args), run("read", *args))

    def data_files(side):
        return sorted(os.listdir(os.path.join(homes[side], "Account")))

    check("files", data_files("indexed"), data_files("read"))
    same, differ, _ = filecmp.cmpfiles(*(os.path.join(homes[side], "Account") for side in ("indexed", "read")),
                                       data_files("read"), shallow=False)
    check("files that differ", differ, [])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
