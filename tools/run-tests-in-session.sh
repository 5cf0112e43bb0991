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
    rm -rf "${session_dir:-}"
}
trap cleanup EXIT

# Everything the tests write for the desktop (keyring, autostart entries) stays in a folder of their own.
session_dir="$(mktemp -d)"
export XDG_DATA_HOME="$session_dir/data"
export XDG_CONFIG_HOME="$session_dir/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# A non-empty password line: an empty one creates no login keyring, so a store would fail (or wait
# behind a prompt under X).
printf 'meltora-test\n' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >/dev/null 2>&1 &
pids+=($!)
sleep 1

cd "$build"
# Libraries that the sanitized pass keeps loaded for the whole run (see test.sh).
if [ -n "${MELTORA_TEST_PRELOAD:-}" ]; then
    export LD_PRELOAD="$MELTORA_TEST_PRELOAD"
fi
ctest --output-on-failure -j "$(nproc)" "$@"
