# Sourced by run-tests.sh and run-app.sh: starts the paced audio sink and a
# private Secret Service when they are not running, and exports what tests need.
#
# Audio: a JACK server with its dummy driver, rate and period pinned. ALSA is
# pointed at a configuration with no devices, so the audio device manager's
# first offered device type is JACK.
KADENZO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
export KADENZO_TEST_ALSA_CONFIG="$KADENZO_ROOT/tools/alsa-no-devices.conf"

kadenzo_start_jack() {
    if jack_lsp >/dev/null 2>&1; then
        return 0
    fi
    # The JACK client library keeps a metadata database in shared memory that
    # every client process adds to and none cleans up; a server of our own
    # starts with a fresh one.
    rm -rf "/dev/shm/jack_db-$(id -u)"
    jackd -r -d dummy -r 44100 -p 128 >"${TMPDIR:-/tmp}/kadenzo-jackd.log" 2>&1 &
    KADENZO_JACK_PID=$!
    i=0
    while ! jack_lsp >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            echo "jackd did not start; see ${TMPDIR:-/tmp}/kadenzo-jackd.log" >&2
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

# A fresh server (and metadata database) for the next batch of tests, when
# the server is ours.
kadenzo_restart_jack() {
    if [ -n "${KADENZO_JACK_PID:-}" ]; then
        kadenzo_stop_jack
        kadenzo_start_jack
    fi
}
