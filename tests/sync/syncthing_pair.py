"""Two Syncthing instances on this machine that share one folder, started and
ended by the test.

Each instance has its own home folder under the test's temporary folder and
listens only on 127.0.0.1: its API and its sync port on free ports chosen here.
Discovery, relays, NAT traversal, usage and crash reports and upgrades are off;
the two devices know each other by address. The shared folder is not watched:
the test scans it when it has changed something, so that what Syncthing sees is
decided by the test, not by the timing of a file watcher.

Waiting is done on Syncthing's own word (its events, its folder state and
completion, the folders' contents), each wait with a deadline.
"""

import contextlib
import copy
import ctypes
import fnmatch
import http.client
import json
import os
import secrets
import signal
import socket
import subprocess
import threading
import time
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ElementTree

FOLDER_ID = "ledgerkeeper-accounts"

# Long enough for a busy machine running sanitizer builds beside the test;
# a healthy pair settles in well under a second.
DEFAULT_DEADLINE = 30.0

# Syncthing's own files in a shared folder, never compared between the sides.
SYNCTHING_NAMES = (".stfolder", ".stignore", ".stversions")


class SyncError(AssertionError):
    pass


def free_ports(count):
    """Ports free on 127.0.0.1, all different: each held until all are found."""
    with contextlib.ExitStack() as held:
        ports = []
        for _ in range(count):
            probe = held.enter_context(socket.socket(socket.AF_INET, socket.SOCK_STREAM))
            probe.bind(("127.0.0.1", 0))
            ports.append(probe.getsockname()[1])
        return ports


def _set_option(options, name, value):
    element = options.find(name)
    if element is None:
        element = ElementTree.SubElement(options, name)
    element.text = value


# Everything that would reach beyond this machine, or act on its own schedule.
ISOLATED_OPTIONS = {
    "globalAnnounceEnabled": "false",
    "localAnnounceEnabled": "false",
    "relaysEnabled": "false",
    "natEnabled": "false",
    "urAccepted": "-1",
    "autoUpgradeIntervalH": "0",
    "crashReportingEnabled": "false",
    "startBrowser": "false",
    "restartOnWakeup": "false",
    "stunKeepaliveStartS": "0",
    "announceLANAddresses": "false",
    # After a resume the devices dial each other again; the default minute
    # would be the whole wait.
    "reconnectionIntervalS": "1",
}


