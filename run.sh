#!/bin/sh
# Installs what is missing, builds the program and starts it. Arguments are passed on to the program
# (for example: ./run.sh --data-root ~/my-data).
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVENA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    # The program's questions need a screen: a window on no display would wait for ever.
    echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
    echo "Start ./run.sh in a terminal of your desktop, or name a display: DISPLAY=:0 ./run.sh" >&2
    echo "To try it on a virtual display: xvfb-run -a ./run.sh" >&2
    exit 1
fi
exec build-release/bin/korvena "$@"
