#!/usr/bin/env python3
"""Builds the packages twice, as two different machines would, and compares
them byte for byte.

  reproducible_test.py --platform linux|windows --source DIR --work DIR
                       --cmake CMAKE --cpack CPACK [--toolchain FILE]

Build A: the source folder itself, built outside it, umask 022, TZ UTC,
LC_ALL C.UTF-8, SOURCE_DATE_EPOCH unset (so the build takes the commit's
time). Build B: a copy of the source in another folder, checked out under
umask 077 and built inside it, umask 077, TZ Pacific/Auckland, LC_ALL
de_DE.UTF-8, SOURCE_DATE_EPOCH set to A's, started a minute after A.
Linux: the Debian package (cpack -G DEB); Windows: the setup program and
the ZIP (cpack). Each package must be the same bytes from both; where it is
not, the first member that differs is named. Every package of both builds
must also have the standard modes (0755 directories and programs, 0644 the
rest), the time SOURCE_DATE_EPOCH, every .exe that PE time stamp, and no
folder of the build in what it ships. Prints each package's size and
SHA-256, and the time each build took.
"""

import argparse
import gzip
import hashlib
import io
import lzma
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import time
import zipfile

# Between the starts of the two builds.
BUILD_GAP_SECONDS = 60


class Failure(Exception):
    pass


# --- the two builds ---------------------------------------------------------

def german_locale(work):
    """LC_ALL and LOCPATH for de_DE.UTF-8: the system's, or one made here
    from the locales package's sources (making needs no root)."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if "de_DE.utf8" in listed:
        return {}
    folder = os.path.join(work, "locale")
    os.makedirs(folder)
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(folder, "de_DE.UTF-8")],
                          capture_output=True, text=True)
    # localedef warns (exit 1) about things of the locale's own; 4 and up: no locale.
    if made.returncode > 1 or not os.path.isdir(os.path.join(folder, "de_DE.UTF-8")):
        raise Failure("cannot make the de_DE.UTF-8 locale (the locales package is missing?):\n" + made.stderr)
    return {"LOCPATH": folder}


def source_files(source):
    """The source's files, relative: git's (tracked, and untracked ones it
    does not ignore) in a work tree, else all but build folders."""
    top = subprocess.run(["git", "-C", source, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if top.returncode == 0 and os.path.realpath(top.stdout.strip()) == os.path.realpath(source):
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, check=True)
        names = sorted(set(listed.stdout.decode().split("\0")) - {""})
        return [n for n in names if os.path.isfile(os.path.join(source, n))]
    found = []
    for root, dirs, files in os.walk(source):
        if root == source:
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
        found += [os.path.relpath(os.path.join(root, f), source) for f in files]
    return sorted(found)


def copy_source(source, target, umask):
    """A checkout of the source as git makes it under UMASK."""
    for name in source_files(source):
        origin = os.path.join(source, name)
        copy = os.path.join(target, name)
        os.makedirs(os.path.dirname(copy), mode=0o777 & ~umask, exist_ok=True)
        shutil.copyfile(origin, copy)
        executable = os.stat(origin).st_mode & 0o100
        os.chmod(copy, (0o777 if executable else 0o666) & ~umask)


def build_environment(extra):
    """The caller's environment without what the variations set, without
    compiler launchers (ccache) and make's job server."""
    dropped = ("SOURCE_DATE_EPOCH", "TZ", "LANG", "LANGUAGE", "LOCPATH", "MAKEFLAGS", "MFLAGS", "MAKELEVEL",
               "CMAKE_C_COMPILER_LAUNCHER", "CMAKE_CXX_COMPILER_LAUNCHER", "CMAKE_BUILD_PARALLEL_LEVEL")
    env = {k: v for k, v in os.environ.items() if k not in dropped and not k.startswith("LC_")}
    env.update(extra)
    return env


