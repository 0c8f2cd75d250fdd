"""Starts Orca as /usr/bin/orca does, with its debug record written line by
line: Orca opens it with Python's default block buffering, which would hold
back what it said until kilobytes more had been written.
Usage: orca_launch.py RECORD"""

import builtins
import runpy
import sys

record = sys.argv[1]
plain_open = builtins.open


def open_line_by_line(file, mode="r", *args, **kwargs):
    if file == record and "w" in mode:
        return plain_open(file, mode, buffering=1, encoding="utf-8")
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_line_by_line
sys.argv = ["orca", "--debug-file", record]
runpy.run_path("/usr/bin/orca", run_name="__main__")
