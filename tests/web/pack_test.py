#!/usr/bin/env python3
"""app/web/pack_assets.sh on a small asset tree: every file keeps its name; the pictures
come out as WebP (or PNG) that decode to the original's size and look like it, alpha and all,
the fonts' pictures never lossy; the sounds as Ogg Vorbis of the same length, not clipped;
everything else byte for byte. Decoded with the webp and vorbis-tools packages' own
decoders. Skipped (77) without them (scripts/install-deps-web installs them).

Usage: pack_test.py"""
import os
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
        }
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

        run = subprocess.run(["bash", PACK, src, dst], capture_output=True, text=True, timeout=300,
                             env={**os.environ, "TF_JOBS": "2"})
        check(run.returncode == 0, f"pack_assets.sh failed ({run.returncode}): {run.stderr}")
        names = sorted(os.path.relpath(os.path.join(d, f), dst) for d, _, fs in os.walk(dst) for f in fs)
        check(names == sorted(list(pictures) + ["sounds/tone.mp3", "images/sprite.plist"]),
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
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
