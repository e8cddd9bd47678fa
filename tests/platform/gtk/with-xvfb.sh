#!/bin/sh
# Runs a test program against a private Xvfb server that this script starts
# and stops; its screen is XVFB_SCREEN pixels (width x height, 1280x1024 by
# default) of 24 bits. Where no X server can be started the display tests fail: a
# display test never passes, nor skips, without its display.
set -u

# Without a display: the run fails, saying why.
no_display() {
  echo "with-xvfb: $1; the display tests fail without their X server" >&2
  exit 1
}

unset WAYLAND_DISPLAY
export GDK_BACKEND=x11
# A critical of GLib, GDK or GTK ends the run (a fault the toolkit found in
# what it was asked), so that a new one fails its test.
export G_DEBUG=${G_DEBUG:-fatal-criticals}

if ! command -v Xvfb >/dev/null 2>&1; then
  no_display "Xvfb is not installed"
fi

# scaled_seconds: seconds of the machine's time on the clock as it runs now.
. "$(dirname "$0")/../../tools/scaled-seconds.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -displayfd: the server picks a free display and writes its number when ready.
# XVFB_KEY_REPEAT_MS: a held key repeats after that many milliseconds, and
# then every that many (the server's own 660 and 40 where unset; $repeat
# holds the two options and their numbers, or nothing), for the
# entries that hold the tests' keys to a repeat sooner than any step of
# theirs takes.
repeat=""
case "${XVFB_KEY_REPEAT_MS:-}" in
  "") ;;
  *[!0-9]*) no_display "XVFB_KEY_REPEAT_MS is no number of milliseconds: $XVFB_KEY_REPEAT_MS" ;;
  *) repeat="-ardelay $XVFB_KEY_REPEAT_MS -arinterval $XVFB_KEY_REPEAT_MS" ;;
esac
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024}x24" -nolisten tcp $repeat 3>"$work/display" 2>"$work/log" &
server=$!

# Until it has written its number or ended: a busy machine only makes it
# slower. A server that hangs is given up at the tests' plain limit (60 s
# of the machine's time, as their waits are).
limit=$(scaled_seconds 60)
start=$(date +%s)
number=""
while :; do
  number=$(cat "$work/display" 2>/dev/null)
  [ -n "$number" ] && break
  kill -0 "$server" 2>/dev/null || break
  [ $(($(date +%s) - start)) -lt "$limit" ] || break
  sleep 0.05
done

if [ -z "$number" ]; then
  sed 's/^/with-xvfb: /' "$work/log" >&2
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  no_display "could not start Xvfb"
fi

export DISPLAY=":$number"
"$@"
status=$?
# The server is stopped within a limit too: Xvfb may sleep on in its wait
# for clients minutes after the SIGTERM sent as its tests have all passed
# (the signal come just before the wait, which nothing then wakes), and
# would hold its ctest entry until the entry's limit. One still there after
# 10 s of the machine's time is killed. (An ended server stays a
# zombie until waited for, so its state is read, not whether it exists.)
kill "$server" 2>/dev/null
stop_limit=$(scaled_seconds 10)
stop_start=$(date +%s)
while [ -e "/proc/$server" ] && [ "$(cut -d ' ' -f 3 "/proc/$server/stat" 2>/dev/null)" != Z ]; do
  if [ $(($(date +%s) - stop_start)) -ge "$stop_limit" ]; then
    echo "with-xvfb: the X server did not stop on SIGTERM within ${stop_limit} s; killed" >&2
    kill -KILL "$server" 2>/dev/null
    break
  fi
  sleep 0.05
done
wait "$server" 2>/dev/null
exit $status
