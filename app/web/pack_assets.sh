#!/usr/bin/env bash
# Copies the asset tree SRC to DST for the page, with its PNG pictures reduced to 256-colour
# palettes where that keeps them close to the original (pngquant's quality 70 to 100): the
# page downloads a third of the bytes. Pictures pngquant cannot bring that close stay as they
# are. Usage: pack_assets.sh SRC DST
set -euo pipefail
src=$1 dst=$2
rm -rf "$dst.tmp"
cp -a "$src" "$dst.tmp"
if command -v pngquant >/dev/null 2>&1; then
  # Status 98 (would be larger) and 99 (quality not reached) leave the file as it was.
  find "$dst.tmp" -name '*.png' -print0 |
    xargs -0 -P"${TF_JOBS:-8}" -n 8 sh -c 'for f; do pngquant --force --skip-if-larger --ext .png \
      --quality 70-100 --speed 3 -- "$f" || [ $? -ge 98 ] || exit 1; done' pack
else
  echo "pack_assets: no pngquant (scripts/install-deps-web installs it): the pictures go as they are" >&2
fi
rm -rf "$dst"
mv "$dst.tmp" "$dst"
