#!/usr/bin/env bash
# Runs session_kill_test.py against the real window program in a virtual X server. Exits with
# 77 (skipped) when Xvfb or xdotool is not installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != "--inside" ]; then
    for tool in xvfb-run Xvfb xdotool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is not installed: skipped"
            exit 77
        fi
    done
    # -noreset: by default the server resets whenever its last client leaves and drops a
    # client that connects at that moment (the program while a probe for its window ends).
    exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$0" --inside "$1"
fi

timeout 540 /usr/bin/python3 "$here/session_kill_test.py" "$2"
