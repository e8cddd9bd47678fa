#!/usr/bin/env bash
# Times the TIFF reader as a user meets it, `image-tool decode IN OUT.pam`
# (the file held in memory and handed on as "View image file" hands on the
# bytes it decrypts, the picture written as PAM), against libtiff's own
# tools on the same files: `tiffcp -c none` (decodes the strips and writes
# them uncompressed), `tiff2rgba` (decodes into RGBA and writes that) and
# ImageMagick's `convert IN OUT.pam`.
#
#   tools/tiff-decode-time.sh [-r rounds] [-c cpus] [-d folder] [-p picture] IMAGE_TOOL [IMAGE_TOOL ...]
#
# IMAGE_TOOL is build-release/tests/tools/image-tool; give two (a copy of an
# older build and the new one) to compare them in one run. The files are
# made in the folder (default: a new one under build-release/ of this tree)
# from the picture (default: a photo-like picture of 5472 x 3648, 20
# megapixels, which ImageMagick 6 makes as `convert -seed 245 -size
# 5472x3648 plasma:fractal -blur 0x1 -depth 8 -compress none photo.tif`) by
# tiffcp: LZW in strips of 1, 3 (PIL's strips of about 64 KB), 16 and 64
# rows (ImageMagick's) and one strip, each without the predictor (-c lzw)
# and with it (-c lzw:2), and uncompressed in strips of 64 rows (-c none).
#
# A round runs every command once on a file, the order shifted every round,
# each pinned to the same processors (-c, default 2,3) by taskset, its
# processor time the system's account of the finished process (wait4, read
# by Python in microseconds, where GNU time prints hundredths); its output
# is removed after it, so that no command's write replaces an earlier file.
# Each tool's `identify` of the file (the same decode without the PAM
# writer) runs in the round too, so that the writer's share is seen. Rounds
# default to 5. Prints the load average before and after, then for each
# file the medians of processor time (user + system) and each tool's ratio
# to every other command, the median of the rounds' ratios. Compare
# processor time: the machine is shared, and the clock's time is the
# others' as much as ours.
set -euo pipefail

rounds=5
cpus=2,3
folder=""
picture=""
while getopts "r:c:d:p:" option; do
  case "$option" in
    r) rounds="$OPTARG" ;;
    c) cpus="$OPTARG" ;;
    d) folder="$OPTARG" ;;
    p) picture="$(realpath "$OPTARG")" ;;
    *) exit 64 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-r rounds] [-c cpus] [-d folder] [-p picture] IMAGE_TOOL [IMAGE_TOOL ...]" >&2
  exit 64
fi
tools=()
for tool in "$@"; do tools+=("$(realpath "$tool")"); done
magick=$(command -v convert-im6.q16 || command -v convert || true)
# The system's own Python: another one's start-up may run more beside it.
python=$(command -v /usr/bin/python3 || command -v python3 || true)
for needed in tiffcp tiff2rgba tiffinfo taskset "$python" "$magick"; do
  command -v "$needed" >/dev/null || { echo "${needed:-a tool} is not installed (tools/debian-packages-corpus.txt)" >&2; exit 2; }
done

here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "$folder" ]; then
  mkdir -p "$here/build-release"
  folder="$(mktemp -d "$here/build-release/tiff-decode-time.XXXXXX")"
  trap 'rm -rf "$folder"' EXIT
fi
cd "$folder"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -z "$picture" ]; then
  [ -e photo.tif ] || "$magick" -seed 245 -size 5472x3648 plasma:fractal -blur 0x1 -depth 8 -compress none photo.tif
  picture="$folder/photo.tif"
fi
files=()
for rows in 1 3 16 64 one; do
  for predictor in 1 2; do
    name="lzw-rows-$rows-predictor-$predictor.tif"
    strip=$rows
    [ "$rows" = one ] && strip=$(tiffinfo "$picture" 2>/dev/null | awk '/Image Length:/ { print $NF; exit }')
    compression=lzw
    [ "$predictor" = 2 ] && compression=lzw:2
    [ -e "$name" ] || tiffcp -c "$compression" -r "$strip" "$picture" "$name"
    files+=("$name")
  done
done
[ -e none-rows-64.tif ] || tiffcp -c none -r 64 "$picture" none-rows-64.tif
files+=(none-rows-64.tif)
sync

log="$folder/runs.txt"
: > "$log"
# The commands of a round: each tool's decode (ours1, ours2, ...), then
# libtiff's and ImageMagick's.
names=()
for ((i = 1; i <= ${#tools[@]}; ++i)); do names+=("ours$i"); done
names+=(tiffcp tiff2rgba magick)
# One timed run of command $1 on file $2: "file name cpu-seconds" in the log.
run() {
  local name=$1 file=$2 command
  case "$name" in
    ours*) command=("${tools[$((${name#ours} - 1))]}" decode "$file" out.pam) ;;
    identify*) command=("${tools[$((${name#identify} - 1))]}" identify "$file") ;;
    tiffcp) command=(tiffcp -c none "$file" out.tif) ;;
    tiff2rgba) command=(tiff2rgba "$file" out.tif) ;;
    magick) command=("$magick" "$file" out.pam) ;;
  esac
  "$python" -c '
import os, sys
child = os.fork()
if child == 0:
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.dup2(null, 2)
    os.execvp(sys.argv[1], sys.argv[1:])
_, _, used = os.wait4(child, 0)
print("%.4f" % (used.ru_utime + used.ru_stime))' taskset -c "$cpus" "${command[@]}" |
    awk -v f="$file" -v n="$name" '{ print f, n, $1 }' >> "$log"
  rm -f out.pam out.tif
}
for file in "${files[@]}"; do
  for ((round = 0; round < rounds; ++round)); do
    for ((k = 0; k < ${#names[@]}; ++k)); do run "${names[$(((k + round) % ${#names[@]}))]}" "$file"; done
    for ((i = 1; i <= ${#tools[@]}; ++i)); do run "identify$i" "$file"; done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= ${#tools[@]}; ++i)); do echo "ours$i: ${tools[$((i - 1))]}"; done

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
cpu() { awk -v f="$1" -v n="$2" '$1 == f && $2 == n { print $3 }' "$log"; }
# The median of the rounds' ratios of $2 to $3 on file $1.
ratio() { paste <(cpu "$1" "$2") <(cpu "$1" "$3") | awk '{ print $1 / $2 }' | median; }

echo "processor seconds (user + system), median of $rounds rounds; ratios: the median of the rounds' ratios"
for file in "${files[@]}"; do
  line=$(printf "%-29s tiffcp %.3f  tiff2rgba %.3f  magick %.3f" "$file" "$(cpu "$file" tiffcp | median)" \
    "$(cpu "$file" tiff2rgba | median)" "$(cpu "$file" magick | median)")
  echo "$line"
  for ((i = 1; i <= ${#tools[@]}; ++i)); do
    printf "  ours%d %.3f (identify %.3f)  /tiffcp %.2f  /tiff2rgba %.2f  /magick %.2f\n" "$i" \
      "$(cpu "$file" "ours$i" | median)" "$(cpu "$file" "identify$i" | median)" "$(ratio "$file" "ours$i" tiffcp)" \
      "$(ratio "$file" "ours$i" tiff2rgba)" "$(ratio "$file" "ours$i" magick)"
  done
done
