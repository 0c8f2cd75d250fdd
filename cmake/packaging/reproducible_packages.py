#!/usr/bin/env python3
"""Makes what cpack packs the same from every build of one commit.

  reproducible_packages.py stage EPOCH FOLDER
      before packing: every directory and program in the staged FOLDER
      0755, every other file 0644, all of them timed EPOCH.
  reproducible_packages.py packed EPOCH PACKAGE...
      after packing, what CPack's writers took from the machine:
      .deb  its ar members' modes (the umask's) and times;
      .zip  its entries' order (the file system's), DOS times (local time)
            and owner ids (the builder's uid and gid): rewritten in name
            order, with UTC times and no owner;
      .exe  the setup program's PE time stamp (NSIS's own build time).
      Other files are left as they are.
"""

import os
import struct
import sys
import tempfile
import time
import zipfile

DIRECTORY_MODE = 0o755
PROGRAM_MODE = 0o755
FILE_MODE = 0o644


def standard_mode(mode):
    """The standard mode for a file whose mode on disk is MODE."""
    return PROGRAM_MODE if mode & 0o111 else FILE_MODE


def stage(epoch, folder):
    times = (epoch * 10**9, epoch * 10**9)
    for root, dirs, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if not os.path.islink(path):
                os.chmod(path, standard_mode(os.stat(path).st_mode))
            os.utime(path, ns=times, follow_symlinks=False)
        os.chmod(root, DIRECTORY_MODE)
    # Parents after their children: setting a child's time touches no parent's.
    for root, dirs, _ in os.walk(folder, topdown=False):
        for name in dirs:
            os.utime(os.path.join(root, name), ns=times, follow_symlinks=False)
    os.utime(folder, ns=times)


def replace_file(path, data):
    """Writes DATA over PATH through a new file, keeping PATH's mode."""
    mode = os.stat(path).st_mode & 0o777
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(path))
    with os.fdopen(handle, "wb") as out:
        out.write(data)
    os.chmod(temporary, mode)
    os.replace(temporary, path)


def deb(epoch, path):
    """ar headers: name 16, time 12, uid 6, gid 6, mode 8, size 10, magic 2."""
    data = bytearray(open(path, "rb").read())
    if not data.startswith(b"!<arch>\n"):
        raise SystemExit(f"{path}: not an ar archive")
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60]
        if len(header) != 60 or header[58:60] != b"`\n":
            raise SystemExit(f"{path}: bad ar member header at {offset}")
        fields = b"%-12d%-6d%-6d%-8s" % (epoch, 0, 0, b"100644")
        data[offset + 16:offset + 48] = fields
        size = int(header[48:58])
        offset += 60 + size + size % 2
    replace_file(path, bytes(data))


def zip_archive(epoch, path):
    # DOS times start in 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as source:
        # In name order: CPack adds them in the order the file system lists
        # them, which differs from one file system to the next.
        entries = sorted(((info, source.read(info)) for info in source.infolist()),
                         key=lambda entry: entry[0].filename)
    out_path = path + ".new"
    with zipfile.ZipFile(out_path, "w") as out:
        for old, content in entries:
            info = zipfile.ZipInfo(old.filename, date_time=stamp)
            info.create_system = 3  # Unix: the modes below count
            if old.is_dir():
                info.external_attr = (0o040000 | DIRECTORY_MODE) << 16 | 0x10
                out.writestr(info, b"")
            else:
                info.external_attr = (0o100000 | standard_mode(old.external_attr >> 16)) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                out.writestr(info, content, compresslevel=9)
    os.chmod(out_path, os.stat(path).st_mode & 0o777)
    os.replace(out_path, path)


def setup_program(epoch, path):
    """The COFF header's TimeDateStamp. NSIS's integrity check covers its
    data, not the header of the program it runs from."""
    data = bytearray(open(path, "rb").read())
    if data[:2] != b"MZ":
        raise SystemExit(f"{path}: not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{path}: no PE header")
    if epoch >= 2**32:
        raise SystemExit(f"{path}: SOURCE_DATE_EPOCH {epoch} does not fit a PE time stamp")
    struct.pack_into("<I", data, pe + 8, epoch)
    replace_file(path, bytes(data))


def main(argv):
    if len(argv) < 3 or argv[0] not in ("stage", "packed"):
        raise SystemExit(__doc__)
    epoch = int(argv[1])
    if argv[0] == "stage":
        stage(epoch, argv[2])
        return
    for path in argv[2:]:
        if path.endswith(".deb"):
            deb(epoch, path)
        elif path.endswith(".zip"):
            zip_archive(epoch, path)
        elif path.endswith(".exe"):
            setup_program(epoch, path)


if __name__ == "__main__":
    main(sys.argv[1:])
