#!/usr/bin/env bash
# Runs the card-enumeration client with the platform versions the Wine prefix gives it through
# its per-program "Version" setting: the 9x line (win98), where the configuration manager's
# device lists are laid out and read for real, and NT 5.0 (win2k), which has no PCI helper.
# Usage: card-enum.sh <wine> <tzrapi.dll> <card_enum_client.exe>
set -u
wine=$1 dll=$2 client=$3

module=$("$wine" winepath -w "$dll" | tr -d '\r')
setting="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$client")"
status=0

for run in win98:9x win2k:nt; do
    version=${run%%:*} line=${run##*:}
    echo "== $(basename "$client") $line, Version $version"
    if ! "$wine" reg add "$setting" /v Version /d "$version" /f >/dev/null 2>&1; then
        echo "FAIL: could not set the version $version for the client"
        status=1
        continue
    fi
    "$wine" "$client" "$line" "$module" || status=1
done
"$wine" reg delete "$setting" /f >/dev/null 2>&1
exit $status
