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
#
# PipeWire: a private graph as a stock desktop runs it (the system's
# pipewire.conf, 48 kHz, WirePlumber as session manager) with one null sink
# as its only output, in a runtime folder of the build tree's own
# (KADENZO_TEST_PIPEWIRE_DIR); its configuration, state and socket never
# touch a desktop's own graph. Only the tests that use it are pointed at it.
#
# X: a private Xvfb on a display number of its own choosing (-displayfd: the
# server takes the first free number, so two trees or two runs never share
# one), exported as KADENZO_TEST_DISPLAY. The tests of the running program
# (host/tests) put their windows on it through xcb; every other test stays
# offscreen and never sees it. A desktop's own display is never used.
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

# kadenzo_start_pipewire <runtime folder>
kadenzo_start_pipewire() {
    for program in pipewire wireplumber pw-cli pw-metadata pw-jack; do
        if ! command -v "$program" >/dev/null 2>&1; then
            echo "PipeWire did not start: $program is missing (tools/install-deps.sh installs it)." >&2
            return 1
        fi
    done
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        echo "PipeWire did not start: WirePlumber needs a D-Bus session." >&2
        return 1
    fi
    if [ -S "$1/pipewire-0" ] && kadenzo_pw_in "$1" pw-cli info 0 >/dev/null 2>&1; then
        echo "PipeWire did not start: a server runs in $1 already; stop it first (it belongs to another test run)." >&2
        return 1
    fi
    rm -rf "$1"
    mkdir -p -m 700 "$1"
    KADENZO_PIPEWIRE_DIR=$1
    KADENZO_PIPEWIRE_LOG="$1/pipewire.log"
    kadenzo_pw_start "$1" pipewire >"$KADENZO_PIPEWIRE_LOG" 2>&1 &
    KADENZO_PIPEWIRE_PID=$!
    i=0
    while [ ! -S "$1/pipewire-0" ]; do
        i=$((i + 1))
        if [ $i -gt 200 ] || ! kill -0 "$KADENZO_PIPEWIRE_PID" 2>/dev/null; then
            echo "PipeWire did not start: no server in $1; see $KADENZO_PIPEWIRE_LOG" >&2
            return 1
        fi
        sleep 0.05
    done
    kadenzo_pw_start "$1" wireplumber >"$1/wireplumber.log" 2>&1 &
    KADENZO_WIREPLUMBER_PID=$!
    # Ready once the session manager has made the null sink the default output.
    i=0
    while ! kadenzo_pw_in "$1" pw-metadata 0 default.audio.sink 2>/dev/null | grep -q kadenzo-test-sink; do
        i=$((i + 1))
        if [ $i -gt 200 ] || ! kill -0 "$KADENZO_WIREPLUMBER_PID" 2>/dev/null; then
            echo "PipeWire did not start: WirePlumber did not take up the null sink; see $1/wireplumber.log" >&2
            return 1
        fi
        sleep 0.05
    done
}

# kadenzo_pw_in <runtime folder> <command...>: a program of the private graph,
# with the graph's configuration (tools/pipewire-test) and its state kept in
# the graph's own folder.
kadenzo_pw_in() {
    pw_dir=$1
    shift
    env -u PIPEWIRE_REMOTE -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$pw_dir" PIPEWIRE_RUNTIME_DIR="$pw_dir" \
        XDG_CONFIG_HOME="$KADENZO_ROOT/tools/pipewire-test" XDG_STATE_HOME="$pw_dir/state" "$@"
}

# kadenzo_pw_start <runtime folder> <program...>: the same in the background,
# where the program takes the place of the background shell, so that its
# process id is the one the caller stops.
kadenzo_pw_start() {
    pw_dir=$1
    shift
    exec env -u PIPEWIRE_REMOTE -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$pw_dir" PIPEWIRE_RUNTIME_DIR="$pw_dir" \
        XDG_CONFIG_HOME="$KADENZO_ROOT/tools/pipewire-test" XDG_STATE_HOME="$pw_dir/state" "$@"
}

