#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt (or of the list
# files given as arguments) that are missing, and changes nothing else on
# the machine: a run with nothing missing reads the package database alone,
# needs no sudo and never asks for a password, and two runs build and test
# with the same compiler and libraries.
#
#   tools/install-packages.sh [LIST...]            install what is missing
#   tools/install-packages.sh --newer [LIST...]    say which installed packages
#                                                  the lists as they stand have
#                                                  newer versions of, and the
#                                                  command that brings them up
#   tools/install-packages.sh --upgrade [LIST...]  refresh the lists, install
#                                                  what is missing and bring the
#                                                  installed packages up, saying
#                                                  which, from what to what
#
# ./test.sh and ./run.sh install what is missing first and say what is newer
# at their end. What is missing is installed after a refresh of the package
# lists, and a failed refresh or install fails the run, as it must on a
# fresh machine. --upgrade refreshes the lists within
# ZC_PACKAGES_REFRESH_SECONDS (default 60), each fetch given up after 20 s;
# a refresh that fails or runs out of time (a machine offline) is said and
# the packages are brought up against the lists as they stand; an update
# that cannot be installed is said. apt's locks, held by another apt or an
# unattended upgrade, are waited for at most ZC_PACKAGES_LOCK_SECONDS
# (default 60) each, then the step fails naming the lock.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=install
case "${1:-}" in
  --newer | --upgrade) mode=${1#--}; shift ;;
  --*) echo "Usage: $0 [--newer | --upgrade] [LIST...]" >&2; exit 2 ;;
esac
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=("$root/tools/debian-packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^[[:space:]]*(#|$)' | sort -u)

# Network fetches and apt's locks, each given up after a while rather than
# waited for without end.
apt_options=(-o Acquire::http::Timeout=20 -o Acquire::https::Timeout=20 -o Acquire::Retries=0
  -o "DPkg::Lock::Timeout=${ZC_PACKAGES_LOCK_SECONDS:-60}")
refresh_seconds=${ZC_PACKAGES_REFRESH_SECONDS:-60}

# The command that brings the installed packages up, with the lists given.
upgrade_command="tools/install-packages.sh --upgrade"
[ $# -eq 0 ] || upgrade_command+=" $*"

# What bringing the installed packages up would install, from the lists as
# they stand (a simulation: no lock, no sudo): apt names each package it
# would replace, "Inst <name> [<installed>] (<newer> ...)", the listed
# packages and what they need of the same updates. One "name installed
# newer" line each.
newer_versions() {
  apt-get -s "${apt_options[@]}" install --only-upgrade --no-install-recommends "${wanted[@]}" 2>/dev/null |
    sed -nE 's/^Inst ([^ ]+) \[([^]]+)\] \(([^ ]+) .*/\1 \2 \3/p'
}

# Prints the "name installed -> newer" lines, two spaces in.
say_versions() {
  local name installed candidate
  for line; do
    read -r name installed candidate <<<"$line"
    echo "  $name $installed -> $candidate"
  done
}

if [ "$mode" = newer ]; then
  mapfile -t newer < <(newer_versions)
  [ ${#newer[@]} -eq 0 ] && exit 0
  echo "The package lists as they stand have newer versions of installed packages this run used:"
  say_versions "${newer[@]}"
  echo "To bring them up: $upgrade_command"
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ "$mode" = install ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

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
  echo "The installed packages are brought up against the lists as they stand."
fi
[ "$mode" = upgrade ] || exit 0

mapfile -t newer < <(newer_versions)
if [ ${#newer[@]} -eq 0 ]; then
  echo "The installed packages are the newest the lists have."
  exit 0
fi
echo "Bringing up:"
say_versions "${newer[@]}"
names=()
for line in "${newer[@]}"; do names+=("${line%% *}"); done
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --only-upgrade \
    --no-install-recommends "${names[@]}"; then
  echo "They could not be brought up: the versions installed stay."
  exit 1
fi
