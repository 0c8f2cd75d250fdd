"""What the Python end-to-end tests of the Linux program share: an X server
of their own, ending what they started, and the tally of their checks."""

import os
import select
import subprocess


def start_xvfb(screen="2000x1000x24", xvfb="Xvfb", seconds=20):
    """An X server of the test's own, started as every test starts one: on
    a display number Xvfb picks itself (-displayfd), one whose sockets it
    could take, with that number once it accepts clients (None if it does
    not say within `seconds`; the process is returned either way, for the
    caller to end). -noreset: a server resets when its last client leaves,
    turning away whoever connects meanwhile; clients come and go here."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
                                "-noreset"],
                               pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as said:
        number = said.readline().strip() if select.select([said], [], [], seconds)[0] else ""
    return process, (f":{number}" if number.isdigit() else None)


def end(process):
    """A termination request, waited for (Xvfb removes its lock file and
    socket then); a kill only if it is ignored."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Checks:
    """PASS and FAIL lines as the checks come, and a closing line that
    CTest's readers know."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print(("PASS  " if ok else "FAIL  ") + what, flush=True)
        return ok

    def summary(self):
        """Prints the closing line; the exit status: 0 only when some
        checks ran and none failed."""
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        return 1 if self.failed or not self.passed else 0
