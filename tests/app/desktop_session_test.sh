#!/usr/bin/env bash
# Runs desktop_session_test.py against the real window program in a desktop session: a virtual
# X server, the openbox window manager, a session bus with the accessibility bus, and a stand-in
# for xdg-open that notes what the program asks to open. Exits with 77 (skipped) when a part of
# that session is not installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != "--inside" ]; then
    for tool in xvfb-run Xvfb openbox dbus-run-session xdotool xprop \
        /usr/libexec/at-spi-bus-launcher; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is not installed: skipped"
            exit 77
        fi
    done
    if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "python3-pyatspi is not installed: skipped"
        exit 77
    fi
    # xvfb-run -a can pick the display of an X server that another test starts at the same
    # moment; the session notes when it got a display of its own, and is tried again if not.
    started=$(mktemp)
    trap 'rm -f "$started"' EXIT
    for _ in 1 2 3; do
        rm -f "$started"
        # -noreset: by default the server resets whenever its last client leaves and drops a
        # client that connects at that moment (the window manager after a probe, say).
        SESSION_STARTED="$started" xvfb-run -a -s "-noreset -screen 0 1024x768x24" \
            dbus-run-session -- "$0" --inside "$1"
        status=$?
        [ -e "$started" ] && exit "$status"
        echo "no usable X display: trying again"
        sleep 1
    done
    exit 1
fi

# The display must be ours before anything runs on it.
xdotool getdisplaygeometry >/dev/null 2>&1 || exit 1
: >"$SESSION_STARTED"

binary=$(realpath "$2")
workdir=$(mktemp -d)
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT

# What the program hands to the desktop to open goes to a log instead of a browser.
mkdir "$workdir/bin"
cat >"$workdir/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$workdir/opened.log"
EOF
chmod +x "$workdir/bin/xdg-open"
export PATH="$workdir/bin:$PATH"

# The program's own folders (the save dialog's documents folder among them) stay in the test's.
export HOME="$workdir/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
# Qt asks the session bus for the accessibility bus; start it rather than wait for activation.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &

# The window manager is up once the window it names in _NET_SUPPORTING_WM_CHECK on the root
# window exists and names itself, and it offers _NET_ACTIVE_WINDOW; the test activates windows
# through it. A manager that could not connect or died is started again.
wm_check() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] &&
        xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $check\$" &&
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'
}
for attempt in 1 2 3; do
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
    wm=$!
    deadline=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$deadline" ]; do
        wm_check && break 2
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$wm" 2>/dev/null; then
        echo "openbox (attempt $attempt) runs but has not announced itself within 20 s"
        kill "$wm" 2>/dev/null
    else
        echo "openbox (attempt $attempt) ended before it announced itself:"
    fi
    wait "$wm" 2>/dev/null
    wm=
    sed 's/^/  openbox: /' "$workdir/openbox.log"
done
if [ -z "$wm" ]; then
    echo "FAILED: no window manager on $DISPLAY"
    exit 1
fi
export DESKTOP_SESSION_WM_PID=$wm

mkdir "$workdir/run"
timeout 240 /usr/bin/python3 "$here/desktop_session_test.py" "$binary" "$workdir/run" \
    "$workdir/opened.log"
