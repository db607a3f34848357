#!/bin/sh
# Installs what is missing, builds the program and starts it. Arguments are passed on to the program
# (for example: ./run.sh --data-root ~/my-data).
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVENA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    # No display: run on a virtual one.
    exec xvfb-run -a build-release/bin/korvena "$@"
fi
exec build-release/bin/korvena "$@"
