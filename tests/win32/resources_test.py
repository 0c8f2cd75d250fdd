#!/usr/bin/env python3
"""tavrin.exe's resources as Explorer and Windows read them: the icon group
with its sizes, the version details and the application manifest, listed and
extracted with icoutils' wrestool and icotool."""
import argparse
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = {16, 32, 48, 256}  # at least these
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True).stdout


def resource(args, rtype, name):
    return run(args.wrestool, "--extract", "--raw", f"--type={rtype}", f"--name={name}", args.exe)


# --- the version resource: nested blocks of length, value length, type, key --

def align4(offset):
    return (offset + 3) & ~3


def parse_block(data, offset):
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = data.index(b"\0\0", offset + 6)
    while (key_end - offset) % 2:  # the terminator starts on a character boundary
        key_end = data.index(b"\0\0", key_end + 1)
    key = data[offset + 6:key_end].decode("utf-16-le")
    position = align4(key_end + 2)
    size = value_length * 2 if is_text else value_length
    value = data[position:position + size]
    if is_text:
        value = value.decode("utf-16-le").rstrip("\0")
    position = align4(position + size)
    children = []
    while position < end:
        child, position = parse_block(data, position)
        children.append(child)
        position = align4(position)
    return (key, value, children), end


def dotted(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def check_version(args):
    (key, fixed, children), _ = parse_block(resource(args, RT_VERSION, 1), 0)
    check(key == "VS_VERSION_INFO", "version resource: VS_VERSION_INFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    four_part = args.version + ".0"
    check(signature == 0xFEEF04BD, "version resource: fixed file info")
    check(dotted(file_ms, file_ls) == four_part, f"FILEVERSION {dotted(file_ms, file_ls)} is {four_part}")
    check(dotted(product_ms, product_ls) == four_part,
          f"PRODUCTVERSION {dotted(product_ms, product_ls)} is {four_part}")

    tables = [table for block in children if block[0] == "StringFileInfo" for table in block[2]]
    check(len(tables) == 1, "one string table")
    strings = {name: value for name, value, _ in tables[0][2]} if tables else {}
    expected = {
        "ProductName": "tavrin",
        "InternalName": "tavrin",
        "OriginalFilename": "tavrin.exe",
        "FileVersion": four_part,
        "ProductVersion": args.version,
        "CompanyName": args.vendor,
        "FileDescription": args.description,
        "LegalCopyright": f"{args.copyright}, MIT License",
    }
    for name, value in expected.items():
        check(strings.get(name) == value, f"{name} {strings.get(name)!r} is {value!r}")


# --- the icon group and its images --------------------------------------------

def check_icon(args, listing):
    check(re.search(r"--type=14 --name=1 ", listing) is not None, "icon group with id 1")
    group = resource(args, RT_GROUP_ICON, 1)
    _, kind, count = struct.unpack_from("<HHH", group)
    check(kind == 1, "the group holds icons")
    stored = {}
    for i in range(count):
        width, height, _, _, _, bits, _, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        size = width or 256  # 0 stands for 256
        stored[size] = (height or 256, bits, resource(args, RT_ICON, image_id))
    for size in sorted(ICON_SIZES):
        height, bits, image = stored.get(size, (0, 0, b""))
        check(height == size and bits == 32, f"{size} x {size} image with 32 bits per pixel")
    check(stored.get(256, (0, 0, b""))[2].startswith(PNG_SIGNATURE), "256 px image stored as PNG")

    # icotool reads the group as Explorer would get it from the file.
    with tempfile.TemporaryDirectory() as scratch:
        ico = Path(scratch) / "tavrin.ico"
        ico.write_bytes(run(args.wrestool, "--extract", f"--type={RT_GROUP_ICON}", "--name=1", args.exe))
        listed = run(args.icotool, "--list", ico).decode()
    sizes = {int(w) for w, h in re.findall(r"--width=(\d+) --height=(\d+)", listed) if w == h}
    check(ICON_SIZES <= sizes, f"icotool lists sizes {sorted(sizes)}")


# --- the manifest -------------------------------------------------------------

def local(tag):
    return tag.rpartition("}")[2]


def check_manifest(args):
    root = ET.fromstring(resource(args, RT_MANIFEST, 1))
    elements = list(root.iter())

    def find(tag, **attributes):
        return [e for e in elements if local(e.tag) == tag
                and all(e.get(k) == v for k, v in attributes.items())]

    check(len(find("assemblyIdentity", name="tavrin", version=args.version + ".0")) == 1,
          "manifest names tavrin with its version")
    check(len(find("assemblyIdentity", name="Microsoft.Windows.Common-Controls", version="6.0.0.0",
                   publicKeyToken="6595b64144ccf1df")) == 1,
          "manifest asks for the common controls 6.0")
    check(len(find("supportedOS", Id=WINDOWS_10_AND_11)) == 1, "manifest names Windows 10 and 11")
    check(len(find("requestedExecutionLevel", level="asInvoker")) == 1, "manifest runs as invoker")
    check(not find("dpiAware") and not find("dpiAwareness"), "manifest declares no DPI awareness")


def main():
    parser = argparse.ArgumentParser()
    for option in ("exe", "wrestool", "icotool", "version", "vendor", "description", "copyright"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    for tool in ("wrestool", "icotool"):
        if not Path(getattr(args, tool)).is_file():
            sys.exit(f"{tool}: the tool is missing (the test command installs icoutils)")

    listing = run(args.wrestool, "--list", args.exe).decode()
    print(listing)
    check(re.search(r"--type=16 --name=1 ", listing) is not None, "version resource")
    check(re.search(r"--type=24 --name=1 ", listing) is not None, "manifest resource with id 1")
    check_icon(args, listing)
    check_version(args)
    check_manifest(args)
    print(f"{len(failures)} failed" if failures else "all resources as expected")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
