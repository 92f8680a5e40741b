#!/usr/bin/env python3
"""Splits the page's asset tree in two: what the program needs to show its loading screen and
menu (packed into twelvefists.data, in before the program starts), and the files the page
brings in afterwards, one by one, while the player is on the menu (the fighters' sheets, the
selection's backdrop, the arenas, the fight's pictures and sounds).

Usage: split_assets.py TREE FIRST LATER MANIFEST
  TREE      the page's asset tree (pack_assets.sh's output)
  FIRST     made anew: the files of the first package
  LATER     made anew: the files brought in later, at their asset paths
  MANIFEST  written: a JSON object, path -> [bytes, width, height] (0, 0 but for a picture), in the
            order the page brings them

A picture whose size cannot be read from its header stays in the first package: the program
must know a picture's size before its pixels are in.
"""
import json
import os
import re
import shutil
import struct
import sys

STEMS = ["yoran", "lumek", "orvid", "nivrek", "dravon", "hakkor",
         "iruun", "medro", "ulbek", "wobba", "quorran", "ezzrak"]
# In the order they are brought: the frame lists, the selection's backdrop and title (the menu's next screen),
# the menu's chimes, the twelve sheets in roster order (the selection's grid), then what the versus screen and
# the fight draw and play, and the splash screens' pictures.
SELECTION = ["res/images/backscape/kelvarroBack.png", "res/images/backscape/text-select-hero.png",
             "res/images/fighters/vs.png"]
SHEETS = ["res/images/%s.png" % s for s in STEMS]
# The frame lists, small, which the loading screen waits for: the page fetches them beside the
# program (the other files come once the program runs).
FRAME_LISTS = ["res/images/%s.plist" % s for s in STEMS + ["mon1"]]
FIGHT_PICTURES = ["res/images/backscape/test1.jpg", "res/images/backscape/test2.jpg",
                  "res/images/backscape/test3.jpg", "res/images/buttons/fight.png",
                  "res/images/buttons/finish.png"]
# The fight's controls and marks, which neither the loading screen nor the menu draws (the
# versus screen's and the fight's waits cover them). The loading screen's last picture, the
# down arrow's pressed one, stays in the first package.
FIGHT_PICTURES += ["res/images/buttons/%s.png" % b for b in (
    "joystickBack", "punchUp", "punchDown", "kickUp", "kickDown", "powerUp", "powerDown", "blockUp",
    "blockDown", "jumpUp", "jumpDown", "pauseButton1", "pauseButton2", "playagain1", "playagain2",
    "leftButtonUp", "leftButtonDown", "rightButtonUp", "rightButtonDown", "upButtonUp", "upButtonDown",
    "downButtonUp")]
FIGHT_PICTURES += ["res/images/fighters/pow.png", "res/images/fighters/w.png", "res/images/backscape/shadow.png"]
# The menu's chimes (a browser plays no sound before the player's first touch anyway).
MENU_SOUNDS = ["res/sounds/repo1.mp3", "res/sounds/repo2.mp3"]
# The selection's pick sound stays in the first package.
EARLY_SOUNDS = {"res/sounds/zap.mp3"}
# The splash screens' pictures, shown only when asked for.
SPLASH = ["images/lumeqa.jpg", "images/menu/vossarinelogo.png", "images/menu/vossarinelogoball.png"]


def picture_size(data):
    """(width, height) from a PNG, JPEG or WebP header, or None."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR" and len(data) >= 24:
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker = data[i + 1]
            if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
                i += 2
                continue
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
        return None
    if data[:4] == b"RIFF" and data[8:12] == b"WEBP":
        kind = data[12:16]
        if kind == b"VP8 " and len(data) >= 30:
            w, h = struct.unpack("<HH", data[26:30])
            return w & 0x3FFF, h & 0x3FFF
        if kind == b"VP8L" and len(data) >= 25:
            b = data[21:25]
            w = 1 + (((b[1] & 0x3F) << 8) | b[0])
            h = 1 + (((b[3] & 0x0F) << 10) | (b[2] << 2) | ((b[1] & 0xC0) >> 6))
            return w, h
        if kind == b"VP8X" and len(data) >= 30:
            w = 1 + int.from_bytes(data[24:27], "little")
            h = 1 + int.from_bytes(data[27:30], "little")
            return w, h
    return None


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: split_assets.py TREE FIRST LATER MANIFEST")
    tree, first, later, manifest_path = sys.argv[1:]
    for folder in (first, later):
        shutil.rmtree(folder, ignore_errors=True)
    sounds = sorted(os.path.relpath(os.path.join(d, f), tree).replace(os.sep, "/")
                    for d, _, files in os.walk(os.path.join(tree, "res/sounds")) for f in files)
    wanted = FRAME_LISTS + SELECTION + MENU_SOUNDS + SHEETS + FIGHT_PICTURES
    wanted += [s for s in sounds if s not in EARLY_SOUNDS and s not in wanted] + SPLASH
    manifest = {}
    for path in wanted:
        if not re.fullmatch(r"[A-Za-z0-9_./-]+", path):
            continue  # the page asks for the file by its path as it is
        source = os.path.join(tree, path)
        if not os.path.isfile(source):
            continue  # the checker names a missing file; the program reports it at its use
        with open(source, "rb") as f:
            data = f.read()
        size = (0, 0)
        if not path.startswith("res/sounds/") and not path.endswith(".plist"):
            size = picture_size(data)
            if not size:
                print("split_assets: %s: size not readable, kept in the first package" % path, file=sys.stderr)
                continue
        manifest[path] = [len(data), size[0], size[1]]
    shutil.copytree(tree, first, ignore=lambda d, names: [
        n for n in names if os.path.relpath(os.path.join(d, n), tree).replace(os.sep, "/") in manifest])
    for path in manifest:
        os.makedirs(os.path.dirname(os.path.join(later, path)), exist_ok=True)
        shutil.copy2(os.path.join(tree, path), os.path.join(later, path))
    with open(manifest_path + ".tmp", "w") as f:
        json.dump(manifest, f, separators=(",", ":"))
    os.replace(manifest_path + ".tmp", manifest_path)


if __name__ == "__main__":
    main()
