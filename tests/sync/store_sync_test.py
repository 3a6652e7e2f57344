"""Two product folders on one machine whose data folders two real Syncthing
instances keep in sync, as a laptop and a desktop would: what one side does
with ledgerkeeper-cli must show on the other, and changes made on both sides
while the link is down must come together without losing anything.

Usage: store_sync_test.py LEDGERKEEPER_CLI SYNCTHING [unittest arguments]
"""

import csv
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

# The lines the README gives for Syncthing's .stignore.
IGNORE_LINES = (".ledgerkeeper-save-*", "PrintFormat.txt")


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

    def conflicts(self):
        return json.loads(self.run("conflicts", "--json").stdout)

    def exported(self):
        """(name, password, comment) of every account, as a CSV export holds them."""
        exported = os.path.join(self.root, "export.csv")
        self.run("export", "--csv", "--yes", exported)
        with open(exported, encoding="utf-8", newline="") as text:
            rows = list(csv.DictReader(text))
        os.remove(exported)
        return sorted((row["name"], row["password"], row["note"]) for row in rows)

    def read(self, file_name):
        with open(os.path.join(self.data, file_name), "rb") as data:
            return data.read()

    def write(self, file_name, data):
        with open(os.path.join(self.data, file_name), "wb") as out:
            out.write(data)

    def account_files(self):
        return sorted(name for name in os.listdir(self.data) if name.lower().endswith(".dat"))


class ListingChecks:
    def assertListedOnce(self, side, name, at_least_used=0, in_conflict=False):
        listed = [account for account in side.accounts() if account["name"] == name]
        self.assertEqual(len(listed), 1, f"{name} on the {side.name}: {side.accounts()}")
        self.assertGreaterEqual(listed[0]["useCount"], at_least_used, f"{name} on the {side.name}")
        self.assertEqual(listed[0].get("inConflict", False), in_conflict, f"{name} on the {side.name}")
        if not in_conflict:
            self.assertEqual(side.conflicts(), [], f"on the {side.name}")


class SyncTestCase(unittest.TestCase, ListingChecks):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="ledgerkeeper-sync-")
        self.addCleanup(folder.cleanup)
        self.one = Side(folder.name, "laptop")
        self.other = Side(folder.name, "desktop")
        self.pair = SyncthingPair(folder.name, self.one.data, self.other.data, SYNCTHING, IGNORE_LINES)
        self.pair.__enter__()
        self.addCleanup(self.pair.__exit__, None, None, None)

    def settle(self):
        """Syncs, opens each side's store once, and syncs whatever the opening
        changed."""
        self.pair.sync()
        for side in (self.one, self.other):
            side.run("list")
            self.pair.sync()

    def assertSyncthingKeptBothVersions(self):
        """Both sides hold Syncthing's conflict copy beside the account's file."""
        for side in (self.one, self.other):
            copies = [name for name in side.account_files() if ".sync-conflict-" in name]
            self.assertEqual(len(copies), 1, f"on the {side.name}: {side.account_files()}")

    def names(self, side):
        return [account["name"] for account in side.accounts()]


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


class LoginsWhilePausedTest(SyncTestCase):
    def test_logins_on_both_sides_meanwhile_come_together_without_a_conflict(self):
        self.one.add("Mail", "secret")
        self.pair.sync()
        with self.pair.paused():
            for _ in range(5):
                self.one.login("Mail")
            for _ in range(3):
                self.other.login("Mail")
        self.pair.sync()
        self.assertSyncthingKeptBothVersions()
        self.settle()
        for side in (self.one, self.other):
            self.assertListedOnce(side, "Mail", at_least_used=5)

        # The next write keeps one file and removes the copy, on both sides.
        self.other.login("Mail")
        self.settle()
        for side in (self.one, self.other):
            self.assertListedOnce(side, "Mail", at_least_used=6)
            self.assertEqual(len(side.account_files()), 1, f"on the {side.name}: {side.account_files()}")


