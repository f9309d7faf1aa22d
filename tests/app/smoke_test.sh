#!/usr/bin/env bash
# Starts the real window program under a virtual X server, finds its window, closes it with
# Alt+F4 and expects exit code 0. Exits with 77 (skipped) when there is no Xvfb.
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
    if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is not installed: skipped"
        exit 77
    fi
    # -noreset: by default the server resets whenever its last client leaves and drops a
    # client that connects at that moment (the program while a probe for its window ends).
    exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$0" --inside "$1"
fi

binary=$(realpath "$2")
export QT_QPA_PLATFORM=xcb
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
# What the window remembers stays in the test's folder, and a session another run left
# behind asks no question here.
export XDG_CONFIG_HOME="$workdir/config"
export XDG_STATE_HOME="$workdir/state"

"$binary" &
pid=$!

window=
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
    # Only a mapped window can take the focus; a slow start (sanitizers, a busy machine) maps late.
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quillmark 1\.0$' 2>/dev/null |
        head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the program ended with exit code $? before its window appeared"
        exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window titled 'Quillmark 1.0' appeared within 30 s"
    kill "$pid" 2>/dev/null
    exit 1
fi

# The first key press can come before the window is ready for input: press again if need be.
for _ in $(seq 10); do
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers alt+F4 2>/dev/null
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.1
    done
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
