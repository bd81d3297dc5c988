#!/usr/bin/env bash
# Makes the Wine prefix the tests run in ($WINEPREFIX), once, before any test starts; later
# runs find it made. Windows get Wine's null graphics driver, so tests that make windows run
# the same with or without an X display and never show anything.
set -euo pipefail
wine=$1
ready=$WINEPREFIX/.tzrapi-ready
if [ -f "$ready" ]; then
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$wine" wineboot --init &&
       "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f &&
       "$(dirname "$wine")/wineserver" -w; } >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: could not make the Wine prefix $WINEPREFIX"
    exit 1
fi
touch "$ready"
