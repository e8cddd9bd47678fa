#!/usr/bin/env bash
# Makes the test corpus of the further codecs in this folder: small files
# written by other programs, named by their format and a dash. MANIFEST.tsv
# lists the pictures with their reference decodes (as the common codecs'
# corpus does); sound files have no picture another program could give, so
# SOUNDS.tsv lists them instead with what sox reports of them and a raw copy
# of their sample bytes. Deterministic: every tool runs with fixed options and
# no dither, so a second run gives the same bytes. The tool versions go to
# TOOLS.txt. CI never runs this; the results are committed.
#
#   tests/codecs/more/corpus/make-corpus.sh
#
# Installs its tools first (tools/debian-packages-corpus.txt).
# regressions/ (inputs that once broke a reader) is left alone.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
"$root/tools/install-packages.sh" "$root/tools/debian-packages-corpus.txt"

manifest="$here/MANIFEST.tsv"
printf 'file\tpixel type\treference\ttolerance\tnote\n' > "$manifest"

# --- WAVE ---------------------------------------------------------------------
# wave NAME RATE CHANNELS BITS SECONDS NOTE: 60 Hz hum (left) and 440 Hz
# (right; a mono file has the hum alone) with 663 Hz mixed into both, written
# by sox, with its facts and its samples as raw bytes (sox -t raw: the data
# chunk's bytes in the file's own encoding).
sounds="$here/SOUNDS.tsv"
printf 'file\tchannels\trate\tbits\tframes\tdata size\traw\tnote\n' > "$sounds"
wave() {
  local name=$1 rate=$2 channels=$3 bits=$4 seconds=$5 note=$6
  sox -R -D -n -r "$rate" -c "$channels" -b "$bits" "$here/$name.wav" \
    synth "$seconds" sine 60 sine 440 synth sine mix 663 gain -6
  sox -R -D "$here/$name.wav" -t raw "$here/$name.raw"
  local frames
  frames=$(sox --i -s "$here/$name.wav")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name.wav" "$(sox --i -c "$here/$name.wav")" \
    "$(sox --i -r "$here/$name.wav")" "$(sox --i -b "$here/$name.wav")" "$frames" \
    "$(stat -c %s "$here/$name.raw")" "$name.raw" "$note" >> "$sounds"
}
wave wave-s16-stereo-44100 44100 2 16 0.1 "16 bits, stereo, 44.1 kHz, 16-byte format chunk"
wave wave-s16-mono-22050 22050 1 16 0.2 "16 bits, mono, 22.05 kHz: samples read in pairs"
wave wave-u8-mono-odd 8000 1 8 0.125125 "8 bits, mono, odd data size and its pad byte"
wave wave-s24-stereo-48000 48000 2 24 0.05 "24 bits, stereo, 48 kHz, 40-byte extensible format chunk"

mkdir -p "$here/regressions"
{
  echo "Tool versions that made this corpus:"
  dpkg-query -W -f='${Package} ${Version}\n' sox
} > "$here/TOOLS.txt"
echo "corpus: $(($(wc -l < "$manifest") - 1)) pictures, $(($(wc -l < "$sounds") - 1)) sounds," \
  "$(du -sk "$here" | cut -f1) KB"