def build(name, source, build_dir, umask, env, args, log_path):
    """Configures, builds and packs; returns the seconds it took."""
    commands = [[args.cmake, "-S", source, "-B", build_dir]
                + ([f"-DCMAKE_TOOLCHAIN_FILE={args.toolchain}"] if args.toolchain else []),
                [args.cmake, "--build", build_dir, "-j2"],
                [args.cpack, "--config", "CPackConfig.cmake"] + (["-G", "DEB"] if args.platform == "linux" else [])]
    started = time.monotonic()
    with open(log_path, "w") as log:
        for command in commands:
            log.write("$ " + " ".join(command) + "\n")
            log.flush()
            done = subprocess.run(command, cwd=build_dir, env=env, stdout=log, stderr=subprocess.STDOUT,
                                  preexec_fn=lambda: os.umask(umask))
            if done.returncode != 0:
                with open(log_path) as said:
                    tail = said.read()[-4000:]
                raise Failure(f"build {name}: {' '.join(command)} failed (exit {done.returncode}):\n{tail}")
    return time.monotonic() - started


def configured_epoch(build_dir):
    with open(os.path.join(build_dir, "CPackConfig.cmake")) as config:
        for line in config:
            if line.startswith("set(CPACK_TAVRIN_SOURCE_DATE_EPOCH "):
                return int(line.split('"')[1])
    raise Failure(f"{build_dir}/CPackConfig.cmake has no CPACK_TAVRIN_SOURCE_DATE_EPOCH")


def packages(build_dir, platform):
    wanted = {"linux": [(".deb", "tavrin_")], "windows": [(".exe", "tavrin-"), (".zip", "tavrin-")]}[platform]
    found = sorted(f for f in os.listdir(build_dir)
                   if any(f.endswith(ext) and f.startswith(start) for ext, start in wanted))
    if len(found) != len(wanted):
        raise Failure(f"{build_dir} holds the packages {found}, not one each of {wanted}")
    return found


# --- reading the packages ---------------------------------------------------

