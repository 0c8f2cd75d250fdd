"""Chromium showing a page as an app window on the desktop of the suite's
Orca test (tests/orca_session.py): its accessibility tree there from the
start, no warning bar for --no-sandbox, no offer to translate the German
page, nothing of its own in the way of what Orca reads."""

import json
import os
import subprocess

# Chromium's profile: a fresh one would offer to translate a German page
# in an English browser, and Orca would read that offer.
PREFERENCES = {"translate": {"enabled": False}, "browser": {"check_default_browser": False}}


def start(desktop, url):
    """Chromium on the desktop's X server and buses, showing url; the
    process, ended with the desktop."""
    profile = os.path.join(desktop.folder, "chromium")
    os.makedirs(os.path.join(profile, "Default"))
    with open(os.path.join(profile, "Default", "Preferences"), "w", encoding="utf-8") as f:
        json.dump(PREFERENCES, f)
    flags = ["--force-renderer-accessibility", "--test-type", "--no-first-run", "--no-default-browser-check",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--password-store=basic", "--disable-gpu", f"--user-data-dir={profile}", "--window-position=0,0",
             "--window-size=1300,700", f"--app={url}"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # Chromium's sandbox refuses root
    process = subprocess.Popen(["chromium", *flags], env=desktop.env, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(desktop.folder, "chromium.err"), "w"),
                               start_new_session=True)
    desktop.processes.insert(1, process)  # ended before Orca and the X server
    return process
