"""Starts Orca as /usr/bin/orca does, with two differences a test needs:

- Its debug record is written line by line: Orca opens it with Python's
  default block buffering, which would hold back what it said until
  kilobytes more had been written.
- It runs beside the user's own Orca without either touching the other.
  /usr/bin/orca names its process "orca" and refuses to start while
  `pgrep -u UID -x orca` finds another such process of the same user,
  whatever desktop or bus that one serves (and with --replace it would
  kill it). This Orca takes a process name of its own, PROCESS_NAME, so
  neither finds the other, and looks for no other Orca: it serves a
  desktop of its own.

Usage: orca_launch.py RECORD"""

import builtins
import sys

ORCA = "/usr/bin/orca"
PROCESS_NAME = "tavrin-orca"  # at most 15 bytes, the kernel's limit

record = sys.argv[1]
plain_open = builtins.open


def open_line_by_line(file, mode="r", *args, **kwargs):
    if file == record and "w" in mode:
        return plain_open(file, mode, buffering=1, encoding="utf-8")
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_line_by_line
sys.argv = [ORCA, "--debug-file", record]
# The script's functions, without running its main yet.
script = {"__name__": "orca_script", "__file__": ORCA}
with plain_open(ORCA, encoding="utf-8") as source:
    exec(compile(source.read(), ORCA, "exec"), script)  # noqa: S102 - Orca's own launcher
name_process = script["setProcessName"]
script["setProcessName"] = lambda _name: name_process(PROCESS_NAME)
script["otherOrcas"] = lambda: []
sys.exit(script["main"]())
