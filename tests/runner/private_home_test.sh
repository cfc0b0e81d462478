#!/bin/sh
# The test runner's keyring start on a machine whose user has a keyring of
# their own, locked with a password the runner does not know: the runner's
# Secret Service must come up usable all the same, and the user's home must
# be byte for byte as it was, with nothing of the run left behind.
#
#   tests/runner/private_home_test.sh <source root>
set -eu
ROOT=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kadenzo-runner-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
USER_HOME="$WORK/user"
mkdir -p -m 700 "$USER_HOME/.local/share" "$USER_HOME/.config"
printf 'theirs\n' >"$USER_HOME/.config/some-app.conf"

# The user's own login keyring, made by the daemon itself with a password of
# theirs and then left (locked) on disk.
HOME="$USER_HOME" XDG_DATA_HOME="$USER_HOME/.local/share" XDG_RUNTIME_DIR="$WORK" \
    dbus-run-session -- sh -c '
        printf "their-own-password" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
        pid=$!
        i=0
        until [ -s "$XDG_DATA_HOME/keyrings/login.keyring" ] || [ $i -gt 200 ]; do i=$((i + 1)); sleep 0.05; done
        kill $pid; wait $pid 2>/dev/null || true' 2>/dev/null
if [ ! -s "$USER_HOME/.local/share/keyrings/login.keyring" ]; then
    echo "FAIL: the fixture's own keyring was not made" >&2
    exit 1
fi

snapshot() {
    (cd "$USER_HOME" && find . -printf '%p %m %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
snapshot >"$WORK/before"

# The runner's start as run-tests.sh does it, with the user's environment.
HOME="$USER_HOME" XDG_DATA_HOME="$USER_HOME/.local/share" XDG_CONFIG_HOME="$USER_HOME/.config" \
    XDG_RUNTIME_DIR="$WORK" TMPDIR="$WORK" \
    dbus-run-session -- sh -c '
        cd "$1"
        . tools/test-env.sh
        kadenzo_make_private_home
        echo "$KADENZO_TEST_HOME" >"$2/private-home"
        kadenzo_start_keyring
        printf secret | secret-tool store --label=check kadenzo-runner-test check
        [ "$(secret-tool lookup kadenzo-runner-test check)" = secret ]
        kadenzo_stop_keyring
        kadenzo_remove_private_home' sh "$ROOT" "$WORK" >"$WORK/runner.log" 2>&1 || {
    echo "FAIL: the runner's Secret Service did not start beside the user's locked keyring:" >&2
    cat "$WORK/runner.log" >&2
    exit 1
}

snapshot >"$WORK/after"
if ! cmp -s "$WORK/before" "$WORK/after"; then
    echo "FAIL: the user's home changed:" >&2
    diff "$WORK/before" "$WORK/after" >&2 || true
    exit 1
fi
if [ -e "$(cat "$WORK/private-home")" ]; then
    echo "FAIL: the run's own home was left behind: $(cat "$WORK/private-home")" >&2
    exit 1
fi
echo "The user's home is as it was; the runner's keyring worked beside it."
