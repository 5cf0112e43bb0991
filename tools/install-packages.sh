#!/usr/bin/env bash
# Installs the Debian packages that Meltora needs, quietly, and only those that are missing.
# Usage: tools/install-packages.sh run|offline|test
set -euo pipefail

run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-webengine-dev libgl-dev
    libxlsxwriter-dev qtkeychain-qt6-dev libsecret-1-0 libssl-dev libsimdjson-dev
    xdg-utils file fonts-dejavu-core
    # Qt's own texts (file dialogs, standard buttons) in the desktop's language
    qt6-translations-l10n
    # the PDF report's serif: metric-compatible with the one the report asks for by name
    fonts-liberation2
)
test_packages=(
    libcpp-httplib-dev libbenchmark-dev
    python3 python3-openpyxl python3-xlrd poppler-utils
    xvfb xauth trayer dbus dbus-x11 gnome-keyring x11-utils
)
# Trying the program against the local fake services.
offline_packages=(libcpp-httplib-dev)

wanted=("${run_packages[@]}")
case "${1:-run}" in
    offline) wanted+=("${offline_packages[@]}") ;;
    test) wanted+=("${test_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
