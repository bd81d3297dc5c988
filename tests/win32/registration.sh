#!/usr/bin/env bash
# Registers the module with the platform's regsvr32, lets a separate client create its classes
# through the component runtime, removes the registration with regsvr32 /u and lets the client
# check that the class keys are gone.
# Usage: registration.sh <wine> <tzrapi.dll> <registration_client.exe>
set -u
wine=$1 dll=$2 client=$3

module=$("$wine" winepath -w "$dll" | tr -d '\r')
status=0

# A run that was interrupted may have left its registration behind.
"$wine" regsvr32 /u /s "$module" >/dev/null 2>&1

echo "== regsvr32 $module"
if ! "$wine" regsvr32 "$module"; then
    echo "FAIL: regsvr32 could not register the module (it must export DllRegisterServer)"
    exit 1
fi

echo "== client, registered"
"$wine" "$client" registered "$module" || status=1

echo "== regsvr32 /u $module"
if ! "$wine" regsvr32 /u "$module"; then
    echo "FAIL: regsvr32 /u could not remove the registration"
    status=1
fi

echo "== client, unregistered"
"$wine" "$client" unregistered || status=1
exit $status
