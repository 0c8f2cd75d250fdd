"""The session a Wine test runs in: an X server of the test's own (Xvfb), the
Wine environment of a prefix, its wineserver, the screen read back, and
where tavrin's window puts things on a screen large enough for it.

The X server is the test's own and is there for the program, started as
every test starts one (e2e_desktop.start_xvfb): on a display number Xvfb
picks itself, one whose sockets it could take (the abstract ones are shared
by every process in the network namespace, chroots and other /tmp folders
included). Right after the start a client that connects as Xlib does
(abstract socket first, then the socket file) must find the mark the test
left on the new server's root window; otherwise the failure says which
server the client reached."""

import os
import re
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import e2e_desktop  # noqa: E402

# --- tavrin's window as a test expects it ----------------------------------
# Written out here, not taken from the program: where its client area lies on
# a 2000 x 1000 screen, its parts, the grid's cells, the states' colours.

CLIENT_LEFT, CLIENT_TOP = 698, 142
CLIENT_WIDTH, CLIENT_HEIGHT = 1236, 621
GRID_WIDTH, GRID_HEIGHT = 809, 488  # with its sunken edge
EDGE = 2
COLS, ROWS = 80, 24
CELL_WIDTH, CELL_HEIGHT = 10, 20
GRID_CLIENT_WIDTH, GRID_CLIENT_HEIGHT = GRID_WIDTH - 2 * EDGE, GRID_HEIGHT - 2 * EDGE
PANEL_TOP = 569
# In tab order: Nächster Zeittakt, Start, Stopp, leer, Zufall; left, top,
# width, height on the panel.
BUTTONS = [(8, 6, 89, 33), (110, 6, 89, 33), (206, 5, 89, 33), (310, 5, 89, 33), (408, 5, 89, 33)]

STATE_COLOURS = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xFF, 0x00, 0x00),
    (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00), (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF),
    (0x00, 0xFF, 0xFF), (0xC0, 0xDC, 0xC0), (0xA6, 0xCA, 0xF0), (0xFF, 0xFB, 0xF0),
]
SILVER = (0xC0, 0xC0, 0xC0)

LARGE_SCREEN = "2000x1000x24"


# --- Wine -------------------------------------------------------------------

def wine_environment(prefix, display=None, base=None):
    """The environment a Wine program of the tests runs in: the prefix, no
    debug output, no prompt to install Mono or Gecko, no menu entries or
    icons written into the user's home; display None for none at all."""
    env = dict(os.environ if base is None else base, WINEPREFIX=os.path.realpath(prefix), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    if display is None:
        env.pop("DISPLAY", None)
    else:
        env["DISPLAY"] = display
    return env


def end_wine_session(wineserver, env, timeout=60):
    """Ends every Windows process of the prefix and its wineserver, and
    waits for that (so that the registry is saved too)."""
    subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL, timeout=timeout)
    subprocess.run([wineserver, "-w"], env=env, timeout=timeout)


# --- the X server -------------------------------------------------------------

class XServerError(Exception):
    pass


def lock_file(number):
    return f"/tmp/.X{number}-lock"


def socket_file(number):
    return f"/tmp/.X11-unix/X{number}"


def abstract_sockets():
    """The abstract Unix socket names in use in this network namespace."""
    with open("/proc/net/unix", encoding="utf-8", errors="replace") as table:
        return {fields[-1][1:] for fields in (line.split() for line in table) if fields[-1].startswith("@")}


def file_identity(path):
    try:
        status = os.stat(path)
        return status.st_ino, status.st_mtime_ns
    except FileNotFoundError:
        return None


def socket_owners(name):
    """Who listens on a Unix socket, by name ('@' first for an abstract
    one): 'pid (command line)' for each process this one may look into."""
    inodes = set()
    with open("/proc/net/unix", encoding="utf-8", errors="replace") as table:
        for fields in (line.split() for line in table):
            if len(fields) >= 8 and fields[-1] == name:
                inodes.add(f"socket:[{fields[6]}]")
    owners = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if any(os.readlink(f"/proc/{pid}/fd/{fd}") in inodes for fd in os.listdir(f"/proc/{pid}/fd")):
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    command = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
                owners.append(f"{pid} ({command})")
        except OSError:
            continue
    return owners