class CommentAndPasswordWhilePausedTest(SyncTestCase):
    """The comment changed on the laptop and the password on the desktop while
    the link is down: one conflict, on both sides, holding both changes."""

    def make_conflict(self):
        self.one.add("Mail", "old secret", comment="old comment")
        self.pair.sync()
        with self.pair.paused():
            self.one.edit("Mail", "--comment", "new comment")
            self.other.edit("Mail", "--password-stdin", stdin=b"new secret\n")
        self.pair.sync()
        self.assertSyncthingKeptBothVersions()
        self.settle()
        for side in (self.one, self.other):
            self.assertListedOnce(side, "Mail", in_conflict=True)
            (conflict,) = side.conflicts()
            self.assertEqual(sorted(conflict["differs"]), ["comment", "password"], f"on the {side.name}")
            comments = sorted(version["account"]["comment"] for version in conflict["versions"])
            self.assertEqual(comments, ["new comment", "old comment"], f"on the {side.name}")
        return conflict

    def assertBothSidesHold(self, accounts):
        self.settle()
        for side in (self.one, self.other):
            self.assertEqual(side.exported(), accounts, f"on the {side.name}")
            self.assertEqual(side.conflicts(), [], f"on the {side.name}")

    def test_kept_both_on_the_laptop(self):
        self.make_conflict()
        self.one.run("resolve", "Mail", "--keep", "both")
        # The copy, whichever version the sync tool made it, is an account of
        # its own under a numbered name.
        kept = self.one.exported()
        self.assertEqual([name for name, _, _ in kept], ["Mail", "Mail (2)"])
        self.assertEqual(sorted(row[1:] for row in kept),
                         [("new secret", "old comment"), ("old secret", "new comment")])
        self.assertBothSidesHold(kept)

    def test_one_version_kept_on_the_desktop(self):
        conflict = self.make_conflict()
        (with_new_password,) = [version["file"] for version in conflict["versions"]
                                if version["account"]["comment"] == "old comment"]
        self.other.run("resolve", "Mail", "--keep", with_new_password)
        self.assertBothSidesHold([("Mail", "new secret", "old comment")])
        for side in (self.one, self.other):
            self.assertEqual(len(side.account_files()), 1, f"on the {side.name}: {side.account_files()}")


class CopiesNamedByOtherToolsTest(unittest.TestCase, ListingChecks):
    """Nextcloud's and Dropbox's conflict copies, placed by the test: the same
    rules as for Syncthing's, without a sync tool running."""

    COPY_NAMES = {
        "Nextcloud": "{stem} (conflicted copy 2026-12-13 101500).dat",
        "Nextcloud, with the user": "{stem} (conflicted copy kim 2026-12-13 101500).dat",
        "Dropbox": "{stem} (conflicted copy 2026-12-13).dat",
        "Dropbox, with the user": "{stem} (Kim's conflicted copy 2026-12-13).dat",
    }

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="ledgerkeeper-copies-")
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        self.sides = 0

    def side_with_mail(self):
        self.sides += 1
        side = Side(self.root, f"machine{self.sides}")
        side.add("Mail", "secret", comment="first comment")
        (account_file,) = side.account_files()
        return side, account_file

    @staticmethod
    def copy_name(tool, account_file):
        return CopiesNamedByOtherToolsTest.COPY_NAMES[tool].format(stem=account_file[: -len(".dat")])

    def test_a_copy_that_differs_in_use_count_only_merges(self):
        for tool in self.COPY_NAMES:
            with self.subTest(tool):
                side, account_file = self.side_with_mail()
                unused = side.read(account_file)
                side.login("Mail")
                side.login("Mail")
                # The copy holds the higher count.
                side.write(self.copy_name(tool, account_file), side.read(account_file))
                side.write(account_file, unused)
                self.assertListedOnce(side, "Mail", at_least_used=2)

                side.login("Mail")
                self.assertListedOnce(side, "Mail", at_least_used=3)
                self.assertEqual(side.account_files(), [account_file])

    def test_a_copy_with_another_comment_stays_beside_the_account(self):
        for tool in self.COPY_NAMES:
            with self.subTest(tool):
                side, account_file = self.side_with_mail()
                first = side.read(account_file)
                side.edit("Mail", "--comment", "second comment")
                copy_name = self.copy_name(tool, account_file)
                side.write(copy_name, first)
                self.assertListedOnce(side, "Mail", in_conflict=True)

                side.login("Mail")
                self.assertListedOnce(side, "Mail", in_conflict=True)
                self.assertEqual(sorted(side.account_files()), sorted([account_file, copy_name]))
                (conflict,) = side.conflicts()
                self.assertEqual([version["file"] for version in conflict["versions"]], [account_file, copy_name])
                self.assertEqual(conflict["differs"], ["comment"])

                side.run("resolve", "Mail", "--keep", copy_name)
                self.assertListedOnce(side, "Mail")
                self.assertEqual(side.exported(), [("Mail", "secret", "first comment")])
                self.assertEqual(side.account_files(), [account_file])


def main():
    global CLI, SYNCTHING
    # Terminated from outside, the scenario still ends its Syncthing pair and
    # removes its folders on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    CLI, SYNCTHING = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
