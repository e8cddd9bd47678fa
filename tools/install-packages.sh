#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt (or of the list
# files given as arguments) that are missing, and brings up to the
# distribution's version those installed that it has a newer version of
# (with what they need of the same updates), saying which, from what to
# what: a machine set up earlier then builds and tests with what a machine
# set up now gets, and an update of a reference library the tests hold our
# readers against (a security update of MagickCore, libtiff, giflib) is met
# on the machine it lands on, not first on the next new one.
#
# The package lists are refreshed first (apt-get update), within
# ZC_PACKAGES_REFRESH_SECONDS (default 60), each fetch given up after 20 s.
# Where something is missing, a failed refresh or install fails the run, as
# it must on a fresh machine. Where nothing is, a refresh that fails or
# runs out of time (a machine offline, another apt holding the lists) is
# said and the packages are held against the lists as they stand; an
# update that cannot be installed is said too, and the run goes on with
# what is installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=("$root/tools/debian-packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^[[:space:]]*(#|$)' | sort -u)

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
# Network fetches and apt's locks, each given up after a while rather than
# waited for without end.
apt_options=(-o Acquire::http::Timeout=20 -o Acquire::https::Timeout=20 -o Acquire::Retries=0
  -o DPkg::Lock::Timeout=60)
refresh_seconds=${ZC_PACKAGES_REFRESH_SECONDS:-60}

# Refreshes the lists within the time; true when every list was fetched.
refresh() {
  local log status=0
  log=$(mktemp)
  timeout --kill-after=5 "$refresh_seconds" "${sudo[@]}" apt-get "${apt_options[@]}" update >"$log" 2>&1 ||
    status=$?
  # apt-get update reports a list it could not fetch as a warning, and
  # exits 0.
  if [ "$status" -eq 0 ] && grep -qE '^(W|E): (Failed to fetch|Some index files failed|Could not)' "$log"; then
    status=1
  fi
  if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "The package lists could not be refreshed within $refresh_seconds s."
    else
      echo "The package lists could not be refreshed:"
      grep -E '^(W|E):' "$log" | head -n 5 || true
    fi
  fi
  rm -f "$log"
  return "$status"
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get "${apt_options[@]}" update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends \
    "${missing[@]}"
elif ! refresh; then
  echo "The installed packages are held against the lists as they stand."
fi

# What bringing the installed packages up would install: apt's simulation
# names each package it would replace, "Inst <name> [<installed>]
# (<newer> ...)", the listed packages and what they need of the same
# updates.
mapfile -t newer < <(apt-get -s "${apt_options[@]}" install --only-upgrade --no-install-recommends "${wanted[@]}" \
  2>/dev/null | sed -nE 's/^Inst ([^ ]+) \[([^]]+)\] \(([^ ]+) .*/\1 \2 \3/p')
[ ${#newer[@]} -eq 0 ] && exit 0

echo "The distribution has newer versions of installed packages than this machine; bringing them up:"
names=()
for line in "${newer[@]}"; do
  read -r name installed candidate <<<"$line"
  echo "  $name $installed -> $candidate"
  names+=("$name")
done
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --only-upgrade \
    --no-install-recommends "${names[@]}"; then
  echo "They could not be brought up: this run builds and tests with the versions installed."
fi
