#!/usr/bin/env python3
"""Builds the page twice, as two different machines would, and compares
the two files byte for byte.

  reproducible_web_test.py --source DIR --work DIR

Build A: the source folder itself, built outside it, umask 022, TZ UTC,
LC_ALL C.UTF-8. Build B: a copy of the source's files in another folder,
built inside it, umask 077, TZ Pacific/Auckland, LC_ALL C, started later.
Neither build's folder may appear in the page. Prints the page's size,
gzipped size and SHA-256."""

import argparse
import gzip
import hashlib
import os
import shutil
import subprocess
import sys


def build(source, build_dir, umask, tz, lc_all):
    env = dict(os.environ, TZ=tz, LC_ALL=lc_all,
               NODE_PATH="/usr/share/nodejs" + (":" + os.environ["NODE_PATH"] if "NODE_PATH" in os.environ else ""))
    old = os.umask(umask)
    try:
        for command in (["emcmake", "cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release"],
                        ["cmake", "--build", build_dir, "-j2", "--target", "tavrin"]):
            done = subprocess.run(command, env=env, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit("%s failed:\n%s%s" % (" ".join(command), done.stdout[-3000:], done.stderr[-3000:]))
    finally:
        os.umask(old)
    with open(os.path.join(build_dir, "tavrin.html"), "rb") as page:
        return page.read()


def copy_source(source, target):
    """The files git knows (as they are now, changes included)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout.split(b"\0")
    for name in filter(None, listed):
        name = name.decode()
        if name.startswith("build"):
            continue
        origin = os.path.join(source, name)
        if os.path.isfile(origin):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            shutil.copy2(origin, os.path.join(target, name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    source = os.path.realpath(options.source)
    work = os.path.realpath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    a = build(source, os.path.join(work, "a"), 0o022, "UTC", "C.UTF-8")
    copy = os.path.join(work, "copy of the source")
    copy_source(source, copy)
    b = build(copy, os.path.join(copy, "build-web"), 0o077, "Pacific/Auckland", "C")
    print("tavrin.html: %d bytes, %d gzipped, SHA-256 %s"
          % (len(a), len(gzip.compress(a, 9, mtime=0)), hashlib.sha256(a).hexdigest()))
    failures = []
    if a != b:
        at = next(i for i in range(min(len(a), len(b))) if a[i] != b[i]) if len(a) == len(b) else min(len(a), len(b))
        failures.append("the two pages differ (sizes %d and %d, first at byte %d: %r / %r)"
                        % (len(a), len(b), at, a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40]))
    for folder in (source, work, copy):
        for page, which in ((a, "A"), (b, "B")):
            if folder.encode() in page:
                failures.append("page %s names the folder %s" % (which, folder))
    for failure in failures:
        print("FAIL  " + failure)
    if not failures:
        print("PASS  the page built twice is the same bytes, naming no build folder")
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    raise SystemExit(main())