kadenzo_stop_pipewire() {
    for pid in ${KADENZO_WIREPLUMBER_PID:-} ${KADENZO_PIPEWIRE_PID:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    KADENZO_WIREPLUMBER_PID=""
    KADENZO_PIPEWIRE_PID=""
    if [ -n "${KADENZO_PIPEWIRE_DIR:-}" ]; then
        rm -rf "$KADENZO_PIPEWIRE_DIR"
        KADENZO_PIPEWIRE_DIR=""
    fi
}

# kadenzo_start_xvfb: starts the private X server and exports
# KADENZO_TEST_DISPLAY (":N") once it accepts clients.
kadenzo_start_xvfb() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb did not start: Xvfb is missing (tools/install-deps.sh installs it)." >&2
        return 1
    fi
    KADENZO_XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-xvfb.XXXXXX")
    KADENZO_XVFB_LOG="$KADENZO_XVFB_DIR/xvfb.log"
    # The server writes the display number it took to descriptor 3 once it
    # is ready for clients. 96 DPI: the window's size does not depend on
    # the server's default. No TCP, no access for other hosts.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -dpi 96 -nolisten tcp -noreset \
        3>"$KADENZO_XVFB_DIR/display" >"$KADENZO_XVFB_LOG" 2>&1 &
    KADENZO_XVFB_PID=$!
    i=0
    while ! grep -q '^[0-9][0-9]*$' "$KADENZO_XVFB_DIR/display" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 200 ] || ! kill -0 "$KADENZO_XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start: it named no display within 10 s; see $KADENZO_XVFB_LOG" >&2
            return 1
        fi
        sleep 0.05
    done
    KADENZO_TEST_DISPLAY=":$(cat "$KADENZO_XVFB_DIR/display")"
    export KADENZO_TEST_DISPLAY
}

kadenzo_stop_xvfb() {
    if [ -n "${KADENZO_XVFB_PID:-}" ]; then
        kill "$KADENZO_XVFB_PID" 2>/dev/null || true
        wait "$KADENZO_XVFB_PID" 2>/dev/null || true
        KADENZO_XVFB_PID=""
    fi
    if [ -n "${KADENZO_XVFB_DIR:-}" ]; then
        rm -rf "$KADENZO_XVFB_DIR"
        KADENZO_XVFB_DIR=""
    fi
    unset KADENZO_TEST_DISPLAY
}

# kadenzo_make_private_home: a home of the run's own under $TMPDIR, with the
# XDG folders inside it (0700), exported for every peer and test of the run:
# the keyring daemon keeps its keyrings there, D-Bus and the graphics stack
# their caches, so a run reads and writes nothing in the user's own home and
# never meets the user's keyrings. kadenzo_remove_private_home removes it.
kadenzo_make_private_home() {
    KADENZO_TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-home.XXXXXX")
    chmod 700 "$KADENZO_TEST_HOME"
    export KADENZO_TEST_HOME
    export HOME="$KADENZO_TEST_HOME"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$HOME/runtime"
    mkdir -p -m 700 "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
}

kadenzo_remove_private_home() {
    case "${KADENZO_TEST_HOME:-}" in
    */kadenzo-home.*) rm -rf "$KADENZO_TEST_HOME" ;;
    esac
}

# A fresh login keyring in the private D-Bus session and the run's own
# XDG_DATA_HOME (kadenzo_make_private_home), created and unlocked with a
# throwaway password by a daemon this shell owns and stops
# (kadenzo_stop_keyring); fails unless a secret can be stored, read back and
# removed. The daemon must own the Secret Service's name before anything asks
# for it: a request before that makes D-Bus start a second daemon, which
# finds the first one's keyring half written and locked.
kadenzo_start_keyring() {
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        echo "No D-Bus session for the Secret Service (dbus-run-session is missing)." >&2
        return 1
    fi
    case "${XDG_DATA_HOME:-}" in
    */kadenzo-home.*/*) ;;
    *)
        echo "The Secret Service is started only in a home of the run's own (kadenzo_make_private_home)." >&2
        return 1
        ;;
    esac
    for program in gnome-keyring-daemon secret-tool dbus-send; do
        if ! command -v "$program" >/dev/null 2>&1; then
            echo "The Secret Service cannot be started: $program is missing (tools/install-deps.sh)." >&2
            return 1
        fi
    done
    KADENZO_KEYRING_LOG="$XDG_RUNTIME_DIR/keyring.log"
    printf 'kadenzo' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$KADENZO_KEYRING_LOG" 2>&1 &
    KADENZO_KEYRING_PID=$!
    i=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
        i=$((i + 1))
        if [ $i -gt 200 ] || ! kill -0 "$KADENZO_KEYRING_PID" 2>/dev/null; then
            echo "gnome-keyring-daemon did not take up the Secret Service; see $KADENZO_KEYRING_LOG" >&2
            return 1
        fi
        sleep 0.05
    done
    if ! printf 'probe' | timeout 20 secret-tool store --label='Kadenzo test probe' kadenzo-test probe >/dev/null 2>&1 ||
        [ "$(timeout 20 secret-tool lookup kadenzo-test probe 2>/dev/null)" != probe ] ||
        ! timeout 20 secret-tool clear kadenzo-test probe >/dev/null 2>&1; then
        echo "The Secret Service started but is not usable (locked or not answering); see $KADENZO_KEYRING_LOG" >&2
        return 1
    fi
}

kadenzo_stop_keyring() {
    if [ -n "${KADENZO_KEYRING_PID:-}" ]; then
        kill "$KADENZO_KEYRING_PID" 2>/dev/null || true
        wait "$KADENZO_KEYRING_PID" 2>/dev/null || true
        KADENZO_KEYRING_PID=""
    fi
}
