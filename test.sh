#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test under Xvfb with a tray host and an
# unlocked Secret Service.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-packages.sh test

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELTORA_TESTS=ON -DMELTORA_BENCH=ON -DMELTORA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

export MELTORA_BUILD_DIR="$PWD/$build"
exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- tools/run-tests-in-session.sh "$build" "$@"
