#!/bin/sh
# Runs a test that depends on programs outside ours (an X server, an input method daemon) once more when
# its first try fails: their start-up timing on a busy machine is not ours to fix. 77 (skipped) and a
# pass end it at once; a second failure is the test's result.
"$@"
rc=$?
if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ]; then
    echo "first try failed with $rc; trying once more"
    "$@"
    rc=$?
fi
exit "$rc"
