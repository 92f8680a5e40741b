#!/bin/sh
# The installed game: cmake --install into a fresh prefix, then check what a desktop sees.
#   install_test.sh run|desktop-entry|metainfo BUILD_DIR ASSET_DIR APP_ID
# Exit 77 (skipped) with a message when the tool a check needs is not installed.
set -eu
mode=$1 build=$2 assets=$3 id=$4
moved="$assets.moved-by-install-test"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A run that was killed half-way left the build's assets moved: put them back first.
if [ -d "$moved" ] && [ ! -e "$assets" ]; then mv "$moved" "$assets"; fi

tmp=$(mktemp -d)
cleanup() {
  if [ -d "$moved" ] && [ ! -e "$assets" ]; then mv "$moved" "$assets"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

case $mode in
run)
  game="$prefix/bin/twelvefists"
  [ -x "$game" ] || fail "no $game"
  [ -f "$prefix/share/twelvefists/res/images/home.jpg" ] || fail "no asset tree in $prefix/share/twelvefists"
  for size in 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
    [ -f "$icon" ] || fail "no icon $icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x$size" ] || fail "$icon is $dims"
  done
  "$game" --version | grep -Eq '^twelvefists [0-9]+\.[0-9]+' || fail "--version: $("$game" --version)"

  # With the build's own tree out of the way the installed game still reaches the fight,
  # from any working folder.
  mv "$assets" "$moved"
  (cd / && timeout 120 "$game" --headless --fight yoran,lumek --seconds 8 --seed 1 \
      --writable-dir "$tmp/w" --trace "$tmp/trace.json") || fail "the installed game failed"
  grep -q '"scene":"HelloWorld"' "$tmp/trace.json" || fail "the installed game never reached the fight"
  if grep -q '"event":"asset-error"' "$tmp/trace.json"; then
    grep '"event":"asset-error"' "$tmp/trace.json" | head -3 >&2
    fail "the installed game misses assets"
  fi

  # No tree anywhere: it says where it looked, and fails.
  mv "$prefix/share/twelvefists" "$tmp/away"
  status=0
  (cd / && timeout 60 "$game" --headless --frames 5 --writable-dir "$tmp/w") 2>"$tmp/err" || status=$?
  [ "$status" -eq 1 ] || fail "with no assets the status is $status, not 1"
  grep -q "no asset tree found" "$tmp/err" || fail "with no assets it says: $(cat "$tmp/err")"
  grep -qF "$prefix/share/twelvefists" "$tmp/err" || fail "it does not say it looked in the prefix: $(cat "$tmp/err")"
  grep -qF "$assets" "$tmp/err" || fail "it does not say it looked in the build tree: $(cat "$tmp/err")"
  ;;
desktop-entry)
  command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate is not installed (desktop-file-utils)"; exit 77; }
  entry="$prefix/share/applications/$id.desktop"
  [ -f "$entry" ] || fail "no $entry"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
  grep -qx 'Categories=Game;ActionGame;' "$entry" || fail "the entry's categories"
  grep -qx "Icon=$id" "$entry" || fail "the entry's icon"
  ;;
metainfo)
  command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli is not installed (appstream)"; exit 77; }
  info="$prefix/share/metainfo/$id.metainfo.xml"
  [ -f "$info" ] || fail "no $info"
  appstreamcli validate --no-net "$info" || fail "appstreamcli refuses $info"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