class XServer:
    """An Xvfb of the test's own, there for the program (see above)."""

    def __init__(self, xvfb, screen=LARGE_SCREEN):
        self.process, self.display = e2e_desktop.start_xvfb(screen, xvfb)
        if not self.display:
            self._end()
            raise XServerError(f"Xvfb named no display (status {self.process.returncode})")
        self.number = int(self.display[1:])
        # Its lock and socket, told apart from those of a server that takes
        # the same number after it.
        self.files = {path: file_identity(path) for path in (lock_file(self.number), socket_file(self.number))}
        problem = self._check_reached()
        if problem:
            self._end()
            raise XServerError(f"{self.display}: {problem}")

    def _check_reached(self):
        """Marks the new server's root window through its socket file (in our
        /tmp, so ours), then connects as a client would and reads the mark."""
        mark = f"tavrin test {os.getpid()}, Xvfb {self.process.pid}, {time.time_ns()}".encode()
        try:
            ours = XConnection(socket_file(self.number))
        except (OSError, XServerError) as error:
            return f"its own socket file does not reach it: {error}"
        with ours:
            try:
                ours.change_property(ours.root, ours.intern_atom("TAVRIN_TEST_SERVER"), mark)
                ours.round_trip()
                with XConnection.as_client(self.number) as reached:
                    found = reached.get_property(reached.root, reached.intern_atom("TAVRIN_TEST_SERVER"))
            except (OSError, XServerError) as error:
                return f"a client of {self.display} reaches no server: {error}"
        if found == mark:
            return None
        owners = socket_owners("@" + socket_file(self.number))
        return (f"a client of {self.display} reached another X server through {reached.address!r}: "
                f"'{reached.vendor}', screen {reached.width} x {reached.height}, root window marked "
                f"{found.decode(errors='replace')!r}, not {mark.decode()!r}; listening on the abstract socket: "
                f"{', '.join(owners) or 'no process this one may see'}")

    def _end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def stop(self):
        """Ends the server and waits, so that it removes its lock and socket."""
        self._end()

    def leftovers(self):
        """Its lock or socket, if it left them behind."""
        return [path for path, identity in self.files.items() if identity and file_identity(path) == identity]


def recv_exactly(connection, size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            raise XServerError("the X server closed the connection")
        data += chunk
    return data


def padded(data):
    return data + b"\0" * (-len(data) % 4)


class XConnection:
    """A bare X protocol connection over a Unix socket, for what no X tool
    here does: marking a server, a window manager's client message."""

    def __init__(self, address, timeout=10):
        self.address = address
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            self.socket.settimeout(timeout)
            self.socket.connect(address)
            self.socket.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
            head = recv_exactly(self.socket, 8)
            body = recv_exactly(self.socket, struct.unpack_from("<H", head, 6)[0] * 4)
        except (OSError, XServerError):
            self.socket.close()
            raise
        if head[0] != 1:
            self.socket.close()
            raise XServerError(f"the X server refused the connection: {body[:head[1]].decode(errors='replace')}")
        vendor_length, formats = struct.unpack_from("<H", body, 16)[0], body[21]
        self.vendor = body[32:32 + vendor_length].decode(errors="replace")
        screen = 32 + len(padded(body[32:32 + vendor_length])) + 8 * formats
        self.root = struct.unpack_from("<I", body, screen)[0]
        self.width, self.height = struct.unpack_from("<HH", body, screen + 20)

    @classmethod
    def as_client(cls, number):
        """Connected as Xlib connects to :number: through the abstract socket
        when one answers, otherwise through the socket file."""
        try:
            return cls("\0" + socket_file(number))
        except ConnectionRefusedError:
            return cls(socket_file(number))
        except FileNotFoundError:
            return cls(socket_file(number))

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.socket.close()

    def reply(self):
        reply = recv_exactly(self.socket, 32)
        if reply[0] == 0:
            raise XServerError(f"X error {reply[1]} for request {reply[10]}")
        return reply + recv_exactly(self.socket, struct.unpack_from("<I", reply, 4)[0] * 4)

    def intern_atom(self, name):
        data = padded(name.encode())
        self.socket.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(data) // 4, len(name)) + data)
        atom = struct.unpack_from("<I", self.reply(), 8)[0]
        if not atom:
            raise XServerError(f"no atom {name}")
        return atom

    def change_property(self, window, atom, value, type_atom=31):  # STRING
        data = padded(value)
        self.socket.sendall(struct.pack("<BBHIIIBxxxI", 18, 0, 6 + len(data) // 4, window, atom, type_atom, 8,
                                        len(value)) + data)

    def get_property(self, window, atom):
        self.socket.sendall(struct.pack("<BBHIIIII", 20, 0, 6, window, atom, 0, 0, 1 << 16))
        reply = self.reply()
        return reply[32:32 + struct.unpack_from("<I", reply, 16)[0]]

    def send_client_message(self, window, message_type, *longs):
        event = struct.pack("<BBHII5I", 33, 32, 0, window, message_type, *(list(longs) + [0] * 5)[:5])
        self.socket.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)

    def round_trip(self):
        """Waits until the server has handled every request sent before."""
        self.socket.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus
        self.reply()


# --- the screen -----------------------------------------------------------------

class Picture:
    """A screen shot, or a part of one from left, top, from ImageMagick's
    8-bit PPM; read in screen coordinates."""

    def __init__(self, ppm, left=0, top=0):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if not match:
            raise AssertionError("import gave no 8-bit PPM picture")
        self.left, self.top = left, top
        self.width, self.height = int(match[1]), int(match[2])
        self.data = ppm[match.end():]

    def at(self, x, y):
        offset = 3 * ((y - self.top) * self.width + x - self.left)
        data = self.data
        return data[offset], data[offset + 1], data[offset + 2]


def screenshot(import_tool, env, left=0, top=0, width=None, height=None):
    """The screen of env's display, or the part of it given."""
    crop = [] if width is None else ["-crop", f"{width}x{height}+{left}+{top}"]
    shot = subprocess.run([import_tool, "-window", "root", *crop, "-depth", "8", "ppm:-"], env=env,
                          capture_output=True, timeout=30)
    if shot.returncode != 0:
        raise AssertionError("import could not read the screen: " + shot.stderr.decode(errors="replace"))
    return Picture(shot.stdout, left, top)
