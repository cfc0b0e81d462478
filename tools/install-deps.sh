#!/bin/sh
# Installs every Debian package that the build, the tests and `make run` need.
# Idempotent: packages already present are left alone.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config git lld
clang clang-format libclang-rt-14-dev
libgtest-dev libgmock-dev libbenchmark-dev
juce-modules-source libasound2-dev libjack-jackd2-dev jackd2 libflac-dev
libfreetype-dev libcurl4-openssl-dev
libfluidsynth-dev fluid-soundfont-gm fluidsynth lame
qt6-base-dev qt6-base-dev-tools libgl-dev qtkeychain-qt6-dev
libsqlite3-dev nlohmann-json3-dev libxkbcommon-dev libxcb1-dev libicu-dev librlottie-dev libminizip-dev
librsvg2-bin fonts-noto-cjk fonts-noto-color-emoji webp qt6-image-formats-plugins
qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-libav ffmpeg
xvfb xauth gnome-keyring dbus dbus-x11 libsecret-tools
pipewire pipewire-bin pipewire-jack wireplumber
time
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# npm fetches the font below; a machine may have it from elsewhere than Debian.
command -v npm >/dev/null 2>&1 || missing="$missing npm"

install_packages() {
[ -z "$missing" ] && return 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "Missing packages:$missing; run this script as root or install sudo." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# jackd2 asks about real-time priority; answer no, non-interactively.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get install -y -qq --no-install-recommends $missing
}
install_packages

# The app's font, Work Sans (SIL Open Font Licence, kept as LICENSE_FONT),
# from the npm registry into .deps/work-sans; the build copies it beside
# the program.
FONT_DIR="$(cd "$(dirname "$0")/.." && pwd)/.deps/work-sans"
FONT_PACKAGE="@expo-google-fonts/work-sans@0.4.2"
if [ ! -f "$FONT_DIR/LICENSE_FONT" ]; then
    echo "Fetching $FONT_PACKAGE"
    work="$(mktemp -d)"
    (cd "$work" && npm pack --silent "$FONT_PACKAGE" >/dev/null && tar xzf ./*.tgz)
    mkdir -p "$FONT_DIR"
    cp -R "$work/package/." "$FONT_DIR/"
    rm -rf "$work"
fi