def _end_with_parent():
    """In the child before it runs Syncthing: a process group of its own, and
    the kernel's promise to end it when the test ends, even by SIGKILL."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Instance:
    """One Syncthing: its home folder, ports, key and process."""

    def __init__(self, syncthing, root, name, ports, log):
        self.syncthing = syncthing
        self.name = name
        self.home = os.path.join(root, f"syncthing-{name}")
        self.gui_port, self.sync_port = ports
        self.api_key = secrets.token_urlsafe(24)
        self.process = None
        self.log = log
        subprocess.run([syncthing, "generate", f"--home={self.home}", "--no-default-folder",
                        "--skip-port-probing"], check=True, stdout=log, stderr=subprocess.STDOUT)
        self.config_path = os.path.join(self.home, "config.xml")
        self.config = ElementTree.parse(self.config_path)
        self.device_id = self.config.getroot().find("device").get("id")
        self.last_event = 0

    @property
    def address(self):
        return f"tcp://127.0.0.1:{self.sync_port}"

    def configure(self, peer, folder_path):
        root = self.config.getroot()
        root.find("device").set("name", self.name)
        gui = root.find("gui")
        gui.find("address").text = f"127.0.0.1:{self.gui_port}"
        gui.find("apikey").text = self.api_key
        options = root.find("options")
        _set_option(options, "listenAddress", self.address)
        for name, value in ISOLATED_OPTIONS.items():
            _set_option(options, name, value)
        defaults = root.find("defaults")

        device = copy.deepcopy(defaults.find("device"))
        device.set("id", peer.device_id)
        device.set("name", peer.name)
        device.find("address").text = peer.address
        root.insert(1, device)

        folder = copy.deepcopy(defaults.find("folder"))
        folder.set("id", FOLDER_ID)
        folder.set("label", "Account")
        folder.set("path", folder_path)
        folder.set("rescanIntervalS", "0")
        folder.set("fsWatcherEnabled", "false")
        shared_with = copy.deepcopy(folder.find("device"))
        shared_with.set("id", peer.device_id)
        folder.insert(list(folder).index(folder.find("device")) + 1, shared_with)
        root.insert(0, folder)
        self.config.write(self.config_path)

    def start(self):
        # STMONITORED: no monitor process that would restart it; STHASHING:
        # no half-second benchmark to choose a hash implementation.
        environment = dict(os.environ, STNOUPGRADE="1", STNORESTART="1", STNODEFAULTFOLDER="1", STMONITORED="1",
                           STHASHING="standard", HOME=self.home, all_proxy="", http_proxy="", https_proxy="")
        self.process = subprocess.Popen(
            [self.syncthing, "serve", f"--home={self.home}", "--no-browser", "--no-restart", "--no-upgrade",
             f"--gui-address=127.0.0.1:{self.gui_port}", f"--gui-apikey={self.api_key}", "--logflags=2"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, env=environment,
            start_new_session=True, preexec_fn=_end_with_parent)

    def stop(self):
        # Its database and keys go with the temporary folder: nothing to shut
        # down gracefully for, and a graceful stop costs a second.
        if self.process is None:
            return
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.process = None

    def request(self, method, path, wait=10, **query):
        url = f"http://127.0.0.1:{self.gui_port}{path}"
        if query:
            url += "?" + urllib.parse.urlencode(query)
        request = urllib.request.Request(url, method=method, headers={"X-API-Key": self.api_key})
        # Straight to the loopback port, whatever proxy the environment names.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(request, timeout=wait) as response:
            body = response.read()
        return json.loads(body) if body.strip() else None

    def get(self, path, **query):
        return self.request("GET", path, **query)

    def post(self, path, **query):
        return self.request("POST", path, **query)

    def is_running(self):
        return self.process is not None and self.process.poll() is None


class SyncthingPair:
    """Two instances, `one` and `other`, sharing `one_folder` and `other_folder`
    as one Syncthing folder. Use as a context manager: leaving it ends both."""

    def __init__(self, root, one_folder, other_folder, syncthing="syncthing", ignore_lines=()):
        self.root = root
        self.folders = (one_folder, other_folder)
        self.ignore_lines = tuple(ignore_lines)
        self.log_path = os.path.join(root, "syncthing.log")
        self.log = open(self.log_path, "ab")
        self.changed = threading.Event()
        self.stopping = threading.Event()
        self.watchers = []
        ports = free_ports(4)
        self.one = Instance(syncthing, root, "one", ports[:2], self.log)
        self.other = Instance(syncthing, root, "other", ports[2:], self.log)
        self.instances = (self.one, self.other)
        for instance, peer, folder in ((self.one, self.other, one_folder), (self.other, self.one, other_folder)):
            os.makedirs(os.path.join(folder, ".stfolder"), exist_ok=True)
            if ignore_lines:
                with open(os.path.join(folder, ".stignore"), "w", encoding="utf-8") as out:
                    out.write("".join(line + "\n" for line in ignore_lines))
            instance.configure(peer, folder)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        for instance in self.instances:
            instance.start()
        deadline = time.monotonic() + DEFAULT_DEADLINE
        for instance in self.instances:
            self._wait_for_api(instance, deadline)
        for instance in self.instances:
            watcher = threading.Thread(target=self._watch_events, args=(instance,), daemon=True)
            watcher.start()
            self.watchers.append(watcher)
        self.wait_connected()

    def stop(self):
        self.stopping.set()
        for instance in self.instances:
            instance.stop()
        for watcher in self.watchers:
            watcher.join(timeout=5)
        self.log.close()

    def log_tail(self, lines=60):
        with open(self.log_path, "rb") as text:
            return b"\n".join(text.read().splitlines()[-lines:]).decode("utf-8", "replace")

    # Waiting.

    def _wait_for_api(self, instance, deadline):
        while True:
            if not instance.is_running():
                raise SyncError(f"Syncthing {instance.name} ended at its start:\n{self.log_tail()}")
            try:
                instance.get("/rest/system/ping")
                return
            except (OSError, http.client.HTTPException):
                pass
            if time.monotonic() > deadline:
                raise SyncError(f"Syncthing {instance.name} does not answer:\n{self.log_tail()}")
            # Before its API answers there are no events to wait on: ask again shortly.
            self.stopping.wait(0.05)

    # Events that do not mean the folders moved on: our own scans of unchanged
    # folders, and the periodic summaries.
    @staticmethod
    def _is_progress(event):
        if event.get("type") == "StateChanged":
            data = event.get("data") or {}
            return "scanning" not in (data.get("from"), data.get("to")) and "scan-waiting" not in (
                data.get("from"), data.get("to"))
        return True

    def _watch_events(self, instance):
        wanted = ",".join(("StateChanged", "LocalIndexUpdated", "RemoteIndexUpdated", "ItemFinished",
                           "FolderCompletion", "DeviceConnected", "DeviceDisconnected", "DevicePaused",
                           "DeviceResumed", "LocalChangeDetected", "RemoteChangeDetected"))
        since = 0
        while not self.stopping.is_set():
            try:
                events = instance.request("GET", "/rest/events", wait=15, since=since, events=wanted, timeout=5)
            except (OSError, http.client.HTTPException, ValueError):
                if self.stopping.is_set() or not instance.is_running():
                    return
                self.stopping.wait(0.2)
                continue
            for event in events or []:
                since = max(since, event.get("id", since))
                if self._is_progress(event):
                    self.changed.set()

    def wait_until(self, condition, what, deadline=DEFAULT_DEADLINE, before_check=None):
        """Checks `condition` whenever either instance reports progress (and at
        least once a second), until it holds or the deadline passes."""
        end = time.monotonic() + deadline
        while True:
            self.changed.clear()
            if before_check is not None:
                before_check()
            if condition():
                return
            for instance in self.instances:
                if not instance.is_running():
                    raise SyncError(f"Syncthing {instance.name} ended while waiting for {what}:\n"
                                    f"{self.log_tail()}")
            remaining = end - time.monotonic()
            if remaining <= 0:
                raise SyncError(f"no {what} within {deadline:.0f} s:\n{self.log_tail()}")
            self.changed.wait(min(remaining, 1.0))

    def links(self):
        """Whether each instance sees itself connected to the other."""
        seen = []
        for instance, peer in ((self.one, self.other), (self.other, self.one)):
            connections = instance.get("/rest/system/connections")["connections"]
            seen.append(connections.get(peer.device_id, {}).get("connected", False))
        return seen

    def connected(self):
        return all(self.links())

    def wait_connected(self):
        self.wait_until(self.connected, "connection between the two instances")

    def scan(self):
        for instance in self.instances:
            instance.post("/rest/db/scan", folder=FOLDER_ID)

    def folder_contents(self, folder):
        contents = {}
        for name in os.listdir(folder):
            if name in SYNCTHING_NAMES or name.startswith(".syncthing.") or any(
                    fnmatch.fnmatchcase(name, pattern) for pattern in self.ignore_lines):
                continue
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as data:
                    contents[name] = data.read()
        return contents

    def in_sync(self):
        if not self.connected():
            return False
        for instance, peer in ((self.one, self.other), (self.other, self.one)):
            status = instance.get("/rest/db/status", folder=FOLDER_ID)
            if status.get("state") != "idle" or status.get("needTotalItems", 0) != 0:
                return False
            completion = instance.get("/rest/db/completion", folder=FOLDER_ID, device=peer.device_id)
            if completion.get("completion") != 100 or completion.get("needItems", 0) or completion.get(
                    "needDeletes", 0):
                return False
        return self.folder_contents(self.folders[0]) == self.folder_contents(self.folders[1])

    def sync(self, deadline=DEFAULT_DEADLINE):
        """Scans both folders until both hold the same files and Syncthing has
        nothing left to do on either side."""
        self.wait_until(self.in_sync, "sync of the shared folder", deadline, before_check=self.scan)

    @contextlib.contextmanager
    def paused(self):
        """The link between the two instances cut while the block runs; each
        side's changes are scanned before it comes back, so each side offers
        its own version when they meet again."""
        self.one.post("/rest/system/pause", device=self.other.device_id)
        self.wait_until(lambda: not any(self.links()), "the link to go down")
        yield
        self.scan()
        self.one.post("/rest/system/resume", device=self.other.device_id)
        self.wait_connected()
