#!/usr/bin/env bash
# Copies the asset tree SRC to DST for the page, its pictures and sounds made smaller. The
# file names stay (the game names its files; its decoders tell the formats apart by content):
#   - PNG pictures are reduced to 256-colour palettes where that keeps them close to the
#     original (pngquant's quality 70 to 100), then stored as lossless WebP of that when it is
#     smaller: the pixels the page showed before, in fewer bytes. A picture lossy WebP brings
#     to at most two thirds of that (gradients, photographs, glows) goes lossy instead, at
#     quality 80 with its alpha kept exactly. The fonts' pictures are never lossy.
#   - JPEG pictures become lossy WebP at quality 80 where that is smaller.
#   - WAV sounds become Ogg Vorbis (oggenc at quality 3) where that is smaller.
# A tool that is missing (scripts/install-deps-web installs them all) leaves its kind of file
# as it is, saying so. Usage: pack_assets.sh SRC DST
set -euo pipefail
src=$1 dst=$2
rm -rf "$dst.tmp"
cp -a "$src" "$dst.tmp"

have() { command -v "$1" >/dev/null 2>&1; }
for tool in pngquant cwebp oggenc; do
  have "$tool" || echo "pack_assets: no $tool (scripts/install-deps-web installs it): some files go as they are" >&2
done

# One file, packed in place: the smallest of what the tools make of it.
pack_one() {
  local f=$1 magic tmp
  magic=$(head -c 12 "$f" | od -An -tx1 | tr -d ' \n')
  tmp=$f.pack
  size() { stat -c %s "$1"; }
  keep_if_smaller() {  # keep_if_smaller CANDIDATE: replaces the file when smaller
    if [ -s "$1" ] && [ "$(size "$1")" -lt "$(size "$f")" ]; then mv "$1" "$f"; else rm -f "$1"; fi
  }
  case $magic in
    89504e470d0a1a0a*)  # PNG
      cp "$f" "$tmp.orig.png"
      if have pngquant; then
        # Status 98 (would be larger) and 99 (quality not reached) leave the file as it was.
        pngquant --force --skip-if-larger --ext .png --quality 70-100 --speed 3 -- "$f" || [ $? -ge 98 ] || return 1
      fi
      if have cwebp; then
        cwebp -quiet -lossless -z 9 "$f" -o "$tmp.ll.webp" || rm -f "$tmp.ll.webp"
        keep_if_smaller "$tmp.ll.webp"
        case $f in
          */fonts/*) ;;
          *)
            cwebp -quiet -q 80 -m 6 -alpha_q 100 -sharp_yuv "$tmp.orig.png" -o "$tmp.lossy.webp" ||
              rm -f "$tmp.lossy.webp"
            if [ -s "$tmp.lossy.webp" ] && [ $(($(size "$tmp.lossy.webp") * 3)) -le $(($(size "$f") * 2)) ]; then
              mv "$tmp.lossy.webp" "$f"
            fi
            rm -f "$tmp.lossy.webp"
            ;;
        esac
      fi
      rm -f "$tmp.orig.png"
      ;;
    ffd8ff*)  # JPEG
      if have cwebp; then
        cwebp -quiet -q 80 -m 6 -sharp_yuv "$f" -o "$tmp.webp" || rm -f "$tmp.webp"
        keep_if_smaller "$tmp.webp"
      fi
      ;;
    52494646????????57415645)  # RIFF....WAVE
      if have oggenc; then
        oggenc -Q -q 3 -o "$tmp.ogg" -- "$f" || rm -f "$tmp.ogg"
        keep_if_smaller "$tmp.ogg"
      fi
      ;;
  esac
}
export -f pack_one have

find "$dst.tmp" -type f -print0 |
  xargs -0 -P"${TF_JOBS:-8}" -n 4 bash -c 'for f; do pack_one "$f" || { echo "pack_assets: could not pack $f" >&2; exit 1; }; done' pack
rm -rf "$dst"
mv "$dst.tmp" "$dst"
