#!/usr/bin/env bash
# Starts the real window program under a virtual X server, finds its window, closes it with
# Alt+F4 and expects exit code 0. Exits with 77 (skipped) when there is no Xvfb.
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
    if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is not installed: skipped"
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$1"
fi

binary=$2
export QT_QPA_PLATFORM=xcb
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"

"$binary" &
pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --name '^Quillmark 1\.0$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window titled 'Quillmark 1.0' appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+F4

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close on Alt+F4"
    kill "$pid"
    exit 1
fi
wait "$pid"
status=$?
echo "exit code $status"
[ "$status" -eq 0 ]
