#!/bin/sh
# Runs every test of the tree against real peers: a paced JACK sink and, for
# the credential store, a Secret Service in a private D-Bus session.
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."
. tools/test-env.sh

if [ -z "${KADENZO_IN_DBUS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
    export KADENZO_IN_DBUS=1
    exec dbus-run-session -- "$0" "$@"
fi
if command -v gnome-keyring-daemon >/dev/null 2>&1 && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # A fresh login keyring, created and unlocked with a throwaway password.
    eval "$(printf 'kadenzo' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
fi

kadenzo_start_jack
trap kadenzo_stop_jack EXIT INT TERM
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure --timeout 900 -j "$(nproc)"

# The native library's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (CI sets KADENZO_SANITIZER_TESTS=1).
if [ "${KADENZO_SANITIZER_TESTS:-0}" = 1 ]; then
    SAN_BUILD="$BUILD-sanitize"
    cmake -S . -B "$SAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADENZO_SANITIZE=ON \
        -DKADENZO_BUILD_QT=OFF -DKADENZO_BUILD_BENCH=OFF ${CMAKE_ARGS:-} >/dev/null
    cmake --build "$SAN_BUILD" -j "$(nproc)"
    kadenzo_restart_jack
    # The library's threads and controller live until the process ends by
    # design, so leak checks belong to the tests that ask for them.
    # One test at a time: the instrumented build is several times slower, and
    # tests that play in real time must not starve each other.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions="$PWD/tools/ubsan.supp" \
        ctest --test-dir "$SAN_BUILD" --output-on-failure --timeout 900 -j 1
fi
