#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the installed pieces find each
# other the way a desktop looks them up: desktop entry -> program and theme icon,
# metainfo -> desktop entry.
# Usage: check_install.sh BUILD_DIR WINDOW_BUILT CLI_BUILT (the last two 1 or 0)
set -euo pipefail
build_dir=$1
window_built=$2
cli_built=$3

fail() {
    echo "check_install: $*" >&2
    exit 1
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
share=$prefix/share
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

app_id=org.quillmark.Quillmark
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
for file in "$desktop" "$metainfo" "$share/man/man1/quillmark-cli.1.gz" \
    "$share/man/ru/man1/quillmark-cli.1.gz" "$share/doc/quillmark/ru/guide.html" \
    "$share/doc/quillmark/screenshot-analysis.png" \
    "$share/quillmark/examples/garden.txt" "$share/quillmark/examples/beekeeping.html" \
    "$share/quillmark/examples/keywords.txt"; do
    [ -f "$file" ] || fail "not installed: ${file#"$root"/}"
done

icon=$(sed -n 's/^Icon=//p' "$desktop")
png=$share/icons/hicolor/32x32/apps/$icon.png
svg=$share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$png" ] || fail "the desktop entry's icon '$icon' has no 32x32 PNG in the hicolor theme"
[ -f "$svg" ] || fail "the desktop entry's icon '$icon' has no scalable SVG in the hicolor theme"
# Width and height are the two big-endian 32-bit numbers at byte 16 of a PNG (IHDR).
png_size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //; s/ $//')
[ "$png_size" = "0 0 0 32 0 0 0 32" ] || fail "$icon.png is not 32x32 (IHDR size bytes: $png_size)"

program=$(sed -n 's/^Exec=//p' "$desktop" | cut -d' ' -f1)
if [ "$window_built" = 1 ]; then
    [ -x "$prefix/bin/$program" ] || fail "the desktop entry starts '$program', which is not installed"
fi
if [ "$cli_built" = 1 ]; then
    [ -x "$prefix/bin/quillmark-cli" ] || fail "quillmark-cli is not installed"
fi

for page in man1 ru/man1; do
    gzip -t "$share/man/$page/quillmark-cli.1.gz" || fail "the $page manual page is no valid gzip file"
done

copyright=$share/doc/quillmark/copyright
[ -f "$copyright" ] || fail "not installed: ${copyright#"$root"/}"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"

# The guide's pictures are one folder above it, as in the source tree.
guide=$share/doc/quillmark/ru/guide.html
grep -q '<meta charset="utf-8">' "$guide" || fail "the guide does not declare its encoding"
for picture in $(grep -o 'src="[^"]*"' "$guide" | sed 's/^src="//; s/"$//'); do
    [ -f "$(dirname "$guide")/$picture" ] || fail "the guide shows $picture, which is not installed"
done

# Checks the metainfo again in place: its launchable must name an installed desktop entry.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
echo "check_install: the installed tree is consistent"
