#!/usr/bin/env bash
# Starts Meltora against the local fake services, in a program folder of its own (the user's own
# settings stay untouched). Everything goes when Meltora ends.
# Usage: tools/try-offline.sh [arguments for meltora]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh offline

build=build/offline
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMELTORA_TESTS=OFF -DMELTORA_TOOLS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target meltora fake-services

home="$(mktemp -d)"
services_pid=""
meltora_pid=""
cleanup() {
    for pid in "$meltora_pid" "$services_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf -- "$home"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The services print the "Meltora.ini" lines once they listen; their ports change at every start.
ini="$home/Meltora.ini"
"$build/tools/fake-services/fake-services" >"$home/services.out" &
services_pid=$!
for _ in $(seq 1 100); do
    if grep -q '^GuvenilirSertifikalar=' "$home/services.out"; then
        break
    fi
    if ! kill -0 "$services_pid" 2>/dev/null; then
        echo "try-offline: the fake services did not start" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q '^GuvenilirSertifikalar=' "$home/services.out"; then
    echo "try-offline: the fake services did not answer" >&2
    exit 1
fi
# The lines are copied as data, never run; CR LF as the program writes its own profile files.
sed 's/$/\r/' "$home/services.out" >"$ini"
# The start-at-login entry goes to a desktop configuration of the run's own, so the user's own entry
# is neither written nor deleted; the default browser's association comes along for the links.
mkdir -p "$home/config"
for list in "${XDG_CONFIG_HOME:-$HOME/.config}"/*mimeapps.list; do
    if [ -f "$list" ]; then
        cp -- "$list" "$home/config/"
    fi
done

echo "Meltora's folder for this run: $home"
sed 's/^/  /' "$home/services.out"
# In the background, so that a signal to this script reaches the trap at once and ends Meltora too.
MELTORA_HOME="$home" XDG_CONFIG_HOME="$home/config" "$build/meltora" "$@" &
meltora_pid=$!
status=0
wait "$meltora_pid" || status=$?
meltora_pid=""
exit "$status"
