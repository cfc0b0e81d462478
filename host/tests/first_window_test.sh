#!/bin/sh
# The program as a new user meets it: the built program itself, started on
# a fresh profile (a home and XDG folders of the test's own) on the runner's
# X server. Passes once the window shows the first page of the first-run
# guide and the program is still running; saves a picture of the screen as
# first_window.png and closes the program.
#
#   first_window_test.sh <program> <screenshot folder>
#
# Needs the runner's X server (KADENZO_TEST_DISPLAY, tools/run-tests.sh).
# The program plays into no audio output (the test's ALSA configuration has
# no devices and no JACK server is named), and its backend address is the
# runner's closed port: a new user without a network still gets the guide.
set -eu
PROGRAM=$1
SHOTS=$2
# What the first page of the guide is, as the app's navigation trace names it.
FIRST_PAGE="kadenzo::IntroScreen"
DEADLINE=90

if [ -z "${KADENZO_TEST_DISPLAY:-}" ]; then
    echo "No X server: run this under tools/run-tests.sh, which starts one (KADENZO_TEST_DISPLAY)." >&2
    exit 1
fi
if [ ! -x "$PROGRAM" ]; then
    echo "The program has not been built: $PROGRAM" >&2
    exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-first-window.XXXXXX")
PID=
finish() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill -TERM "$PID" 2>/dev/null || true
        wait "$PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 130' INT TERM

export HOME="$WORK/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p -m 700 "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
export DISPLAY="$KADENZO_TEST_DISPLAY"
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="kadenzo.navigation.debug=true"
LOG="$WORK/program.log"

"$PROGRAM" >"$LOG" 2>&1 &
PID=$!

# Waits until the log names the guide's first page, or the program ends, or
# the deadline passes.
start=$(date +%s)
while ! grep -q "page shown: $FIRST_PAGE" "$LOG"; do
    if ! kill -0 "$PID" 2>/dev/null; then
        status=0
        wait "$PID" || status=$?
        PID=
        echo "The program ended (exit status $status) before the guide showed. Its output:" >&2
        cat "$LOG" >&2
        exit 1
    fi
    if [ $(($(date +%s) - start)) -ge $DEADLINE ]; then
        echo "The guide's first page did not show within $DEADLINE s. The program's output:" >&2
        cat "$LOG" >&2
        exit 1
    fi
    sleep 0.1
done
echo "The guide's first page showed after about $(($(date +%s) - start)) s."

# A picture of the screen once the page is drawn: the page fades in, so the
# picture is taken again until two in a row are the same or the deadline
# passes, and it must not be one colour (a PNG of one colour over the whole
# screen is a few kilobytes).
mkdir -p "$SHOTS"
SHOT="$SHOTS/first_window.png"
grab() {
    ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$1" </dev/null
}
grab "$WORK/a.png"
while :; do
    grab "$WORK/b.png"
    if cmp -s "$WORK/a.png" "$WORK/b.png"; then
        break
    fi
    mv "$WORK/b.png" "$WORK/a.png"
    if [ $(($(date +%s) - start)) -ge $DEADLINE ]; then
        echo "The screen did not settle within $DEADLINE s; keeping the last picture." >&2
        break
    fi
done
cp "$WORK/a.png" "$SHOT"
size=$(wc -c <"$SHOT")
if [ "$size" -lt 30000 ]; then
    echo "The screen is blank ($size bytes of PNG): see $SHOT. The program's output:" >&2
    cat "$LOG" >&2
    exit 1
fi

if ! kill -0 "$PID" 2>/dev/null; then
    echo "The program ended after showing the guide. Its output:" >&2
    cat "$LOG" >&2
    exit 1
fi
echo "The window shows the guide: $SHOT"
