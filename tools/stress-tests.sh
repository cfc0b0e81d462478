#!/bin/sh
# Runs the tests (all of them, or the ctest selection given) several rounds
# in a row while busy processes keep every core loaded, and prints per test
# how often it failed and how often it crashed (a signal, an abort, a
# time-out). For finding what only breaks on a busy machine; CI does not
# run it.
#
#   tools/stress-tests.sh [-n rounds] [-m busy processes] [-b build folder]
#                         [-o log folder] [--] [ctest arguments...]
#
# Defaults: 10 rounds, two busy processes per core, build/, a fresh folder
# under ${TMPDIR:-/tmp}. Each round is one tools/run-tests.sh run (its own
# JACK server and D-Bus session); its whole output is kept as round-<i>.log.
# Exits non-zero when any round had a failure.
#
# Example: tools/stress-tests.sh -n 20 -m 20 -R 'end_to_end|onboarding_guide'
set -eu
ROUNDS=10
BUSY=$(($(nproc) * 2))
BUILD=build
LOGS=
while [ $# -gt 0 ]; do
    case $1 in
    -n) ROUNDS=$2 ;;
    -m) BUSY=$2 ;;
    -b) BUILD=$2 ;;
    -o) LOGS=$2 ;;
    --)
        shift
        break
        ;;
    *) break ;; # the ctest arguments
    esac
    shift 2
done
cd "$(dirname "$0")/.."
if [ -z "$LOGS" ]; then
    LOGS=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-stress.XXXXXX")
fi
mkdir -p "$LOGS"

# The load: plain shell loops, one process each, stopped by their ids.
busy_pids=
stop_busy() {
    for pid in $busy_pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $busy_pids; do
        wait "$pid" 2>/dev/null || true
    done
    busy_pids=
}
trap stop_busy EXIT
trap 'stop_busy; exit 130' INT TERM
i=0
while [ $i -lt "$BUSY" ]; do
    sh -c 'while :; do :; done' &
    busy_pids="$busy_pids $!"
    i=$((i + 1))
done

# ctest's closing list names every test that did not pass, with why:
#   "  12 - app_shell_tests (Failed)", "(SEGFAULT)", "(Subprocess aborted)",
#   "(Timeout)", "(Child aborted)", "(ILLEGAL)", "(OTHER_FAULT)", ...
# One line per round and test goes to results.txt: "<round> <test> <kind>".
: >"$LOGS/results.txt"
round=1
while [ "$round" -le "$ROUNDS" ]; do
    log="$LOGS/round-$round.log"
    start=$(date +%s)
    tools/run-tests.sh "$BUILD" "$@" >"$log" 2>&1 || true
    load=$(cut -d' ' -f1 /proc/loadavg)
    sed -n '/The following tests FAILED:/,$p' "$log" |
        sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(.*\))[[:space:]]*$/\1 \2/p' |
        while read -r test kind; do
            case $kind in
            Failed) kind=failure ;;
            *) kind="crash:$(printf '%s' "$kind" | tr ' ' '_')" ;;
            esac
            echo "$round $test $kind" >>"$LOGS/results.txt"
        done
    # The GoogleTest cases that failed in this round, for the summary.
    grep -h '^\[  FAILED  \] [^ ]*\.[^ ]* (' "$log" | sed "s/^\[  FAILED  \] \([^ ]*\) .*/$round \1 case/" \
        >>"$LOGS/results.txt" || true
    if ! grep -q 'tests passed' "$log"; then
        echo "round $round: ctest did not run; see $log" >&2
        exit 1
    fi
    summary=$(grep 'tests passed' "$log" | tail -n 1)
    echo "round $round/$ROUNDS: $summary (load $load, $(($(date +%s) - start)) s)"
    round=$((round + 1))
done
stop_busy

echo
echo "$ROUNDS rounds, $BUSY busy processes on $(nproc) cores; logs in $LOGS"
if ! grep -qv ' case$' "$LOGS/results.txt"; then
    echo "no failures, no crashes"
    exit 0
fi
echo "ctest tests (rounds failed / crashed, and how):"
grep -v ' case$' "$LOGS/results.txt" | awk '
    { test = $2; if ($3 == "failure") failed[test]++; else { crashed[test]++; kinds[test] = kinds[test] " " $3 } seen[test] = 1 }
    END { for (t in seen) printf "  %-60s %3d failed %3d crashed%s\n", t, failed[t], crashed[t], kinds[t] }' | sort
if grep -q ' case$' "$LOGS/results.txt"; then
    echo "GoogleTest cases that failed (rounds):"
    grep ' case$' "$LOGS/results.txt" | awk '{ n[$2]++ } END { for (c in n) printf "  %-60s %3d\n", c, n[c] }' | sort
fi
exit 1
