#!/bin/sh
# Quitting over and over, for figures (CI does not run this).
#
#   tools/quit-soak.sh [build] copies <test> <copies> <rounds>
#       Runs <copies> of one ctest test at once, <rounds> times, each with
#       the test's own command and environment, and counts the copies that
#       died by a signal and those that failed otherwise.
#   tools/quit-soak.sh [build] program <rounds> [seconds]
#       Starts the program (real app module and library, a fresh profile)
#       under Xvfb on the private JACK server, closes its window as a window
#       manager does <seconds> (default 1) after the start or, on a machine
#       too busy to have started the kit load by then, once it has; counts
#       the runs that did not end with exit code 0, and those where the kit
#       was still loading after the close was sent.
set -eu
BUILD=build
case "${1:-}" in copies | program) ;; *) BUILD=$1; shift ;; esac
MODE=${1:?copies or program}
shift
cd "$(dirname "$0")/.."
ROOT=$PWD
. tools/test-env.sh
. "$BUILD/kadenzo-test-env.sh"

WORK=$(mktemp -d)
cleanup() {
    kadenzo_stop_jack
    rm -rf "$WORK"
}

# The command and environment of one ctest test, as lines of a shell script.
test_script() {
    ctest --test-dir "$BUILD" -R "^$1\$" --show-only=json-v1 | python3 -c '
import json, shlex, sys
tests = json.load(sys.stdin)["tests"]
if len(tests) != 1:
    sys.exit("expected one test, found %d" % len(tests))
test = tests[0]
for p in test.get("properties", []):
    if p["name"] == "ENVIRONMENT":
        for pair in p["value"]:
            print("export " + shlex.quote(pair))
    if p["name"] == "WORKING_DIRECTORY":
        print("cd " + shlex.quote(p["value"]))
print("exec " + " ".join(shlex.quote(a) for a in test["command"]))
'
}

copies() {
    test_name=${1:?test}
    count=${2:?copies}
    rounds=${3:?rounds}
    test_script "$test_name" >"$WORK/run.sh"
    if grep -q "JACK_DEFAULT_SERVER=$KADENZO_TEST_JACK_SERVER" "$WORK/run.sh"; then
        kadenzo_start_jack "$KADENZO_TEST_JACK_SERVER"
    fi
    signalled=0
    failed=0
    round=1
    while [ "$round" -le "$rounds" ]; do
        i=1
        pids=""
        while [ "$i" -le "$count" ]; do
            sh "$WORK/run.sh" >"$WORK/out-$round-$i.log" 2>&1 &
            pids="$pids $!"
            i=$((i + 1))
        done
        i=1
        for pid in $pids; do
            status=0
            wait "$pid" || status=$?
            if [ "$status" -gt 128 ]; then
                signalled=$((signalled + 1))
                passed=$(grep -c '^\[  PASSED  \]' "$WORK/out-$round-$i.log" || true)
                echo "round $round copy $i: signal $((status - 128)) (after PASSED: $passed)"
                cp "$WORK/out-$round-$i.log" "${TMPDIR:-/tmp}/quit-soak-$round-$i.log"
            elif [ "$status" -ne 0 ]; then
                failed=$((failed + 1))
                echo "round $round copy $i: exit code $status"
                cp "$WORK/out-$round-$i.log" "${TMPDIR:-/tmp}/quit-soak-$round-$i.log"
            fi
            i=$((i + 1))
        done
        round=$((round + 1))
    done
    echo "$test_name: $((count * rounds)) runs, $signalled killed by a signal, $failed failed otherwise"
}

program() {
    rounds=${1:?rounds}
    seconds=${2:-1}
    cc -O1 -o "$WORK/close_window" tools/close_window.c -lX11
    kadenzo_start_jack "$KADENZO_TEST_JACK_SERVER"
    export ALSA_CONFIG_PATH="$KADENZO_TEST_ALSA_CONFIG"
    export KADENZO_API_BASE_URL=http://127.0.0.1:9 KADENZO_STAGING_API_BASE_URL=http://127.0.0.1:9
    export KADENZO_DOWNLOAD_BASE_URL=http://127.0.0.1:9
    failed=0
    loading=0
    round=1
    while [ "$round" -le "$rounds" ]; do
        profile="$WORK/profile-$round"
        mkdir -p "$profile/data" "$profile/config" "$profile/runtime"
        chmod 700 "$profile/runtime"
        XDG_DATA_HOME="$profile/data" XDG_CONFIG_HOME="$profile/config" XDG_RUNTIME_DIR="$profile/runtime" \
            "$BUILD/bin/Kadenzo" >"$WORK/program-$round.log" 2>&1 &
        pid=$!
        sleep "$seconds"
        # A loaded machine may take longer to start: wait for the kit load
        # (the library's "sampleLoader" thread), at most 60 s.
        polls=0
        while ! grep -qx sampleLoader /proc/"$pid"/task/*/comm 2>/dev/null && [ "$polls" -lt 3000 ]; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.02
            polls=$((polls + 1))
        done
        # As a window manager does, once the window is shown.
        while ! "$WORK/close_window" Kadenzo; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if grep -qx sampleLoader /proc/"$pid"/task/*/comm 2>/dev/null; then
            loading=$((loading + 1))
        fi
        waited=0
        while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "run $round: still running 60 s after the close"
            kill -9 "$pid"
        fi
        status=0
        wait "$pid" || status=$?
        if [ "$status" -ne 0 ]; then
            failed=$((failed + 1))
            echo "run $round: exit status $status"
            cp "$WORK/program-$round.log" "${TMPDIR:-/tmp}/quit-soak-program-$round.log"
        fi
        round=$((round + 1))
    done
    echo "Kadenzo closed after ${seconds} s: $rounds runs, $failed not ending with exit code 0," \
        "$loading closed while the kit was loading"
}

case "$MODE" in
copies)
    trap cleanup EXIT INT TERM
    copies "$@"
    ;;
program)
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD" program "$@"
    fi
    trap cleanup EXIT INT TERM
    program "$@"
    ;;
*)
    echo "unknown mode $MODE (copies or program)" >&2
    exit 1
    ;;
esac
