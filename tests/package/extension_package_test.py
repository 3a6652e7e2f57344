"""The browser extension as the Debian package carries it: for Chromium and for
Firefox a folder holding every file its manifest names, in the form that
browser reads, and a .zip of that folder; each folder also where Debian's
browsers load it by themselves; and Chromium, started as Debian's wrapper
starts it (--load-extension of every folder in /usr/share/chromium/extensions),
runs the extension's service worker. Builds nothing; skipped when dpkg-deb,
chromium or the package is missing."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.request
import zipfile

from built_package import package_or_skip

parser = argparse.ArgumentParser()
parser.add_argument("--package", required=True)
parser.add_argument("--extension-id", required=True)
parser.add_argument("--gecko-id", required=True)
parser.add_argument("--built", action="append", default=[], help="a program of this build (repeatable)")
options = parser.parse_args()

package = package_or_skip(options.package, options.built, ["dpkg-deb", "chromium"])
failures = []

SHARE = "usr/share/ledgerkeeper"
FOLDERS = {"chromium": f"{SHARE}/browser-extension", "firefox": f"{SHARE}/browser-extension-firefox"}
CHROMIUM_EXTENSIONS = "usr/share/chromium/extensions"
FIREFOX_EXTENSIONS = "usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}"
# Every wait for Chromium is bounded: the test fails rather than hang.
WAIT_SECONDS = 40


def check(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}{': ' + detail if detail else ''}")


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(parent, name), folder)
                  for parent, _, names in os.walk(folder) for name in names)


def named_files(manifest):
    background = manifest.get("background", {})
    named = [background.get("service_worker")] + background.get("scripts", [])
    named += [script for entry in manifest.get("content_scripts", []) for script in entry.get("js", [])]
    named += [manifest.get("action", {}).get("default_popup")]
    named += list(manifest.get("icons", {}).values())
    named += list(manifest.get("action", {}).get("default_icon", {}).values())
    return sorted({name for name in named if name})


def check_folder(root, browser):
    folder = os.path.join(root, FOLDERS[browser])
    try:
        with open(os.path.join(folder, "manifest.json")) as file:
            manifest = json.load(file)
    except (OSError, ValueError) as error:
        check(f"/{FOLDERS[browser]}/manifest.json", False, str(error))
        return None
    for name in named_files(manifest):
        check(f"/{FOLDERS[browser]}/{name}, which the manifest names", os.path.isfile(os.path.join(folder, name)))
    background = manifest.get("background", {})
    gecko = manifest.get("browser_specific_settings", {}).get("gecko", {})
    if browser == "chromium":
        check("Chromium's manifest: a service worker, no background scripts",
              "service_worker" in background and "scripts" not in background, str(background))
        check("Chromium's manifest: the key, no Firefox settings",
              "key" in manifest and "browser_specific_settings" not in manifest)
    else:
        check("Firefox's manifest: background scripts, no service worker",
              "scripts" in background and "service_worker" not in background, str(background))
        check("Firefox's manifest: the add-on's id, no Chromium key",
              gecko.get("id") == options.gecko_id and "key" not in manifest, str(gecko))
    return folder


def check_zip(root, browser, folder):
    suffix = "-firefox.zip" if browser == "firefox" else ".zip"
    zips = [name for name in os.listdir(os.path.join(root, SHARE))
            if name.endswith(suffix) and (browser == "firefox" or not name.endswith("-firefox.zip"))]
    check(f"one .zip of the extension for {browser}", len(zips) == 1, str(zips))
    if len(zips) == 1 and folder:
        with zipfile.ZipFile(os.path.join(root, SHARE, zips[0])) as archive:
            packed = sorted(name for name in archive.namelist() if not name.endswith("/"))
        check(f"{zips[0]} holds the files of /{FOLDERS[browser]}", packed == files_under(folder),
              f"{packed} != {files_under(folder)}")


def check_browsers_find_them(root):
    """The folders where Debian's Chromium and Firefox look are the package's own."""
    folder = os.path.join(root, CHROMIUM_EXTENSIONS)
    chromium = [os.path.join(folder, name) for name in sorted(os.listdir(folder))] if os.path.isdir(folder) else []
    check(f"/{CHROMIUM_EXTENSIONS} holds the Chromium folder alone",
          [os.path.realpath(path) for path in chromium] == [os.path.realpath(os.path.join(root, FOLDERS["chromium"]))],
          str(chromium))
    firefox = os.path.join(root, FIREFOX_EXTENSIONS, options.gecko_id)
    check(f"/{FIREFOX_EXTENSIONS}/{options.gecko_id} is the Firefox folder",
          os.path.realpath(firefox) == os.path.realpath(os.path.join(root, FOLDERS["firefox"])))
    return chromium


def extension_targets(profile):
    """The DevTools targets of the running Chromium, or none while it starts."""
    try:
        with open(os.path.join(profile, "DevToolsActivePort")) as file:
            port = file.read().split()[0]
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as answer:
            return json.load(answer)
    except (OSError, IndexError, ValueError):
        return []


def check_loads_in_chromium(folders, scratch):
    """Chromium as Debian's wrapper starts it, with the extension folders it
    finds (/etc/chromium.d/extensions); the DevTools port is one the system
    chooses, so that runs side by side never meet."""
    profile = os.path.join(scratch, "chromium-profile")
    worker = f"chrome-extension://{options.extension_id}/background.js"
    with open(os.path.join(scratch, "chromium.log"), "w+") as log:
        chromium = subprocess.Popen(["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     f"--user-data-dir={profile}", "--remote-debugging-port=0",
                                     f"--load-extension={','.join(folders)}", "about:blank"],
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            deadline = time.monotonic() + WAIT_SECONDS
            started = False
            while not started and time.monotonic() < deadline and chromium.poll() is None:
                started = any(target.get("type") == "service_worker" and target.get("url") == worker
                              for target in extension_targets(profile))
                time.sleep(0.1)
        finally:
            chromium.terminate()
            try:
                chromium.wait(timeout=30)
            except subprocess.TimeoutExpired:
                chromium.kill()
                chromium.wait()
        log.seek(0)
        said = [line for line in log.read().splitlines() if "xtension" in line or "load" in line.lower()]
    check(f"Chromium loads /{CHROMIUM_EXTENSIONS} and starts the service worker {worker}", started,
          "\n".join(said[-10:]))


with tempfile.TemporaryDirectory(prefix="ledgerkeeper-extension-") as scratch:
    root = os.path.join(scratch, "root")
    unpacked = subprocess.run(["dpkg-deb", "-x", package, root], capture_output=True, text=True, timeout=60)
    if unpacked.returncode != 0:
        print(f"dpkg-deb -x {package} failed: {unpacked.stderr}")
        sys.exit(1)
    folders = {browser: check_folder(root, browser) for browser in FOLDERS}
    for browser, folder in folders.items():
        check_zip(root, browser, folder)
    wrapper_folders = check_browsers_find_them(root)
    if folders["chromium"] and wrapper_folders:
        check_loads_in_chromium(wrapper_folders, scratch)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{package}: the extension's folders and .zips hold every file, and Chromium runs the one it finds")
