#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt (or of the list
# files given as arguments) that are missing. Runs apt-get update only when
# something must be installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=("$root/tools/debian-packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^[[:space:]]*(#|$)')

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
