#!/bin/sh
# Runs a test program with a session bus and a Secret Service of its own, so
# the stored login of these tests never meets another program's.
d=$(mktemp -d /tmp/tavweb-XXXXXX)
export HOME="$d" XDG_RUNTIME_DIR="$d/run" XDG_DATA_HOME="$d/data" XDG_CONFIG_HOME="$d/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c 'printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec "$@"' sh "$@"
rc=$?
rm -rf "$d"
exit $rc
