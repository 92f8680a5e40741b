#!/usr/bin/env bash
# Copies the asset tree SRC to DST for the page, its pictures and sounds made smaller. The
# file names stay (the game names its files; its decoders tell the formats apart by content):
#   - Every picture becomes WebP, the one format the browser build decodes: a PNG is reduced
#     to a 256-colour palette where that keeps it close to the original (pngquant's quality
#     70 to 100) and stored as lossless WebP of that, even where that is a little larger than
#     the PNG. A picture lossy WebP brings to at most two thirds of that (gradients,
#     photographs, glows) goes lossy instead, at quality 80 with its alpha kept exactly. The
#     fonts' pictures are never lossy. A JPEG becomes lossy WebP at quality 80. A picture
#     embedded in a particle effect (textureImageData) is packed the same way.
#   - WAV sounds become Ogg Vorbis (oggenc at quality 3) where that is smaller. The page plays
#     Ogg Vorbis and WAV only: an MP3 stops the packing.
# Without cwebp the page could not show its pictures: the packing stops, saying so. Without
# pngquant or oggenc (scripts/install-deps-web installs them all) their files go as they are,
# with a line saying so. Usage: pack_assets.sh SRC DST
set -euo pipefail
src=$1 dst=$2

have() { command -v "$1" >/dev/null 2>&1; }
if ! have cwebp; then
  echo "pack_assets: no cwebp (the webp package; scripts/install-deps-web installs it): the page decodes" \
    "WebP pictures only, so its pictures cannot be packed" >&2
  exit 1
fi
for tool in pngquant oggenc; do
  have "$tool" || echo "pack_assets: no $tool (scripts/install-deps-web installs it): some files go as they are" >&2
done
rm -rf "$dst.tmp"
cp -a "$src" "$dst.tmp"
export pack_root=$dst.tmp/  # files are named in messages as they are in SRC

# One picture or sound, packed in place.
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
      local smallest
      cp "$f" "$tmp.orig.png"
      if have pngquant; then
        # Status 98 (would be larger) and 99 (quality not reached) leave the file as it was.
        pngquant --force --skip-if-larger --ext .png --quality 70-100 --speed 3 -- "$f" || [ $? -ge 98 ] || return 1
      fi
      smallest=$(size "$f")
      cwebp -quiet -lossless -z 9 "$f" -o "$tmp.ll.webp" || { rm -f "$tmp.ll.webp" "$tmp.orig.png"; return 1; }
      mv "$tmp.ll.webp" "$f"
      if [ "$(size "$f")" -lt "$smallest" ]; then smallest=$(size "$f"); fi
      case $f in
        */fonts/*) ;;
        *)
          cwebp -quiet -q 80 -m 6 -alpha_q 100 -sharp_yuv "$tmp.orig.png" -o "$tmp.lossy.webp" ||
            rm -f "$tmp.lossy.webp"
          if [ -s "$tmp.lossy.webp" ] && [ $(($(size "$tmp.lossy.webp") * 3)) -le $((smallest * 2)) ]; then
            mv "$tmp.lossy.webp" "$f"
          fi
          rm -f "$tmp.lossy.webp"
          ;;
      esac
      rm -f "$tmp.orig.png"
      ;;
    ffd8ff*)  # JPEG
      cwebp -quiet -q 80 -m 6 -sharp_yuv "$f" -o "$tmp.webp" || { rm -f "$tmp.webp"; return 1; }
      mv "$tmp.webp" "$f"
      ;;
    52494646????????57415645)  # RIFF....WAVE
      if have oggenc; then
        oggenc -Q -q 3 -o "$tmp.ogg" -- "$f" || rm -f "$tmp.ogg"
        keep_if_smaller "$tmp.ogg"
      fi
      ;;
    494433* | fff[2-9a-f]* | ffe[2-9a-f]*)  # MP3: an ID3 tag or a frame's sync bits
      echo "pack_assets: ${f#"$pack_root"} is MP3, which the page cannot play: make it Ogg Vorbis or WAV" >&2
      return 1
      ;;
  esac
}

# A particle effect's embedded picture (base64 of a PNG, gzipped or not): taken out to a file
# (extract), packed by pack_one, and put back as base64 of the WebP (insert).
embedded_picture() {  # embedded_picture PLIST PICTURE extract|insert
  python3 - "$@" <<'PY'
import base64, re, sys, zlib
plist, picture, step = sys.argv[1:]
text = open(plist, encoding="utf-8").read()
m = re.search(r"<key>textureImageData</key>\s*<string>([^<]*)</string>", text)
if step == "extract":
    data = base64.b64decode("".join(m.group(1).split()))
    if data[:2] == b"\x1f\x8b" or data[:1] == b"\x78":
        data = zlib.decompress(data, 47)  # gzip or zlib, told by the header
    open(picture, "wb").write(data)
else:
    packed = base64.b64encode(open(picture, "rb").read()).decode()
    open(plist, "w", encoding="utf-8").write(text[:m.start(1)] + packed + text[m.end(1):])
PY
}
pack_embedded() {
  local plist=$1 picture=$1.embedded status=0
  embedded_picture "$plist" "$picture" extract && pack_one "$picture" &&
    embedded_picture "$plist" "$picture" insert || status=1
  rm -f "$picture"
  return $status
}
export -f pack_one embedded_picture pack_embedded have

find "$dst.tmp" -type f -print0 |
  xargs -0 -P"${TF_JOBS:-8}" -n 4 bash -c 'for f; do pack_one "$f" || { echo "pack_assets: could not pack ${f#"$pack_root"}" >&2; exit 1; }; done' pack
{ grep -rlZ --include='*.plist' '<key>textureImageData</key>' "$dst.tmp" || true; } |
  xargs -0 -r -n 1 bash -c 'pack_embedded "$1" || { echo "pack_assets: could not pack the picture in ${1#"$pack_root"}" >&2; exit 1; }' pack
rm -rf "$dst"
mv "$dst.tmp" "$dst"
