#!/usr/bin/env bash
# Makes the Wine prefix the tests run in ($WINEPREFIX), once, before any test starts; later
# runs find it made.
set -euo pipefail
wine=$1
if [ -f "$WINEPREFIX/system.reg" ]; then
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$wine" wineboot --init >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: could not make the Wine prefix $WINEPREFIX"
    exit 1
fi
