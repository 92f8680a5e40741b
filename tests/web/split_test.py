#!/usr/bin/env python3
"""app/web/split_assets.py: the sizes it reads from pictures' headers (the program makes a
picture still coming that size, so a wrong one would show as a refused picture), and the split
of a small tree: what goes into the first package, what comes later, in which order."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SPLIT = os.path.join(HERE, "..", "..", "app", "web", "split_assets.py")
sys.path.insert(0, os.path.dirname(SPLIT))
import split_assets  # noqa: E402


def png(w, h):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    chunk = struct.pack(">I", len(ihdr)) + b"IHDR" + ihdr + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr))
    return b"\x89PNG\r\n\x1a\n" + chunk


def jpeg(w, h, progressive=False):
    app0 = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0" + b"\x01\x01\0\0\x01\0\x01\0\0"
    dht = b"\xff\xc4" + struct.pack(">H", 5) + b"\0\0\0"  # a table before the frame: skipped
    sof = b"\xff" + (b"\xc2" if progressive else b"\xc0") + struct.pack(">HBHHB", 11, 8, h, w, 1) + b"\x01\x11\0"
    return b"\xff\xd8" + app0 + dht + sof + b"\xff\xd9"


def webp(kind, w, h):
    if kind == b"VP8 ":
        body = b"\0\0\0" + b"\x9d\x01\x2a" + struct.pack("<HH", w, h)
    elif kind == b"VP8L":
        bits = (w - 1) | ((h - 1) << 14)
        body = b"\x2f" + struct.pack("<I", bits)
    else:
        body = b"\0\0\0\0" + (w - 1).to_bytes(3, "little") + (h - 1).to_bytes(3, "little")
    chunk = kind + struct.pack("<I", len(body)) + body
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk


CASES = [  # what, bytes, size
    ("PNG", png(646, 705), (646, 705)),
    ("JPEG, baseline", jpeg(2272, 960), (2272, 960)),
    ("JPEG, progressive", jpeg(1136, 640, True), (1136, 640)),
    ("WebP, lossy", webp(b"VP8 ", 1136, 640), (1136, 640)),
    ("WebP, lossless", webp(b"VP8L", 469, 56), (469, 56)),
    ("WebP, extended", webp(b"VP8X", 16384, 3), (16384, 3)),
    ("not a picture", b"ID3\x04" + b"\0" * 40, None),
    ("a cut PNG", png(4, 4)[:20], None),
    ("a JPEG without a frame", b"\xff\xd8\xff\xd9" + b"\0" * 12, None),
]


def main():
    failed = 0
    for what, data, want in CASES:
        got = split_assets.picture_size(data)
        got = tuple(got) if got else None
        if got != want:
            failed += 1
            print(f"FAILED: {what}: {got}, not {want}")

    with tempfile.TemporaryDirectory(prefix="tf-split-") as d:
        tree = os.path.join(d, "tree")
        files = {
            "res/images/yoran.png": png(64, 32), "res/images/yoran.plist": b"<plist/>",
            "res/images/lumek.png": b"not a picture",  # kept in the package, said so
            "res/images/home.jpg": jpeg(8, 8), "res/sounds/zap.mp3": b"ID3", "res/sounds/kick1.mp3": b"ID3",
            "res/images/backscape/kelvarroBack.png": png(1136, 640),
        }
        for path, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "wb") as f:
                f.write(data)
        out = [os.path.join(d, n) for n in ("first", "later", "later.json")]
        run = subprocess.run([sys.executable, SPLIT, tree, *out], capture_output=True, text=True)
        with open(out[2]) as f:
            manifest = json.load(f)
        want = {"res/images/yoran.plist": [8, 0, 0], "res/images/backscape/kelvarroBack.png": [len(files[
            "res/images/backscape/kelvarroBack.png"]), 1136, 640], "res/images/yoran.png": [len(png(64, 32)), 64, 32],
            "res/sounds/kick1.mp3": [3, 0, 0]}
        order = ["res/images/yoran.plist", "res/images/backscape/kelvarroBack.png", "res/images/yoran.png",
                 "res/sounds/kick1.mp3"]
        checks = [
            (run.returncode == 0, f"the split failed: {run.stderr}"),
            (manifest == want and list(manifest) == order, f"the list of later files is not right: {manifest}"),
            ("res/images/lumek.png" in run.stderr, f"a picture of no readable size was not named: {run.stderr!r}"),
            (all(os.path.isfile(os.path.join(out[1], p)) for p in want), "a later file is not in the later tree"),
            (all(not os.path.exists(os.path.join(out[0], p)) for p in want), "a later file is in the first package"),
            (all(os.path.isfile(os.path.join(out[0], p)) for p in files if p not in want),
             "a file of the first package is missing from it"),
        ]
        for ok, message in checks:
            if not ok:
                failed += 1
                print(f"FAILED: {message}")
    print("ok" if not failed else f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
