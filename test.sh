#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test under Xvfb with a tray host and an
# unlocked Secret Service: first as built normally, then built with the address and
# undefined-behaviour sanitizers (leaks included). Arguments go to ctest in both passes.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-packages.sh test

run_suite() {
    local build="$1"
    shift
    MELTORA_BUILD_DIR="$PWD/$build" xvfb-run -a -s "-screen 0 1920x1200x24" \
        dbus-run-session -- tools/run-tests-in-session.sh "$build" "$@"
}

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELTORA_TESTS=ON -DMELTORA_BENCH=ON -DMELTORA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
run_suite "$build" "$@"

sanitized=build/sanitize
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELTORA_TESTS=ON -DMELTORA_WERROR=ON \
    -DMELTORA_SANITIZE=ON >/dev/null
cmake --build "$sanitized" -j "$(nproc)"
# Qt WebEngine's own code frees some objects with a size that differs from the allocation's, which
# the sanitizer would stop at; that check is off. The GL driver is unloaded before the leak check
# would name it, so it stays loaded for the whole run.
multiarch="$(gcc -print-multiarch)"
preload=""
for library in "/usr/lib/$multiarch/dri/swrast_dri.so" "/lib/$multiarch/libGLX_mesa.so.0"; do
    if [ -e "$library" ]; then
        preload="$preload $library"
    fi
done
# Each process logs its findings to a file of its own; leaks do not fail a test by themselves, the
# check of the logs decides which of them fail the run.
logs="$PWD/$sanitized/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
status=0
ASAN_OPTIONS="detect_leaks=1:new_delete_type_mismatch=0:verify_asan_link_order=0:log_path=$logs/asan:log_exe_name=1" \
    LSAN_OPTIONS="exitcode=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    MELTORA_TEST_PRELOAD="${preload# }" \
    run_suite "$sanitized" "$@" || status=$?
tools/check-sanitizer-logs.py "$logs" tests/lsan-suppressions.txt "$PWD" || status=1
exit "$status"
