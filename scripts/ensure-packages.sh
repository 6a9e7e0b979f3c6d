# Sourced by test.sh and run.sh: installs the Debian packages that are missing, and only those.
tevox_packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libcurl4-openssl-dev libavformat-dev libavcodec-dev libavutil-dev
    ffmpeg locales-all xvfb
    # Qt's own dialogs and menus in German.
    qt6-translations-l10n
    # Whether a set DISPLAY can be opened.
    libxcb1-dev
    # sd_notify: readiness and status under systemd.
    libsystemd-dev
    # The web page: its server, and Chart.js compiled into it.
    qt6-httpserver-dev qt6-websockets-dev libjs-chart.js
    # The icon files' SVG; checking the desktop entry, the metainfo, the units and the package.
    qt6-svg-dev desktop-file-utils appstream systemd lintian
    # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
    clang libclang-rt-14-dev
)
tevox_missing=()
for pkg in "${tevox_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || tevox_missing+=("$pkg")
done
if ((${#tevox_missing[@]})); then
    echo "Installing missing packages: ${tevox_missing[*]}"
    tevox_sudo=()
    [ "$(id -u)" -eq 0 ] || tevox_sudo=(sudo)
    "${tevox_sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${tevox_sudo[@]}" apt-get install -y -qq "${tevox_missing[@]}"
fi