def ar_members(data, what):
    """(name, header fields, content) of each member of an ar archive."""
    if not data.startswith(b"!<arch>\n"):
        raise Failure(f"{what}: not an ar archive")
    members, offset = [], 8
    while offset < len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        fields = {"time": int(header[16:28]), "uid": int(header[28:34]), "gid": int(header[34:40]),
                  "mode": int(header[40:48], 8)}
        members.append((name, fields, data[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return members


def decompress(name, data):
    if name.endswith(".gz"):
        return gzip.decompress(data)
    if name.endswith(".xz"):
        return lzma.decompress(data)
    if name.endswith(".tar"):
        return data
    raise Failure(f"{name}: a compression this test does not read")


def tar_members(data):
    """(name, header fields, content) of each member of a tar archive."""
    members = []
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        for m in tar.getmembers():
            content = tar.extractfile(m).read() if m.isfile() else b""
            fields = {"type": m.type, "mode": m.mode, "time": m.mtime, "uid": m.uid, "gid": m.gid,
                      "owner": f"{m.uname}/{m.gname}", "link": m.linkname}
            members.append((m.name, fields, content))
    return members


def zip_members(data):
    members = []
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            fields = {"time": info.date_time, "attributes": info.external_attr, "system": info.create_system,
                      "extra": info.extra, "compression": info.compress_type}
            members.append((info.filename, fields, z.read(info)))
    return members


def pe_time_stamp(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        raise Failure("not a Windows program")
    return struct.unpack_from("<I", data, pe + 8)[0]


def pe_region(data, offset):
    """Where OFFSET lies in a Windows program: its headers, a section, or
    what follows the sections (for a setup program, NSIS's data)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    table = pe + 24 + optional_size
    end = 0
    for i in range(sections):
        name, raw_size, raw_offset = struct.unpack_from("<8s8xII", data, table + 40 * i)
        end = max(end, raw_offset + raw_size)
        if raw_offset <= offset < raw_offset + raw_size:
            return "section " + name.rstrip(b"\0").decode()
    if offset < table + 40 * sections:
        return "PE headers" + (" (TimeDateStamp)" if pe + 8 <= offset < pe + 12 else "")
    return "the data after the sections (NSIS's compressed files)" if offset >= end else "padding"


# --- comparing --------------------------------------------------------------

def first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


def compare_members(what, members_a, members_b, inner=None):
    """The first member that differs, described; None when all are the same.
    INNER(name, a, b) looks inside a member whose content differs."""
    names_a = [m[0] for m in members_a]
    names_b = [m[0] for m in members_b]
    if names_a != names_b:
        i = first_difference(names_a, names_b)
        return (f"{what}: member {i + 1} is {names_a[i] if i < len(names_a) else 'missing'} in A, "
                f"{names_b[i] if i < len(names_b) else 'missing'} in B")
    for (name, fields_a, content_a), (_, fields_b, content_b) in zip(members_a, members_b):
        for key in fields_a:
            if fields_a[key] != fields_b[key]:
                shown = [oct(v) if key in ("mode", "attributes") else v for v in (fields_a[key], fields_b[key])]
                return f"{what}: {name}: {key} {shown[0]} in A, {shown[1]} in B"
        if content_a != content_b:
            detail = inner(name, content_a, content_b) if inner else None
            return detail or (f"{what}: {name}: its content differs from byte {first_difference(content_a, content_b)}"
                              f" ({len(content_a)} and {len(content_b)} bytes)")
    return None


def explain_deb(name, a, b):
    def inside(member, content_a, content_b):
        if ".tar" not in member:
            return None
        tar_a, tar_b = decompress(member, content_a), decompress(member, content_b)
        said = compare_members(f"{name}: {member}", tar_members(tar_a), tar_members(tar_b))
        if said:
            return said
        if tar_a != tar_b:
            return f"{name}: {member}: same members, the tar headers differ from byte {first_difference(tar_a, tar_b)}"
        return f"{name}: {member}: same tar, the compressed stream differs from byte {first_difference(content_a, content_b)}"
    return compare_members(name, ar_members(a, name), ar_members(b, name), inside)


def explain(name, a, b):
    if name.endswith(".deb"):
        said = explain_deb(name, a, b)
    elif name.endswith(".zip"):
        said = compare_members(name, zip_members(a), zip_members(b))
    else:
        offset = first_difference(a, b)
        said = f"{name}: from byte {offset}, in {pe_region(a, offset)}"
    return said or f"{name}: same members, the archive's own headers differ from byte {first_difference(a, b)}"


# --- what each package must be ----------------------------------------------

def expected_mode(name, is_dir, program):
    return 0o755 if is_dir or program(name) else 0o644


def check_deb(name, data, epoch, leaks):
    problems = []
    for member, fields, content in ar_members(data, name):
        if fields["mode"] & 0o777 != 0o644 or fields["time"] != epoch or fields["uid"] or fields["gid"]:
            problems.append(f"{name}: ar member {member}: mode {oct(fields['mode'])}, time {fields['time']}, "
                            f"owner {fields['uid']}/{fields['gid']}")
        if ".tar" not in member:
            continue
        for entry, f, entry_content in tar_members(decompress(member, content)):
            is_dir = f["type"] == tarfile.DIRTYPE
            want = expected_mode(entry, is_dir, lambda n: n.startswith("./usr/bin/"))
            if f["mode"] != want:
                problems.append(f"{name}: {member}: {entry}: mode {oct(f['mode'])}, not {oct(want)}")
            if f["time"] != epoch:
                problems.append(f"{name}: {member}: {entry}: time {f['time']}, not {epoch}")
            if f["owner"] != "root/root" or f["uid"] or f["gid"]:
                problems.append(f"{name}: {member}: {entry}: owner {f['owner']} ({f['uid']}/{f['gid']})")
            problems += [f"{name}: {member}: {entry} holds the build's folder {leak}"
                         for leak in leaks if leak in entry_content]
    return problems


def check_zip(name, data, epoch, leaks):
    problems = []
    # DOS times count in steps of two seconds.
    want_time = time.gmtime(epoch - epoch % 2)[:6]
    for entry, f, content in zip_members(data):
        is_dir = entry.endswith("/")
        want = expected_mode(entry, is_dir, lambda n: n.endswith(".exe"))
        mode = (f["attributes"] >> 16) & 0o7777
        if f["system"] != 3 or mode != want:
            problems.append(f"{name}: {entry}: mode {oct(mode)} (system {f['system']}), not {oct(want)}")
        if f["time"] != want_time:
            problems.append(f"{name}: {entry}: time {f['time']}, not {want_time} (UTC)")
        if entry.endswith(".exe") and pe_time_stamp(content) != epoch:
            problems.append(f"{name}: {entry}: PE time stamp {pe_time_stamp(content)}, not {epoch}")
        problems += [f"{name}: {entry} holds the build's folder {leak}" for leak in leaks if leak in content]
    return problems


def check_setup(name, data, epoch, leaks):
    problems = []
    if pe_time_stamp(data) != epoch:
        problems.append(f"{name}: PE time stamp {pe_time_stamp(data)}, not {epoch}")
    problems += [f"{name} holds the build's folder {leak}" for leak in leaks if leak in data]
    return problems


def check_package(name, data, epoch, leaks):
    if name.endswith(".deb"):
        return check_deb(name, data, epoch, leaks)
    if name.endswith(".zip"):
        return check_zip(name, data, epoch, leaks)
    return check_setup(name, data, epoch, leaks)


def folder_names(*folders):
    """The folders as they might appear in a file: absolute, also through
    symbolic links."""
    names = set()
    for folder in folders:
        names |= {os.path.abspath(folder).encode(), os.path.realpath(folder).encode()}
    return names


# --- the test ---------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--platform", choices=["linux", "windows"], required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True, help="a scratch folder, emptied first, removed on success")
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--toolchain")
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    german = german_locale(work)
    build_a = os.path.join(work, "a", "build")
    source_b = os.path.join(work, "b", "elsewhere", "tavrin")
    build_b = os.path.join(source_b, "build", "release")
    os.makedirs(build_a)
    copy_source(source, source_b, 0o077)
    os.makedirs(build_b)

    started_a = time.monotonic()
    seconds_a = build("A", source, build_a, 0o022, build_environment({"TZ": "UTC", "LC_ALL": "C.UTF-8"}),
                      args, os.path.join(work, "a.log"))
    epoch = configured_epoch(build_a)
    time.sleep(max(0.0, started_a + BUILD_GAP_SECONDS - time.monotonic()))
    seconds_b = build("B", source_b, build_b, 0o077,
                      build_environment({"TZ": "Pacific/Auckland", "LC_ALL": "de_DE.UTF-8",
                                         "SOURCE_DATE_EPOCH": str(epoch), **german}),
                      args, os.path.join(work, "b.log"))
    print(f"SOURCE_DATE_EPOCH {epoch} ({time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime(epoch))}); "
          f"build A {seconds_a:.0f} s, build B {seconds_b:.0f} s, B started "
          f"{BUILD_GAP_SECONDS} s after A")

    names = packages(build_a, args.platform)
    if packages(build_b, args.platform) != names:
        raise Failure(f"build B made {packages(build_b, args.platform)}, build A {names}")
    leaks = folder_names(source, build_a, source_b, build_b, work)
    problems = []
    for name in names:
        a = open(os.path.join(build_a, name), "rb").read()
        b = open(os.path.join(build_b, name), "rb").read()
        print(f"{name}: A {len(a)} bytes, SHA-256 {hashlib.sha256(a).hexdigest()}")
        print(f"{' ' * len(name)}  B {len(b)} bytes, SHA-256 {hashlib.sha256(b).hexdigest()}")
        if a != b:
            problems.append("differ: " + explain(name, a, b))
        for which, data in (("A", a), ("B", b)):
            problems += [f"build {which}: {p}" for p in check_package(name, data, epoch, leaks)]
    if args.platform == "windows":
        for which, folder in (("A", build_a), ("B", build_b)):
            stamp = pe_time_stamp(open(os.path.join(folder, "tavrin.exe"), "rb").read())
            if stamp != epoch:
                problems.append(f"build {which}: tavrin.exe as linked: PE time stamp {stamp}, not {epoch}")
    if problems:
        raise Failure("\n".join(problems))
    shutil.rmtree(work)
    print("the same bytes from both builds, standard modes, one time, no build folder inside")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
