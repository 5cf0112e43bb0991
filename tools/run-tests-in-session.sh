#!/usr/bin/env bash
# Runs ctest inside the X and D-Bus sessions that test.sh opened: an unlocked gnome-keyring gives
# the Secret Service, trayer gives the tray.
set -euo pipefail
build="$1"
shift

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

keyring_dir="$(mktemp -d)"
export XDG_DATA_HOME="$keyring_dir"
printf '' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >/dev/null 2>&1 &
pids+=($!)
sleep 1

cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
