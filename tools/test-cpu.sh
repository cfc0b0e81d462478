#!/bin/sh
# Runs the tests as tools/run-tests.sh does and prints what each cost: CPU
# seconds (user + system, with the children it waited for) and wall
# seconds, most CPU first, then the total. On a machine of few cores the
# CPU time is what a test costs the run; the wall time depends on what ran
# beside it.
#
#   tools/test-cpu.sh [build folder] [ctest arguments...]
#
# Each test's command runs under /usr/bin/time through a test file of the
# run's own, which includes the build's tests after redefining add_test();
# the build folder and its cost data are left as they are.
set -eu
BUILD=${1:-build}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
if [ ! -f "$BUILD/kadenzo-test-env.sh" ]; then
    echo "$BUILD is not configured; run cmake first (make test does)." >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is missing (tools/install-deps.sh installs it)." >&2
    exit 1
fi
RUN=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-test-cpu.XXXXXX")
trap 'rm -rf "$RUN"' EXIT
mkdir "$RUN/times"
cp "$BUILD/kadenzo-test-env.sh" "$RUN/"
cat >"$RUN/timed" <<'SCRIPT'
#!/bin/sh
# timed <file> <test name> <command...>
out=$1
printf '%s\n' "$2" >"$out"
shift 2
exec /usr/bin/time -a -o "$out" -f '%U %S %e' "$@"
SCRIPT
chmod +x "$RUN/timed"
cat >"$RUN/CTestTestfile.cmake" <<CMAKE
function(add_test name)
    get_property(count GLOBAL PROPERTY kadenzo_timed_tests)
    math(EXPR count "0\${count} + 1")
    set_property(GLOBAL PROPERTY kadenzo_timed_tests \${count})
    _add_test("\${name}" "$RUN/timed" "$RUN/times/\${count}" "\${name}" \${ARGN})
endfunction()
subdirs("$BUILD")
CMAKE
status=0
tools/run-tests.sh "$RUN" "$@" || status=$?
# Each file: the test's name, then the figures on the last line (a failed
# command's status comes on a line before them).
awk 'FNR == 1 { f = $0; next }
     /^[0-9.]+ [0-9.]+ [0-9.]+$/ { cpu[f] = $1 + $2; wall[f] = $3 }
     END { for (t in cpu) printf "%9.1f %9.1f  %s\n", cpu[t], wall[t], t }' "$RUN"/times/* |
    sort -rn | awk '{ print; total += $1; ++n }
                    END { printf "%9.1f %9s  CPU seconds of %d tests in all\n", total, "", n }'
exit $status
