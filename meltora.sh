#!/usr/bin/env bash
# Installs what Meltora needs, builds a release build and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-packages.sh run

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMELTORA_TESTS=OFF -DMELTORA_TOOLS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/meltora" "$@"
