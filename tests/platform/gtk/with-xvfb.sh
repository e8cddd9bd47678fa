#!/bin/sh
# Runs a test program against a private Xvfb server that this script starts
# and stops. Where no X server can be started the program runs without a
# display, and its display tests skip with a message; with CI set (as CI
# runs) that fails the run instead, so CI cannot pass without the display.
set -u

# Without a display: a failure under CI, else the program without DISPLAY.
no_display() {
  reason=$1
  shift
  if [ -n "${CI:-}" ]; then
    echo "with-xvfb: $reason; CI is set, so the display tests fail" >&2
    exit 1
  fi
  echo "with-xvfb: $reason; running without a display" >&2
  unset DISPLAY
  "$@"
}

unset WAYLAND_DISPLAY
export GDK_BACKEND=x11

if ! command -v Xvfb >/dev/null 2>&1; then
  no_display "Xvfb is not installed" "$@"
  exit $?
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -displayfd: the server picks a free display and writes its number when ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!

number=""
tries=0
while [ $tries -lt 100 ]; do
  number=$(cat "$work/display" 2>/dev/null)
  [ -n "$number" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
  tries=$((tries + 1))
done

if [ -z "$number" ]; then
  sed 's/^/with-xvfb: /' "$work/log" >&2
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  no_display "could not start Xvfb" "$@"
  exit $?
fi

export DISPLAY=":$number"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
