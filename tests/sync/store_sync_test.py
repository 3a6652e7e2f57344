"""Two product folders on one machine whose data folders two real Syncthing
instances keep in sync, as a laptop and a desktop would: what one side does
with ledgerkeeper-cli must show on the other, and changes made on both sides
while the link is down must come together without losing anything.

Usage: store_sync_test.py LEDGERKEEPER_CLI SYNCTHING [unittest arguments]
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from syncthing_pair import SyncthingPair  # noqa: E402

CLI = None
SYNCTHING = None

# The store's temporary files, which a sync tool must leave alone.
IGNORE_LINES = (".ledgerkeeper-save-*",)


class Side:
    """One machine: a product folder and the tool run on it, with caches and
    runtime folders of its own."""

    def __init__(self, root, name):
        self.name = name
        self.root = os.path.join(root, name)
        self.home = os.path.join(self.root, "LedgerKeeper")
        self.data = os.path.join(self.home, "Account")
        self.environment = dict(os.environ, HOME=self.root, XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                                XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                                XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"))
        os.makedirs(self.environment["XDG_RUNTIME_DIR"], mode=0o700)
        self.run("list")  # makes the data folder as the program makes it

    def run(self, *args, stdin=None, expect=0):
        result = subprocess.run([CLI, "--home", self.home, *args], input=stdin, capture_output=True,
                                env=self.environment, timeout=60)
        if expect is not None and result.returncode != expect:
            raise AssertionError(f"{self.name}: ledgerkeeper-cli {' '.join(args)} exited {result.returncode}, "
                                 f"not {expect}\nstdout: {result.stdout.decode(errors='replace')}\n"
                                 f"stderr: {result.stderr.decode(errors='replace')}")
        return result

    def accounts(self):
        return json.loads(self.run("list", "--json").stdout)

    def account(self, name):
        return json.loads(self.run("show", name, "--password", "--json").stdout)

    def add(self, name, password, **fields):
        options = [part for option, value in fields.items() for part in (f"--{option}", value)]
        self.run("add", "--name", name, "--url", f"https://{name.lower()}.example", "--user", "me",
                 "--password-stdin", *options, stdin=password.encode() + b"\n")

    def login(self, name):
        self.run("login", name, "--no-open")

    def edit(self, name, *options, stdin=None):
        self.run("edit", name, *options, "--yes", stdin=stdin)

    def account_files(self):
        return sorted(name for name in os.listdir(self.data) if name.lower().endswith(".dat"))


class SyncTestCase(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="ledgerkeeper-sync-")
        self.addCleanup(folder.cleanup)
        self.one = Side(folder.name, "laptop")
        self.other = Side(folder.name, "desktop")
        self.pair = SyncthingPair(folder.name, self.one.data, self.other.data, SYNCTHING, IGNORE_LINES)
        self.pair.__enter__()
        self.addCleanup(self.pair.__exit__, None, None, None)

    def settle(self):
        """Syncs, lets each side's store open (and tidy up whatever it tidies
        when it opens), and syncs what that changed."""
        self.pair.sync()
        for side in (self.one, self.other):
            side.run("list")
            self.pair.sync()

    def names(self, side):
        return [account["name"] for account in side.accounts()]

    def assertListedOnceOnBothSides(self, name):
        for side in (self.one, self.other):
            self.assertEqual(self.names(side).count(name), 1, f"{name} on the {side.name}: {side.accounts()}")


class AddTest(SyncTestCase):
    def test_an_account_added_on_one_side_is_listed_on_the_other(self):
        self.one.add("Mail", "first secret", comment="added on the laptop")
        self.pair.sync()
        self.assertEqual(self.names(self.other), ["Mail"])
        added = self.other.account("Mail")
        self.assertEqual((added["password"], added["comment"]), ("first secret", "added on the laptop"))

        self.other.add("Bank", "second secret")
        self.pair.sync()
        self.assertEqual(sorted(self.names(self.one)), ["Bank", "Mail"])


class DeleteWhileEditedTest(SyncTestCase):
    def test_an_edit_made_while_the_other_side_deletes_survives(self):
        self.one.add("Mail", "secret")
        self.pair.sync()
        with self.pair.paused():
            self.one.run("delete", "Mail", "--yes")
            self.other.edit("Mail", "--comment", "edited on the desktop")
        self.settle()
        for side in (self.one, self.other):
            comments = [side.account(name)["comment"] for name in self.names(side)]
            self.assertIn("edited on the desktop", comments, f"on the {side.name}")


def main():
    global CLI, SYNCTHING
    # Terminated from outside, the scenario still ends its Syncthing pair and
    # removes its folders on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    CLI, SYNCTHING = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
