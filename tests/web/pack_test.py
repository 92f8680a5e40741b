#!/usr/bin/env python3
"""app/web/pack_assets.sh on a small asset tree: every file keeps its name; every picture
comes out as WebP (the one format the browser build decodes), a PNG even where WebP is a
little larger, a JPEG, and the picture embedded in a particle effect; they decode to the
original's size and look like it, alpha and all, the fonts' pictures never lossy; the sounds
as Ogg Vorbis of the same length, not clipped; everything else byte for byte. An MP3 (the page
has no MP3 decoder) and a machine without cwebp stop the packing with a message. Decoded with
the webp and vorbis-tools packages' own decoders. Skipped (77) without them
(scripts/install-deps-web installs them).

Usage: pack_test.py"""
import base64
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

PACK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "web", "pack_assets.sh")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAILED: {message}")


def png(w, h, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# A 16 x 16 baseline JPEG (a colour ramp), as libjpeg writes it.
JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMU"
    "FRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU"
    "FBQUFBQUFBT/wAARCAAQABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF"
    "BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW"
    "V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi"
    "4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC"
    "AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm"
    "Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq"
    "8vP09fb3+Pn6/9oADAMBAAIRAxEAPwCzpPiv7vz/AK12mk+K+nz/AK18z6T4r6fP+tdnpPiv7vz/AK18djMn30PlOGsh+HQ//9k=")

# A particle effect with its picture embedded, as the game's effects carry it (base64 of a
# gzipped PNG); PICTURE is replaced.
EFFECT = """<plist><dict>
  <key>maxParticles</key><real>40</real>
  <key>textureFileName</key><string>spark.png</string>
  <key>textureImageData</key>
  <string>PICTURE</string>
</dict></plist>
"""


def embedded(path):
    with open(path) as f:
        text = f.read()
    return text, base64.b64decode(re.search(r"<key>textureImageData</key>\s*<string>([^<]*)<", text).group(1))


def read_pam(path):
    """Width, height and RGBA bytes of a PAM file (dwebp -pam)."""
    with open(path, "rb") as f:
        data = f.read()
    head, _, pixels = data.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in head.splitlines()[1:] if b" " in line)
    return int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), pixels


def rgba(path, tmp):
    """Width, height and RGBA bytes of a WebP picture, decoded by dwebp."""
    out = os.path.join(tmp, "decoded.pam")
    subprocess.run(["dwebp", "-quiet", "-pam", path, "-o", out], check=True)
    return read_pam(out)


def samples(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        return w.getframerate(), w.getnchannels(), struct.unpack(f"<{len(frames) // 2}h", frames)


def refusals(root):
    """What the page could not use stops the packing, naming it: an MP3 (no MP3 decoder in the
    page), and any picture at all on a machine without cwebp (the page decodes WebP only)."""
    cases = [  # what the tree holds, the programs found, what the message must say
        ({"sounds/hit.mp3": b"ID3\x03\x00\x00\x00\x00\x00\x00" + b"\xff\xfb\x90\x00" * 64}, None, "sounds/hit.mp3 is MP3"),
        ({"images/a.png": png(4, 4, lambda x, y: (x * 60, y * 60, 0, 255))}, "", "no cwebp"),
    ]
    for files, path, said in cases:
        src, dst = os.path.join(root, "refused"), os.path.join(root, "refused-out")
        shutil.rmtree(src, ignore_errors=True)
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, name)), exist_ok=True)
            with open(os.path.join(src, name), "wb") as f:
                f.write(data)
        env = {**os.environ, "TF_JOBS": "2"}
        if path is not None:
            env["PATH"] = os.path.join(root, "no-programs")  # not even cwebp
        run = subprocess.run([shutil.which("bash"), PACK, src, dst], capture_output=True, text=True, timeout=60, env=env)
        print(f"  {list(files)}: status {run.returncode}, {run.stderr.strip().splitlines()[:1]}")
        check(run.returncode != 0 and said in run.stderr, f"{list(files)}: status {run.returncode}: {run.stderr}")
        check(not os.path.exists(dst), f"{list(files)}: a packed tree was left")


