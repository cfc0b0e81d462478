#!/bin/sh
# Runs every test of the tree once, in parallel, against real peers: a paced
# JACK sink of its own, a PipeWire graph of its own and, for the credential
# store, a Secret Service in a private D-Bus session. Fails when a peer cannot
# be started. The tests of the running program put their windows on a
# private Xvfb of the run's own (KADENZO_TEST_DISPLAY). Everything runs in a
# home of the run's own (HOME and the XDG folders), removed at the end: the
# user's home, keyrings and settings are never read or written.
#
#   tools/run-tests.sh [build folder] [ctest arguments...]
set -eu
BUILD=${1:-build}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
. tools/test-env.sh

if [ -z "${KADENZO_IN_DBUS:-}" ]; then
    if ! command -v dbus-run-session >/dev/null 2>&1; then
        echo "dbus-run-session is missing (tools/install-deps.sh installs it)." >&2
        exit 1
    fi
    kadenzo_make_private_home
    trap kadenzo_remove_private_home EXIT
    trap 'exit 130' INT TERM
    export KADENZO_IN_DBUS=1
    status=0
    dbus-run-session -- "$0" "$BUILD" "$@" || status=$?
    exit $status
fi

if [ ! -f "$BUILD/kadenzo-test-env.sh" ]; then
    echo "$BUILD is not configured; run cmake first (make test does)." >&2
    exit 1
fi
. "$BUILD/kadenzo-test-env.sh"
kadenzo_stop_peers() {
    kadenzo_stop_keyring
    kadenzo_stop_jack
    kadenzo_stop_pipewire
    kadenzo_stop_xvfb
}
trap kadenzo_stop_peers EXIT INT TERM
kadenzo_start_keyring
kadenzo_start_jack "$KADENZO_TEST_JACK_SERVER"
kadenzo_start_pipewire "$KADENZO_TEST_PIPEWIRE_DIR"
kadenzo_start_xvfb

export QT_QPA_PLATFORM=offscreen
# Two tests more than cores: most tests spend much of their time waiting (on
# the audio server, the display, the network and their clocks), and the
# header check holds a slot for most of the run at the lowest priority. With
# one test per core, two cores stood idle over a third of the run (1.24 of 2
# cores busy); with two more, 1.72 of 2 were busy and the run took less
# time. Every test has a time-out of its own (120 s unless its registration
# says why it needs more).
ctest --test-dir "$BUILD" --output-on-failure -j "$(($(nproc) + 2))" "$@"
