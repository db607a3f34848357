#!/bin/sh
# Japanese typed through a real input method reaches the master file in CP932: the program runs on a
# virtual X server with fcitx5 and its Anthy engine (no server of its own) on a private session bus,
# xdotool types romaji into the breed name of the first row, the input method commits "とり", and the
# file saved through the menu must hold its CP932 bytes in that cell.
#
#   input_method_typing.sh <korvena binary> <finch fixture folder>
#
# Exit 77 (skipped) only when no X server can be started here; anything else missing is a failure.

set -u
BINARY=$1
FIXTURE=$2

for tool in Xvfb xdotool xwininfo fcitx5 fcitx5-remote dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "missing: $tool (scripts/install-deps.sh installs it)"
        exit 1
    fi
done

WORK=$(mktemp -d)
XPID=""
cleanup() {
    if [ -n "$XPID" ]; then
        kill "$XPID" 2>/dev/null
        wait "$XPID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Shell functions for this script and the session below.
cat >"$WORK/functions" <<'EOF'
# Polls a command for up to 60 seconds (a slow machine starts a sanitized build slowly).
wait_for() {
    deadline=$(($(date +%s) + 60))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}
# fcitx5 owns its name on the session bus (asked without starting it through the bus).
fcitx_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q "boolean true"
}
# The input method is on for the focused input context (2: active). When it is not, the focus is
# taken away from the window and given back: a window focused before its input method connection was
# ready gets no input context until its next focus.
im_active_in() {
    [ "$(timeout 5 fcitx5-remote)" = 2 ] && return 0
    timeout 5 xdotool windowfocus "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
    # --sync waits for the focus without a limit of its own.
    timeout 5 xdotool windowfocus --sync "$1"
    return 1
}
# The first row of the master holds the breed name "とり" in CP932.
master_holds_name() {
    LC_ALL=C grep -q "$(printf '^1,\202\306\202\350,BB1-1,')" "$MASTER"
}
EOF
. "$WORK/functions"

# The program runs from a folder of its own, so that the build tree's installation marker does not
# start the first-run setup; the data root is the finch fixture with a small class open.
mkdir -p "$WORK/prog" "$WORK/home/.config/fcitx5" "$WORK/run"
chmod 700 "$WORK/run"
cp "$BINARY" "$WORK/prog/korvena"
cp -r "$FIXTURE" "$WORK/data"
MASTER="$WORK/data/鳥類/フィンチ/十姉妹.csv"

# Anthy is the one input method and is on from the start.
cat >"$WORK/home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
EOF
cat >"$WORK/home/.config/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
EOF

# A free display, told by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XPID=$!
x_answered() {
    test -s "$WORK/display" || ! kill -0 "$XPID"
}
wait_for x_answered
if ! test -s "$WORK/display"; then
    echo "no X server could be started: skipped"
    cat "$WORK/xvfb.log"
    exit 77
fi

export DISPLAY=":$(cat "$WORK/display")"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
export QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
export KORVENA_AUTO_ANSWER=1 ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
unset KORVENA_DATA_ROOT WAYLAND_DISPLAY

export WORK MASTER
dbus-run-session -- sh -c '
    . "$0"
    KPID=""
    fcitx5 >"$WORK/fcitx.log" 2>&1 &
    FPID=$!
    # The input method and the program end with the session: nothing is left running.
    stop() {
        kill $KPID $FPID 2>/dev/null
        wait $KPID $FPID 2>/dev/null
    }
    wait_for fcitx_up || { echo "fcitx5 did not start"; stop; exit 1; }
    "$WORK/prog/korvena" --data-root "$WORK/data" >"$WORK/korvena.out" 2>&1 &
    KPID=$!
    wait_for xdotool search --name "個体マスター\(" || { echo "the main window did not open"; stop; exit 1; }
    W=$(xdotool search --name "個体マスター\(" | head -1)
    wait_for im_active_in "$W" || { echo "the input method is not on in the name cell"; stop; exit 1; }
    xdotool type --delay 100 tori
    xdotool key --delay 100 Return
    xdotool key --delay 200 alt+f s
    wait_for master_holds_name
    status=$?
    stop
    exit $status
' "$WORK/functions"
status=$?

if [ "$status" -ne 0 ] || ! master_holds_name; then
    echo "the master file does not hold the typed name in CP932:"
    head -c 200 "$MASTER" | od -c | head -8
    echo "--- program output"; cat "$WORK/korvena.out"
    echo "--- fcitx5"; tail -20 "$WORK/fcitx.log"
    exit 1
fi
echo "typed through fcitx5/Anthy and saved in CP932"
exit 0