def main():
    for tool in ("pngquant", "cwebp", "dwebp", "oggenc", "oggdec"):
        if not shutil.which(tool):
            print(f"pack_test: skipped: no {tool} (scripts/install-deps-web installs it)")
            return 77
    with tempfile.TemporaryDirectory(prefix="tf-pack-") as root:
        src, dst = os.path.join(root, "assets"), os.path.join(root, "packed")
        os.makedirs(os.path.join(src, "images"))
        os.makedirs(os.path.join(src, "fonts"))
        os.makedirs(os.path.join(src, "sounds"))
        pictures = {
            # a sprite: flat colours, black outlines, transparent around
            "images/sprite.png": (96, 64, lambda x, y: (0, 0, 0, 0) if (x - 48) ** 2 + (y - 32) ** 2 > 900 else
                                  (0, 0, 0, 255) if (x - 48) ** 2 + (y - 32) ** 2 > 780 else
                                  (220, 30, 40, 255) if y < 32 else (250, 250, 250, 255)),
            # a glow: colour and alpha in smooth gradients
            "images/glow.png": (128, 128, lambda x, y: (255, 200 - x, 64 + y // 2,
                                                        max(0, 255 - 2 * int(((x - 64) ** 2 + (y - 64) ** 2) ** 0.5)))),
            # a bitmap font's page: white glyphs on nothing
            "fonts/digits.png": (64, 16, lambda x, y: (255, 255, 255, 255 if (x // 3 + y // 4) % 3 == 0 else 0)),
            # noise, where lossless WebP is a little larger than the PNG: WebP all the same
            "fonts/dense.png": (32, 32, lambda x, y: tuple((x * 7919 + y * 104729 + c * 31337) ** 3 % 251
                                                          for c in range(4))),
        }
        larger_allowed = {"fonts/dense.png"}
        originals = {}
        for name, (w, h, f) in pictures.items():
            with open(os.path.join(src, name), "wb") as out:
                out.write(png(w, h, f))
            originals[name] = (w, h, b"".join(bytes(f(x, y)) for y in range(h) for x in range(w)))
        # A second of a tone with a fade, mono 22050 Hz as the game's own sounds, under an MP3
        # name as some of them are.
        rate = 22050
        tone = [int(20000 * (1 - i / rate) * (((i * 440 // rate) % 2) * 2 - 1) * 0.8) for i in range(rate)]
        with wave.open(os.path.join(src, "sounds/tone.mp3"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(struct.pack(f"<{len(tone)}h", *tone))
        with open(os.path.join(src, "images/sprite.plist"), "w") as f:
            f.write("<plist><dict><key>textureFileName</key><string>sprite.png</string></dict></plist>\n")
        with open(os.path.join(src, "images/photo.jpg"), "wb") as f:
            f.write(JPEG)
        os.makedirs(os.path.join(src, "particles"))
        spark = png(16, 16, lambda x, y: (255, 220, 120, max(0, 255 - 32 * max(abs(x - 8), abs(y - 8)))))
        with open(os.path.join(src, "particles/spark.plist"), "w") as f:
            f.write(EFFECT.replace("PICTURE", base64.b64encode(gzip.compress(spark)).decode()))

        run = subprocess.run(["bash", PACK, src, dst], capture_output=True, text=True, timeout=300,
                             env={**os.environ, "TF_JOBS": "2"})
        check(run.returncode == 0, f"pack_assets.sh failed ({run.returncode}): {run.stderr}")
        names = sorted(os.path.relpath(os.path.join(d, f), dst) for d, _, fs in os.walk(dst) for f in fs)
        check(names == sorted(list(pictures) + ["sounds/tone.mp3", "images/sprite.plist", "images/photo.jpg",
                                                "particles/spark.plist"]),
              f"the packed tree's files: {names}")
        with open(os.path.join(dst, "images/sprite.plist")) as f:
            check("sprite.png" in f.read(), "the sheet's plist changed")

        for name, (w, h, before) in originals.items():
            path = os.path.join(dst, name)
            with open(path, "rb") as f:
                data = f.read()
            check(data[:4] == b"RIFF" and data[8:12] == b"WEBP", f"{name}: not WebP ({data[:16]!r})")
            if data[:4] != b"RIFF":
                continue
            if name in larger_allowed:
                print(f"  {name}: {os.path.getsize(os.path.join(src, name))} bytes as PNG, {len(data)} as WebP")
            else:
                check(len(data) < os.path.getsize(os.path.join(src, name)), f"{name}: not smaller")
            lossless = data[12:16] == b"VP8L"
            if name.startswith("fonts/"):
                check(lossless, f"{name}: a font's picture went lossy")
            decoded = rgba(path, root)
            check(decoded[:2] == (w, h), f"{name}: decodes to {decoded[:2]}, not {w} x {h}")
            after = decoded[2]
            # Alpha: exact when lossy (the encoder keeps it losslessly); within the palette's
            # steps otherwise. Colour: close where anything shows.
            alpha = max(abs(after[i] - before[i]) for i in range(3, len(before), 4))
            check(alpha <= (24 if lossless else 0), f"{name}: alpha off by up to {alpha}")
            seen = [i for i in range(0, len(before), 4) if before[i + 3] >= 128]
            colour = sum(abs(after[i + c] - before[i + c]) for i in seen for c in range(3)) / (3 * len(seen))
            check(colour < 6, f"{name}: colours off by {colour:.1f} on average")
            print(f"  {name}: {'lossless' if lossless else 'lossy'} WebP, {len(data)} bytes, "
                  f"alpha within {alpha}, colour within {colour:.1f} on average")

        # The JPEG and the embedded picture: WebP of their size; the effect's other keys as they were.
        photo = os.path.join(dst, "images/photo.jpg")
        with open(photo, "rb") as f:
            check(f.read(12)[8:] == b"WEBP", "images/photo.jpg is not WebP")
        check(rgba(photo, root)[:2] == (16, 16), "images/photo.jpg does not decode to 16 x 16")
        text, picture = embedded(os.path.join(dst, "particles/spark.plist"))
        check(picture[:4] == b"RIFF" and picture[8:12] == b"WEBP", f"the effect's picture is not WebP ({picture[:12]!r})")
        with open(os.path.join(root, "spark.webp"), "wb") as f:
            f.write(picture)
        check(rgba(os.path.join(root, "spark.webp"), root)[:2] == (16, 16), "the effect's picture is not 16 x 16")
        check(re.sub(r"<string>[^<]{40,}</string>", "", text) == re.sub(r"<string>PICTURE</string>", "", EFFECT),
              f"the effect's other keys changed: {text[:200]}")

        sound = os.path.join(dst, "sounds/tone.mp3")
        with open(sound, "rb") as f:
            check(f.read(4) == b"OggS", "sounds/tone.mp3 is not Ogg")
        check(os.path.getsize(sound) < os.path.getsize(os.path.join(src, "sounds/tone.mp3")) / 4,
              f"the sound is {os.path.getsize(sound)} bytes")
        decoded = os.path.join(root, "tone.wav")
        subprocess.run(["oggdec", "-Q", "-o", decoded, sound], check=True)
        r, channels, out = samples(decoded)
        check((r, channels) == (rate, 1), f"the sound is {channels} channels at {r} Hz")
        check(abs(len(out) - len(tone)) <= rate // 100, f"the sound lasts {len(out) / r:.3f} s, not 1 s")
        peak = max(abs(v) for v in out)
        check(peak < 32767, f"the sound clips (peak {peak})")
        print(f"  sounds/tone.mp3: Ogg Vorbis, {os.path.getsize(sound)} bytes, {len(out) / r:.3f} s, peak {peak}")
        refusals(root)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
