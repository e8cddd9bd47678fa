#!/usr/bin/env bash
# Times a decryption onto the disk against `dd ... conv=fsync` of the same
# size, each as a first run and at once repeated, in alternating rounds.
#
#   tools/decrypt-disk-time.sh [-s MiB] [-r rounds] [-p seconds] [-d folder] TOOL [TOOL ...]
#
# TOOL is a zcx-tool (build-release/tests/tools/zcx-tool); give two (an old
# copy and the new build) to compare them in one run. The plaintext and its
# ".zcx" are made once in the folder (default: a new one under build-release/
# of this tree, on its disk), encrypted by the first TOOL; they stay in
# memory throughout, as in the case measured: the time is the writing's.
#
# A round takes dd and each TOOL in turn, the order shifted every round. Each
# goes twice: "first" after its old output was removed, `sync` and a pause of
# -p seconds (default 5), so the memory the new output's page cache takes
# has not been used just before; "again" straight after removing that output
# and `sync`, so it takes the memory just freed. On a virtual machine whose
# free memory goes back to the host (free page reporting), the first run
# pays for the host to supply the memory again; the repeated one does not.
#
# Prints each run (elapsed and system seconds) and at the end, per writer and
# state, the median and the range, the median against dd's of the same
# state, and the load average before and after. Needs GNU time
# (/usr/bin/time).
set -euo pipefail

size=1024
rounds=6
pause=5
folder=""
while getopts "s:r:p:d:" option; do
  case "$option" in
    s) size="$OPTARG" ;;
    r) rounds="$OPTARG" ;;
    p) pause="$OPTARG" ;;
    d) folder="$OPTARG" ;;
    *) exit 64 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-s MiB] [-r rounds] [-p seconds] [-d folder] TOOL [TOOL ...]" >&2
  exit 64
fi
tools=()
for tool in "$@"; do tools+=("$(realpath "$tool")"); done

here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "$folder" ]; then
  mkdir -p "$here/build-release"
  folder="$(mktemp -d "$here/build-release/decrypt-disk-time.XXXXXX")"
  trap 'rm -rf "$folder"' EXIT
fi
cd "$folder"
log="$folder/runs.txt"
: > "$log"

echo "folder: $folder ($(df --output=fstype,source . | tail -1 | tr -s ' '))"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
head -c "$((size << 20))" /dev/urandom > plain
"${tools[0]}" encrypt --password x plain plain.zcx
sync

# One timed run of writer $1 (dd, or a tool's index) in state $2.
run() {
  local name=$1 state=$2 out="out-$1"
  rm -f "$out"
  sync
  if [ "$state" = first ]; then sleep "$pause"; fi
  local command=(dd if=/dev/zero of="$out" bs=1M count="$size" conv=fsync status=none)
  if [ "$name" != dd ]; then
    command=("${tools[$name]}" decrypt --password x plain.zcx "$out")
    name="tool$((name + 1))"
  fi
  local figures
  figures=$({ /usr/bin/time -f '%e %S' "${command[@]}" 2>&1 >/dev/null; } | tail -1)
  echo "$name $state $figures" | tee -a "$log"
}

writers=(dd)
for ((i = 0; i < ${#tools[@]}; ++i)); do writers+=("$i"); done
for ((round = 0; round < rounds; ++round)); do
  for ((k = 0; k < ${#writers[@]}; ++k)); do
    writer=${writers[$(((k + round) % ${#writers[@]}))]}
    run "$writer" first
    run "$writer" again
  done
done
rm -f out-*

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < ${#tools[@]}; ++i)); do echo "tool$((i + 1)): ${tools[$i]}"; done
# The median of the numbers on standard input, one a line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Column $3 (3: elapsed, 4: system) of writer $1's runs in state $2.
figures() { awk -v n="$1" -v s="$2" -v c="$3" '$1 == n && $2 == s { print $c }' "$log"; }

echo "writer state  elapsed median (range)  system median  elapsed / dd's"
for state in first again; do
  dd=$(figures dd "$state" 3 | median)
  for name in dd $(for ((i = 1; i <= ${#tools[@]}; ++i)); do echo "tool$i"; done); do
    elapsed=$(figures "$name" "$state" 3 | median)
    low=$(figures "$name" "$state" 3 | sort -n | head -1)
    high=$(figures "$name" "$state" 3 | sort -n | tail -1)
    system=$(figures "$name" "$state" 4 | median)
    awk -v n="$name" -v s="$state" -v e="$elapsed" -v l="$low" -v h="$high" -v y="$system" -v d="$dd" \
      'BEGIN { printf "%-6s %-5s  %.2f (%.2f-%.2f)  %.2f  %.2f\n", n, s, e, l, h, y, e / d }'
  done
done
