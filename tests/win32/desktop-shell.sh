#!/usr/bin/env bash
# The desktop icon layout through a shell in a process of its own: starts Xvfb on a free
# display, makes a Wine prefix of its own that draws there (the shared one has no display), runs
# the stand-in shell and the desktop client against the built module, and stops everything
# again. Skipped (77) where Xvfb is not installed.
# Usage: desktop-shell.sh <wine> <tzrapi.dll> <desktop_client.exe> <stand_in_shell.exe> <prefix>
set -u
wine=$1 dll=$2 client=$3 shell=$4 prefix=$5
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }

# A display number no other server holds; another run may take the same one at the same time,
# so a server that does not come up moves on to the next number.
display="" xvfb=""
cleanup() {
    [ -n "$display" ] && "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
}
trap cleanup EXIT
for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
    wait "$xvfb" 2>/dev/null
    xvfb=""
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start on a free display"; exit 1; }
export WINEPREFIX=$prefix DISPLAY=":$display"

if [ ! -f "$prefix/.tzrapi-ready" ]; then
    log=$(mktemp)
    if ! { "$wine" wineboot --init && "$(dirname "$wine")/wineserver" -w; } >"$log" 2>&1; then
        cat "$log"; rm -f "$log"
        echo "FAIL: could not make the Wine prefix $prefix"
        exit 1
    fi
    rm -f "$log"
    touch "$prefix/.tzrapi-ready"
fi

module=$("$wine" winepath -w "$dll" | tr -d '\r')
client_path=$("$wine" winepath -w "$client" | tr -d '\r')
key='Software\tzrapi-tests\desktop-shell\Desktop'
victim='Software\tzrapi-tests\desktop-shell\Victim'
"$wine" "$shell" "$client_path" "$victim" &
shell_pid=$!
"$wine" "$client" shell "$module" "$key" "$victim"
status=$?
wait "$shell_pid" || { echo "FAIL: the stand-in shell failed"; status=1; }
exit $status
