# Sourced by run-tests.sh: starts the peers the tests play against and
# exports what they need.
#
# Audio: a private JACK server with its dummy driver, rate and period pinned,
# under a name of the build tree's own (KADENZO_TEST_JACK_SERVER, written by
# CMake into $BUILD/kadenzo-test-env.sh), so that a desktop's own audio graph
# is never used or heard and two trees never share a server. ALSA is pointed
# at a configuration with no devices, so the audio device manager's first
# offered device type is JACK. The server runs synchronously (-S): each
# period waits until every client has processed it, so on a busy machine
# the periods stretch instead of a late client silently missing some, and
# all clients (the library's device, the tests' capture) count the same
# frames: the clock the real-time tests measure rates against.
KADENZO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
export KADENZO_TEST_ALSA_CONFIG="$KADENZO_ROOT/tools/alsa-no-devices.conf"
# Sanitized builds: the library's threads and controller live until the
# process ends by design, so leak checks belong to the tests that ask for them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$KADENZO_ROOT/tools/ubsan.supp}"

# kadenzo_start_jack <server name>
kadenzo_start_jack() {
    export JACK_DEFAULT_SERVER="$1"
    if jack_lsp >/dev/null 2>&1; then
        echo "The JACK server \"$1\" is running already; stop it first (it belongs to another test run)." >&2
        return 1
    fi
    # The JACK client library keeps a metadata database in shared memory that
    # every client process adds to and none cleans up, and the server registry
    # keeps a slot for every server that was killed rather than stopped (after
    # eight, no server starts); start with fresh ones when no other server of
    # this user (the registry: of anyone) is running.
    if ! pgrep -u "$(id -u)" -x jackd >/dev/null 2>&1; then
        rm -rf "/dev/shm/jack_db-$(id -u)"
    fi
    if ! pgrep -x jackd >/dev/null 2>&1; then
        rm -f /dev/shm/jack-shm-registry
    fi
    KADENZO_JACK_LOG="${TMPDIR:-/tmp}/kadenzo-jackd-$1.log"
    jackd -n "$1" -r -S -d dummy -r 44100 -p 128 >"$KADENZO_JACK_LOG" 2>&1 &
    KADENZO_JACK_PID=$!
    i=0
    while ! jack_lsp >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$KADENZO_JACK_PID" 2>/dev/null; then
            echo "The JACK server \"$1\" did not start; see $KADENZO_JACK_LOG" >&2
            return 1
        fi
        sleep 0.1
    done
}

kadenzo_stop_jack() {
    if [ -n "${KADENZO_JACK_PID:-}" ]; then
        kill "$KADENZO_JACK_PID" 2>/dev/null || true
        wait "$KADENZO_JACK_PID" 2>/dev/null || true
        KADENZO_JACK_PID=""
    fi
}

# A fresh login keyring in the private D-Bus session, created and unlocked
# with a throwaway password; fails unless a secret can be stored, read back
# and removed.
kadenzo_start_keyring() {
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        echo "No D-Bus session for the Secret Service (dbus-run-session is missing)." >&2
        return 1
    fi
    if ! command -v gnome-keyring-daemon >/dev/null 2>&1 || ! command -v secret-tool >/dev/null 2>&1; then
        echo "The Secret Service cannot be started: gnome-keyring-daemon or secret-tool is missing (tools/install-deps.sh)." >&2
        return 1
    fi
    if ! keyring_env=$(printf 'kadenzo' | gnome-keyring-daemon --unlock --components=secrets 2>&1); then
        echo "gnome-keyring-daemon did not start: $keyring_env" >&2
        return 1
    fi
    eval "$keyring_env"
    export GNOME_KEYRING_CONTROL
    if ! printf 'probe' | timeout 20 secret-tool store --label='Kadenzo test probe' kadenzo-test probe >/dev/null 2>&1 ||
        [ "$(timeout 20 secret-tool lookup kadenzo-test probe 2>/dev/null)" != probe ] ||
        ! timeout 20 secret-tool clear kadenzo-test probe >/dev/null 2>&1; then
        echo "The Secret Service started but is not usable (locked or not answering)." >&2
        return 1
    fi
}
