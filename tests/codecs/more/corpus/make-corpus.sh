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
# wave NAME RATE CHANNELS BITS SECONDS NOTE [ENCODING]: 60 Hz hum (left) and
# 440 Hz (right; a mono file has the hum alone; further channels repeat the
# two) with 663 Hz mixed into all, written by sox (integer samples unless
# ENCODING names another), with its facts and its samples as raw bytes (sox
# -t raw: the data chunk's bytes in the file's own encoding).
sounds="$here/SOUNDS.tsv"
printf 'file\tchannels\trate\tbits\tencoding\tframes\tdata size\traw\tnote\n' > "$sounds"
wave() {
  local name=$1 rate=$2 channels=$3 bits=$4 seconds=$5 note=$6 encoding=${7:-}
  sox -R -D -n -r "$rate" -c "$channels" -b "$bits" ${encoding:+-e "$encoding"} "$here/$name.wav" \
    synth "$seconds" sine 60 sine 440 synth sine mix 663 gain -6
  sox -R -D "$here/$name.wav" -t raw "$here/$name.raw"
  local frames
  frames=$(sox --i -s "$here/$name.wav")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name.wav" "$(sox --i -c "$here/$name.wav")" \
    "$(sox --i -r "$here/$name.wav")" "$(sox --i -b "$here/$name.wav")" "$(sox --i -e "$here/$name.wav")" "$frames" \
    "$(stat -c %s "$here/$name.raw")" "$name.raw" "$note" >> "$sounds"
}
wave wave-s16-stereo-44100 44100 2 16 0.1 "16 bits, stereo, 44.1 kHz, 16-byte format chunk"
wave wave-s16-mono-22050 22050 1 16 0.2 "16 bits, mono, 22.05 kHz: samples read in pairs"
wave wave-u8-mono-odd 8000 1 8 0.125125 "8 bits, mono, odd data size and its pad byte"
wave wave-s24-stereo-48000 48000 2 24 0.05 "24 bits, stereo, 48 kHz, 40-byte extensible format chunk"
wave wave-s32-stereo-8000 8000 2 32 0.05 "32 bits, stereo: the top sixteen bits drawn"
wave wave-f32-mono-16000 16000 1 32 0.05 "32-bit float, mono" floating-point
wave wave-s16-6ch-8000 8000 6 16 0.05 "16 bits, six channels: the first two drawn"
# Layouts of WAVE the reader refuses by name (WaveReaderTest), not sounds of
# SOUNDS.tsv since no picture is read from them: RF64 as ffmpeg writes it
# with -rf64 always (its sizes in a "ds64" chunk, the RIFF and data sizes
# 0xFFFFFFFF) and RIFX, in big-endian numbers, as sox writes it with -B.
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.05" -ac 2 -c:a pcm_s16le \
  -rf64 always -fflags +bitexact -flags:a +bitexact "$here/wave-rf64-stereo-8000.wav"
sox -R -D -n -r 8000 -c 2 -b 16 -B "$here/wave-rifx-stereo-8000.wav" synth 0.05 sine 440

# --- Cineon and DPX -----------------------------------------------------------
# 10-bit sources (a PPM and a PGM of maxval 1023, every code reached across
# the sizes, and a PAM of the colours with alpha), written as Cineon and DPX
# by ImageMagick at -depth 10 (DPX of its usual user-defined transfer and of
# printing density) and as DPX of linear transfer by ffmpeg in both byte
# orders. The reference of each file is its 10-bit codes (PAM, maxval 1023,
# grey repeated in three channels, alpha as a fourth), unpacked from the
# published layout by the script below, which stops unless a second opinion
# agrees: for DPX the source within 2 codes, for Cineon and DPX with alpha
# ImageMagick's own decode (it keeps the log-space codes, and it leaves the
# samples of a row's last, partly filled word of alpha files 0).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source_picture() {  # WIDTH HEIGHT KIND(ppm|pgm|pam) OUT
  python3 - "$@" <<'PY'
import sys
width, height, kind, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
samples = []
for y in range(height):
    for x in range(width):
        red = (x * 61 + y * 7) % 1024
        green = (x * 13 + y * 131 + 5) % 1024
        blue = (1023 - x * 29 - y * 3) % 1024
        alpha = (x * 37 + y * 301 + 200) % 1024
        samples += {"ppm": [red, green, blue], "pgm": [(red + green) // 2], "pam": [red, green, blue, alpha]}[kind]
with open(out, "wb") as f:
    if kind == "pam":
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 1023\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height))
    else:
        f.write((b"P6" if kind == "ppm" else b"P5") + b"\n%d %d\n1023\n" % (width, height))
    f.write(b"".join(v.to_bytes(2, "big") for v in samples))
PY
}
reference_codes() {  # FILE SOURCE OUT
  python3 - "$@" <<'PY'
import struct, subprocess, sys
path, source, out = sys.argv[1:4]
data = open(path, "rb").read()
if data[:4] in (b"SDPX", b"XPDS"):
    order = ">" if data[:4] == b"SDPX" else "<"
    dpx = True
    offset, = struct.unpack(order + "I", data[4:8])
    width, height = struct.unpack(order + "II", data[772:780])
    descriptor, bits = data[800], data[803]
    packing, = struct.unpack(order + "H", data[804:806])
    components = {50: 3, 51: 4, 6: 1}[descriptor]
    assert bits == 10 and packing == 1, (bits, packing)
else:
    order = ">" if data[:4] == b"\x80\x2a\x5f\xd7" else "<"
    dpx = False
    offset, = struct.unpack(order + "I", data[4:8])
    channels = data[193]
    width, height = struct.unpack(order + "II", data[200:208])
    assert data[198] == 10
    components = 3 if channels == 3 else 1
words_per_row = {3: width, 1: (width + 2) // 3, 4: (4 * width + 2) // 3}[components]
codes = []
for y in range(height):
    row = offset + 4 * words_per_row * y
    words = struct.unpack(order + "%dI" % words_per_row, data[row:row + 4 * words_per_row])
    if components == 3:
        for w in words:
            codes += [w >> 22 & 1023, w >> 12 & 1023, w >> 2 & 1023]
    elif components == 4:
        # Red, green, blue and alpha run on three a word across the pixels.
        samples = []
        for w in words:
            samples += [w >> 22 & 1023, w >> 12 & 1023, w >> 2 & 1023]
        codes += samples[:4 * width]
    else:
        grey = []
        for w in words:
            grey += [w >> 2 & 1023, w >> 12 & 1023, w >> 22 & 1023]
        for v in grey[:width]:
            codes += [v, v, v]
# The second opinion.
def pnm_samples(blob):
    fields, at = [], 0
    while len(fields) < 4:
        while blob[at:at + 1].isspace():
            at += 1
        start = at
        while not blob[at:at + 1].isspace():
            at += 1
        fields.append(blob[start:at])
    at += 1
    values = struct.unpack(">%dH" % ((len(blob) - at) // 2), blob[at:])
    return fields, values
def magick_decode():
    pam = subprocess.run(["convert-im6.q16", path, "-depth", "16", "pam:-"],
                         check=True, capture_output=True).stdout
    header_end = pam.index(b"ENDHDR\n") + 7
    return struct.unpack(">%dH" % ((len(pam) - header_end) // 2), pam[header_end:])
if dpx and components == 4:
    # ImageMagick's DPX reader puts a code in the top ten bits.
    theirs = [v >> 6 for v in magick_decode()]
    assert theirs == codes, "ImageMagick reads other codes"
elif dpx:
    fields, values = pnm_samples(open(source, "rb").read())
    if fields[0] == b"P5":
        values = [v for v in values for _ in range(3)]
    worst = max(abs(a - b) for a, b in zip(codes, values))
    assert len(values) == len(codes) and worst <= 2, ("source differs", worst)
else:
    theirs = [round(v * 1023 / 65535) for v in magick_decode()]
    assert theirs == codes, "ImageMagick reads other codes"
with open(out, "wb") as f:
    tuple_type = b"4\nMAXVAL 1023\nTUPLTYPE RGB_ALPHA" if components == 4 else b"3\nMAXVAL 1023\nTUPLTYPE RGB"
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %s\nENDHDR\n" % (width, height, tuple_type))
    f.write(b"".join(v.to_bytes(2, "big") for v in codes))
PY
}
# ImageMagick stamps its files with the time of the run: the stamps are
# fixed afterwards so that a second run gives the same bytes.
fixed_times() {  # FILE
  python3 - "$1" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
dpx = data[:4] in (b"SDPX", b"XPDS")
fields = [(136, 24), (1532, 24)] if dpx else [(132, 12), (144, 12), (820, 12), (832, 12)]
for at, size in fields:
    if any(data[at:at + size]):
        data[at:at + size] = b"2026:01:02:03:04:05Z".ljust(size, b"\0")[:size]
open(path, "wb").write(bytes(data))
PY
}
frame() {  # NAME SOURCE NOTE (the file exists)
  reference_codes "$here/$1" "$2" "$here/${1%.*}.pam"
  printf '%s\tZcImageRgba128\t%s\t0\t%s\n' "$1" "${1%.*}.pam" "$3" >> "$manifest"
}
for size in 1x1 17x13 33x7 257x2; do
  width=${size%x*}
  height=${size#*x}
  source_picture "$width" "$height" ppm "$scratch/$size.ppm"
  source_picture "$width" "$height" pgm "$scratch/$size.pgm"
  source_picture "$width" "$height" pam "$scratch/$size.pam"
  # Cineon keeps the file name as it was given: a bare name, wherever the corpus is.
  (cd "$here" && convert-im6.q16 "$scratch/$size.ppm" -depth 10 "cin-rgb-$size.cin")
  fixed_times "$here/cin-rgb-$size.cin"
  frame "cin-rgb-$size.cin" "$scratch/$size.ppm" "ImageMagick, three channels, log codes"
  convert-im6.q16 "$scratch/$size.ppm" -depth 10 "$here/dpx-rgb-$size.dpx"
  fixed_times "$here/dpx-rgb-$size.dpx"
  frame "dpx-rgb-$size.dpx" "$scratch/$size.ppm" "ImageMagick, RGB, big-endian, reference codes 0"
  # Its log colour space set (the codes kept) writes printing-density
  # transfer (1) where ImageMagick otherwise writes user-defined (0).
  convert-im6.q16 "$scratch/$size.ppm" -set colorspace Log -depth 10 "$here/dpx-density-$size.dpx"
  fixed_times "$here/dpx-density-$size.dpx"
  frame "dpx-density-$size.dpx" "$scratch/$size.ppm" "ImageMagick, RGB of printing-density transfer"
  convert-im6.q16 "$scratch/$size.pgm" -depth 10 "$here/dpx-luminance-$size.dpx"
  fixed_times "$here/dpx-luminance-$size.dpx"
  frame "dpx-luminance-$size.dpx" "$scratch/$size.pgm" "ImageMagick, luminance, three pixels a word"
  convert-im6.q16 "$scratch/$size.pam" -depth 10 "$here/dpx-rgba-$size.dpx"
  fixed_times "$here/dpx-rgba-$size.dpx"
  frame "dpx-rgba-$size.dpx" "$scratch/$size.pam" "ImageMagick, RGBA: samples run on three a word across pixels"
  for format in gbrp10be gbrp10le; do
    ffmpeg -v error -y -i "$scratch/$size.ppm" -pix_fmt "$format" -c:v dpx -bitexact \
      -sws_flags +accurate_rnd+full_chroma_int+bitexact "$here/dpx-ffmpeg-$format-$size.dpx"
    frame "dpx-ffmpeg-$format-$size.dpx" "$scratch/$size.ppm" "ffmpeg $format, data at 1664"
  done
done
# ffmpeg's colour source, mid grey (0x808080, which it writes as code 512),
# as DPX of linear transfer (2): ffmpeg shows it as 128 of 255, ImageMagick
# as 127. The second opinion's source holds 128 of 255 at 10 bits.
ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=4x2 -frames:v 1 -c:v dpx -pix_fmt gbrp10le -bitexact \
  "$here/dpx-ffmpeg-grey128-4x2.dpx"
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n4 2\n1023\n" + (514).to_bytes(2, "big") * 24)' \
  > "$scratch/grey128.ppm"
frame "dpx-ffmpeg-grey128-4x2.dpx" "$scratch/grey128.ppm" "ffmpeg gbrp10le of mid grey: linear transfer, code 512"
# Layouts the reader refuses, saying which (no manifest rows): 16- and 8-bit
# DPX from ffmpeg (of its own test picture: from the 10-bit source it would
# keep 10 bits), 8-bit Cineon from ImageMagick.
for format in rgb48le rgb24; do
  ffmpeg -v error -y -f lavfi -i testsrc=s=17x13 -frames:v 1 -pix_fmt "$format" -c:v dpx -bitexact \
    "$here/dpx-ffmpeg-$format-17x13.dpx"
done
(cd "$here" && convert-im6.q16 "$scratch/17x13.ppm" -depth 8 "cin-rgb8-17x13.cin")
fixed_times "$here/cin-rgb8-17x13.cin"

# --- FLIC ---------------------------------------------------------------------
# No Debian tool writes FLIC: make-flic.py writes the files field by field and
# checks its frames against Pillow and ffmpeg (see there); a row per frame.
/usr/bin/python3 "$here/make-flic.py" "$here" >> "$manifest"

# --- IFF ILBM -----------------------------------------------------------------
# ppmtoilbm (netpbm) from 8-bit pictures of the shared sizes: palette files at
# 1 to 8 planes (a picture of at most 2^N colours, -fixplanes N), plain and
# ByteRun1, and HAM6, HAM8 and 24-plane files of a picture of many colours.
# References: ilbmtoppm's decode as PAM. For hold-and-modify files netpbm
# keeps the low bits of the held colour where the reader widens a modified
# channel by repeating its top bits (x 17 at six planes, x 4 + x / 16 at
# eight), so their reference is unpacked by the script below, which stops
# unless every channel has ilbmtoppm's top bits.
iff_picture() {  # WIDTH HEIGHT PLANES(0: many colours) OUT
  python3 - "$@" <<'PY'
import sys
width, height, planes, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
pixels = []
for y in range(height):
    for x in range(width):
        if planes:
            i = (x * 7 + y * 3) % (1 << planes)
            pixels += [(i * 37) % 256, (i * 91 + 40) % 256, (255 - i * 23) % 256]
        else:
            pixels += [(x * 61 + y * 7) % 256, (x * 13 + y * 131 + 5) % 256, (255 - x * 29 - y * 3) % 256]
with open(out, "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (width, height))
    f.write(bytes(pixels))
PY
}
iff_ham_reference() {  # ILBM NETPBM-PAM OUT
  python3 - "$@" <<'PY'
import struct, sys
path, netpbm, out = sys.argv[1:4]
data = open(path, "rb").read()
chunks, at = {}, 12
while at + 8 <= len(data):
    size, = struct.unpack(">I", data[at + 4:at + 8])
    chunks[data[at:at + 4]] = data[at + 8:at + 8 + size]
    at += 8 + size + size % 2
width, height = struct.unpack(">HH", chunks[b"BMHD"][:4])
planes, compression = chunks[b"BMHD"][8], chunks[b"BMHD"][10]
cmap = chunks[b"CMAP"]
body, pos = chunks[b"BODY"], 0
row_bytes = (width + 15) // 16 * 2
def plane_row():
    global pos
    if not compression:
        pos += row_bytes
        return body[pos - row_bytes:pos]
    row = b""
    while len(row) < row_bytes:
        c = body[pos]; pos += 1
        if c < 128: row += body[pos:pos + c + 1]; pos += c + 1
        elif c != 128: row += bytes([body[pos]]) * (257 - c); pos += 1
    return row[:row_bytes]
six = planes == 6
pixels = []
for y in range(height):
    rows = [plane_row() for _ in range(planes)]
    held = list(cmap[0:3])
    for x in range(width):
        v = sum(((rows[k][x // 8] >> (7 - x % 8)) & 1) << k for k in range(planes))
        value, control = (v & 15, v >> 4) if six else (v & 63, v >> 6)
        modify = value * 17 if six else value * 4 + value // 16
        if control == 0: held = list(cmap[3 * value:3 * value + 3])
        else: held[{1: 2, 2: 0, 3: 1}[control]] = modify
        pixels += held
ref = open(netpbm, "rb").read()
ref = ref[ref.index(b"ENDHDR\n") + 7:]
low = 4 if six else 2
assert all(a >> low == b >> low for a, b in zip(pixels, ref)) and len(ref) == len(pixels), path
with open(out, "wb") as f:
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" % (width, height))
    f.write(bytes(pixels))
PY
}
iff_file() {  # NAME SOURCE TOLERANCE NOTE OPTIONS...
  local name=$1 source=$2 tolerance=$3 note=$4
  shift 4
  ppmtoilbm "$@" "$source" > "$here/$name.iff" 2>/dev/null
  ilbmtoppm < "$here/$name.iff" 2>/dev/null | pamtopam > "$here/$name.pam"
  case "$name" in
    iff-ham*)
      mv "$here/$name.pam" "$scratch/$name-netpbm.pam"
      iff_ham_reference "$here/$name.iff" "$scratch/$name-netpbm.pam" "$here/$name.pam" ;;
  esac
  printf '%s\tZcImageRgba32\t%s\t%s\t%s\n' "$name.iff" "$name.pam" "$tolerance" "$note" >> "$manifest"
}
for planes in 1 2 3 4 5 6 7 8; do
  iff_picture 17 13 "$planes" "$scratch/iff-$planes.ppm"
  iff_file "iff-pal$planes-plain-17x13" "$scratch/iff-$planes.ppm" 0 "ppmtoilbm, $planes planes, plain" \
    -fixplanes "$planes" -nocompress
  iff_file "iff-pal$planes-packed-17x13" "$scratch/iff-$planes.ppm" 0 "ppmtoilbm, $planes planes, ByteRun1" \
    -fixplanes "$planes"
done
for size in 1x1 33x7 257x5; do
  width=${size%x*}
  height=${size#*x}
  iff_picture "$width" "$height" 8 "$scratch/iff-8-$size.ppm"
  iff_picture "$width" "$height" 1 "$scratch/iff-1-$size.ppm"
  iff_picture "$width" "$height" 0 "$scratch/iff-many-$size.ppm"
  iff_file "iff-pal8-packed-$size" "$scratch/iff-8-$size.ppm" 0 "ppmtoilbm, 8 planes, ByteRun1" -fixplanes 8
  iff_file "iff-pal1-plain-$size" "$scratch/iff-1-$size.ppm" 0 "ppmtoilbm, 1 plane, plain" -fixplanes 1 -nocompress
done
# One pixel wide, colours 10, 2 and 15 of a 16-colour map (ppmtoilbm keeps
# the map's order): the first pixels of the HAME cookie, which a row that
# narrow cannot hold, so the rows are palette rows.
/usr/bin/python3 - "$scratch/iff-map.ppm" "$scratch/iff-cookie-start.ppm" <<'PY'
import sys
colours = [((i * 53) % 256, (i * 97 + 30) % 256, (255 - i * 15) % 256) for i in range(16)]
open(sys.argv[1], "wb").write(b"P6\n16 1\n255\n" + bytes(sum(colours, ())))
open(sys.argv[2], "wb").write(b"P6\n1 3\n255\n" + bytes(sum([colours[10], colours[2], colours[15]], ())))
PY
iff_file "iff-pal4-cookie-start-1x3" "$scratch/iff-cookie-start.ppm" 0 \
  "ppmtoilbm -map, 4 planes: colours 10, 2 and 15, the cookie's start in a row one pixel wide" \
  -map "$scratch/iff-map.ppm" -fixplanes 4
for size in 17x13 33x7; do
  width=${size%x*}
  height=${size#*x}
  iff_picture "$width" "$height" 0 "$scratch/iff-many-$size.ppm"
  iff_file "iff-ham6-$size" "$scratch/iff-many-$size.ppm" 0 "ppmtoilbm -ham6, ByteRun1" -ham6
  iff_file "iff-ham8-$size" "$scratch/iff-many-$size.ppm" 0 "ppmtoilbm -ham8, ByteRun1" -ham8
  iff_file "iff-rgb24-$size" "$scratch/iff-many-$size.ppm" 0 "ppmtoilbm -24force, ByteRun1" -24force
done
# A mask plane after each row's planes (masking 1), which the reader passes
# over: ilbmtoppm's picture, opaque, is the reference.
python3 - "$scratch/iff-mask.pbm" <<'PY'
import sys
open(sys.argv[1], "w").write("P1\n17 13\n" + "\n".join(
    " ".join("1" if (x * 3 + y) % 5 else "0" for x in range(17)) for y in range(13)) + "\n")
PY
iff_file "iff-pal4-masked-17x13" "$scratch/iff-4.ppm" 0 "ppmtoilbm -maskfile, 4 planes and a mask plane, ByteRun1" \
  -fixplanes 4 -maskfile "$scratch/iff-mask.pbm"
iff_file "iff-rgb24-masked-17x13" "$scratch/iff-many-17x13.ppm" 0 \
  "ppmtoilbm -24force -maskfile, 24 planes and a mask plane, plain" -24force -nocompress -maskfile "$scratch/iff-mask.pbm"

# --- Photo CD -----------------------------------------------------------------
# One Base-level image pack (788,480 bytes, below the 800,000-byte limit of
# the Base reader) written by ImageMagick from a portrait picture with a red
# marker in its top-left corner; ImageMagick turns a portrait picture and
# records orientation 1. No PAM reference: the reader tones by the picture's
# histogram, ImageMagick does not; its test rebuilds the source picture with
# the same command and compares.
convert-im6.q16 -size 512x768 gradient:'#203040-#c0e0a0' -fill '#e02020' -draw 'rectangle 0,0 63,63' \
  -fill '#2040e0' -draw 'circle 256,400 256,300' "$scratch/pcd-source.ppm"
convert-im6.q16 "$scratch/pcd-source.ppm" "pcd:$here/pcd-base-portrait.pcd"

# --- Filmstrips ---------------------------------------------------------------
# No packaged tool writes filmstrips: this script writes them. A filmstrip is
# a 16-byte little-endian header ("MFLM", width, height, frame count) and
# frames of three byte planes (red, green, blue), each plane row by row from
# the top. No manifest rows: the tests read the files and know their pixels,
# and the damage test and the fuzz target take them as they are.
python3 - "$here" <<'PY'
import struct, sys
here = sys.argv[1]

def pixel(x, y, k):  # the red, green and blue of pixel (x, y) in frame k
    return ((x * 37 + k * 50) % 256, (y * 23 + k * 70) % 256, (x * 11 + y * 5 + k * 90) % 256)

def film(name, width, height, count, frames=None, cut=0):
    # count: the header's frame count; frames: how many are stored (default
    # all); cut: bytes dropped from the end.
    frames = count if frames is None else frames
    data = b"MFLM" + struct.pack("<3I", width, height, count)
    for k in range(frames):
        for channel in range(3):
            data += bytes(pixel(x, y, k)[channel] for y in range(height) for x in range(width))
    open("%s/%s" % (here, name), "wb").write(data[:len(data) - cut])

film("flm-1x1-1frame.flm", 1, 1, 1)
film("flm-2x1-3frames.flm", 2, 1, 3)
film("flm-17x13-4frames.flm", 17, 13, 4)
film("flm-5x3-extra-frame.flm", 5, 3, 2, frames=3)
film("flm-9x7-cut-in-frame-2.flm", 9, 7, 3, cut=100)
PY

# --- PCX ----------------------------------------------------------------------
# PCX files of netpbm's ppmtopcx (256 colours, 24-bit, 16 colours in four
# planes, 4 and 8 colours in two and three planes, two colours), ImageMagick
# (24-bit, palette, and colour with alpha in four planes of 8 bits) and
# Pillow (modes 1, L, P and RGB), from one 8-bit picture at each size
# (gradients, a hard-edged block and seeded noise). The reference of each is
# pcxtoppm's decode as PAM, and every file reads to it exactly; pcxtoppm
# knows no alpha, so the reference of ImageMagick's files with alpha is
# their source picture, which ImageMagick's own decode must give back.
rgb8_source() {  # WIDTH HEIGHT OUT.ppm
  /usr/bin/python3 - "$@" <<'PY'
import sys
width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
state, samples = 4242, []
for y in range(height):
    for x in range(width):
        for c in range(3):
            v = [x / max(width - 1, 1), y / max(height - 1, 1), (x + y) / max(width + height - 2, 1)][c]
            if width // 4 <= x < width // 2 and height // 4 <= y < height // 2:
                v = 1.0 if c % 2 == 0 else 0.0
            state = state * 16807 % 2147483647
            v = min(1.0, max(0.0, v + (state / 2147483647 - 0.5) / 8))
            samples.append(int(v * 255 + 0.5))
open(out, "wb").write(b"P6\n%d %d\n255\n" % (width, height) + bytes(samples))
PY
}
pcx() {  # NAME TYPE NOTE (the file exists)
  pcxtoppm "$here/$1" | pamtopam > "$here/${1%.*}.pam"
  printf '%s\t%s\t%s\t0\t%s\n' "$1" "$2" "${1%.*}.pam" "$3" >> "$manifest"
}
with_alpha() {  # IN.ppm OUT.pam: the picture with an alpha ramp
  /usr/bin/python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields = data.split(b"\n", 3)
width, height = map(int, fields[1].split())
pixels = fields[3]
samples = bytearray()
for y in range(height):
    for x in range(width):
        at = 3 * (y * width + x)
        samples += pixels[at:at + 3] + bytes([(x * 23 + y * 41 + 100) % 256])
with open(sys.argv[2], "wb") as f:
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height))
    f.write(bytes(samples))
PY
}
for size in 1x1 17x13 33x7 257x3; do
  width=${size%x*}
  height=${size#*x}
  src="$scratch/pcx-$size.ppm"
  rgb8_source "$width" "$height" "$src"
  pnmquant 256 "$src" 2>/dev/null | ppmtopcx -8bit > "$here/pcx-ppmtopcx-8bit-$size.pcx" 2>/dev/null
  pcx "pcx-ppmtopcx-8bit-$size.pcx" ZcImageIndexedColor "ppmtopcx -8bit: 256 colours, palette at the end"
  ppmtopcx -24bit "$src" > "$here/pcx-ppmtopcx-24bit-$size.pcx" 2>/dev/null
  pcx "pcx-ppmtopcx-24bit-$size.pcx" ZcImageRgb24 "ppmtopcx -24bit: three planes"
  pnmquant 16 "$src" 2>/dev/null | ppmtopcx -planes 4 > "$here/pcx-ppmtopcx-planes4-$size.pcx" 2>/dev/null
  pcx "pcx-ppmtopcx-planes4-$size.pcx" ZcImageIndexedColor "ppmtopcx -planes 4: 16 colours in four bit planes"
  ppmtopgm "$src" | pamditherbw -randomseed=1 | pamtopnm | ppmtopcx > "$here/pcx-ppmtopcx-1bit-$size.pcx" 2>/dev/null
  pcx "pcx-ppmtopcx-1bit-$size.pcx" ZcImageRgba32 "ppmtopcx of a PBM: two colours"
  # A picture of one pixel has one colour, which ppmtopcx writes in one plane.
  if [ "$size" != 1x1 ]; then
    for colours in 4 8; do
      planes=$((colours == 4 ? 2 : 3))
      pnmquant "$colours" "$src" 2>/dev/null | ppmtopcx > "$here/pcx-ppmtopcx-planes$planes-$size.pcx" 2>/dev/null
      pcx "pcx-ppmtopcx-planes$planes-$size.pcx" ZcImageIndexedColor "ppmtopcx of $colours colours: $planes bit planes"
    done
  fi
  with_alpha "$src" "$scratch/pcx-rgba-$size.pam"
  convert-im6.q16 "$scratch/pcx-rgba-$size.pam" "$here/pcx-im-rgba-$size.pcx"
  pamtopam < "$scratch/pcx-rgba-$size.pam" > "$here/pcx-im-rgba-$size.pam"
  convert-im6.q16 "$here/pcx-im-rgba-$size.pcx" pam:- | pamtopam | cmp -s - "$here/pcx-im-rgba-$size.pam" ||
    { echo "ImageMagick does not read pcx-im-rgba-$size.pcx back as its source" >&2; exit 1; }
  printf '%s\tZcImageRgba32\t%s\t0\t%s\n' "pcx-im-rgba-$size.pcx" "pcx-im-rgba-$size.pam" \
    "ImageMagick of a picture with alpha: four planes of 8 bits" >> "$manifest"
  convert-im6.q16 "$src" -type TrueColor "$here/pcx-im-24bit-$size.pcx"
  pcx "pcx-im-24bit-$size.pcx" ZcImageRgb24 "ImageMagick: 24-bit"
  convert-im6.q16 "$src" -colors 64 -type Palette "$here/pcx-im-palette-$size.pcx"
  pcx "pcx-im-palette-$size.pcx" ZcImageIndexedColor "ImageMagick: palette"
  for mode in 1 L P RGB; do
    # Pillow's 1 x 1 RGB file ends after its green plane: pcxtoppm refuses it.
    if [ "$mode" = RGB ] && [ "$size" = 1x1 ]; then continue; fi
    lower=$(echo "$mode" | tr 'A-Z' 'a-z')
    /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert(sys.argv[2]).save(sys.argv[3])' \
      "$src" "$mode" "$here/pcx-pil-$lower-$size.pcx"
    case $mode in 1) type=ZcImageRgba32 ;; RGB) type=ZcImageRgb24 ;; *) type=ZcImageIndexedColor ;; esac
    pcx "pcx-pil-$lower-$size.pcx" "$type" "Pillow mode $mode"
  done
done

# --- PPM ----------------------------------------------------------------------
# Binary PPM files of netpbm's pnmtopnm and ImageMagick, and pamdepth's
# maxvals 1, 15, 100, 254 and 65535 (two-byte samples), from the same 8-bit
# pictures. References: netpbm's decode at maxval 255 (pamdepth rounds; the
# reader's table truncates below 255, so those rows allow 1).
ppm() {  # NAME TOLERANCE NOTE (the file exists)
  pamdepth 255 "$here/$1" | pamtopam > "$here/${1%.*}.pam"
  printf '%s\tZcImageRgb24\t%s\t%s\t%s\n' "$1" "${1%.*}.pam" "$2" "$3" >> "$manifest"
}
for size in 1x1 17x13 33x7 257x3; do
  src="$scratch/pcx-$size.ppm"
  pnmtopnm "$src" > "$here/ppm-pnmtopnm-$size.ppm"
  ppm "ppm-pnmtopnm-$size.ppm" 0 "pnmtopnm, maxval 255"
  convert-im6.q16 "$src" "$here/ppm-im-$size.ppm"
  ppm "ppm-im-$size.ppm" 0 "ImageMagick, maxval 255"
done
# Header comments: ImageMagick's "#" line (-set comment, as GIMP writes its
# CREATOR line), and a header of comments, blanks, tabs and CR LF between
# every field (the script writes it around pnmtopnm's samples).
convert-im6.q16 "$scratch/pcx-17x13.ppm" -set comment "made for the corpus" "$here/ppm-im-comment-17x13.ppm"
ppm "ppm-im-comment-17x13.ppm" 0 "ImageMagick -set comment: a comment line before the width"
pnmtopnm "$scratch/pcx-17x13.ppm" | /usr/bin/python3 -c '
import sys
data = sys.stdin.buffer.read()
samples = data[data.index(b"255\n") + 4:]
sys.stdout.buffer.write(b"P6 # width\r\n\t17 #height\n\n 13\r\n# maxval\n255\n" + samples)' > "$here/ppm-spaced-comments-17x13.ppm"
ppm "ppm-spaced-comments-17x13.ppm" 0 "comments, blanks, tabs and CR LF between the fields"
for maxval in 1 15 100 254 65535; do
  pamdepth "$maxval" "$scratch/pcx-17x13.ppm" | pnmtopnm > "$here/ppm-maxval-$maxval-17x13.ppm"
  ppm "ppm-maxval-$maxval-17x13.ppm" 1 "pamdepth $maxval"
done

# --- SGI ----------------------------------------------------------------------
# SGI files of netpbm's pnmtosgi (run-length and verbatim, colour and grey)
# and ImageMagick (RGB, RGBA and grey), from the same 8-bit pictures; and one
# 16-bit file of pnmtosgi, which the reader refuses (no manifest row).
# References: netpbm's sgitopnm decode (grey files repeat their one channel).
sgi() {  # NAME NOTE (the file exists)
  sgitopnm "$here/$1" 2>/dev/null | ppmtoppm | pamtopam > "$here/${1%.*}.pam"
  printf '%s\tZcImageRgb24\t%s\t0\t%s\n' "$1" "${1%.*}.pam" "$2" >> "$manifest"
}
for size in 1x1 17x13 33x7 257x3; do
  src="$scratch/pcx-$size.ppm"
  pnmtosgi -rle "$src" > "$here/sgi-pnmtosgi-rle-$size.sgi" 2>/dev/null
  sgi "sgi-pnmtosgi-rle-$size.sgi" "pnmtosgi -rle"
  pnmtosgi -verbatim "$src" > "$here/sgi-pnmtosgi-verbatim-$size.sgi" 2>/dev/null
  sgi "sgi-pnmtosgi-verbatim-$size.sgi" "pnmtosgi -verbatim"
  ppmtopgm "$src" | pnmtosgi -rle > "$here/sgi-pnmtosgi-grey-$size.sgi" 2>/dev/null
  sgi "sgi-pnmtosgi-grey-$size.sgi" "pnmtosgi -rle of a PGM: one channel"
  convert-im6.q16 "$src" -compress RLE "$here/sgi-im-rgb-$size.sgi"
  sgi "sgi-im-rgb-$size.sgi" "ImageMagick, three channels"
  convert-im6.q16 "$src" -alpha set -channel A -evaluate set 50% +channel -compress RLE "$here/sgi-im-rgba-$size.sgi"
  sgi "sgi-im-rgba-$size.sgi" "ImageMagick, four channels: the fourth not read"
  convert-im6.q16 "$src" -colorspace Gray -compress RLE "$here/sgi-im-grey-$size.sgi"
  sgi "sgi-im-grey-$size.sgi" "ImageMagick, grey"
done
pamdepth 65535 "$scratch/pcx-17x13.ppm" | pnmtosgi -verbatim > "$here/sgi-pnmtosgi-16bit-17x13.sgi" 2>/dev/null

# --- Utah RLE -----------------------------------------------------------------
# Utah RLE files of netpbm's pnmtorle from the same 8-bit pictures, without
# and with -alpha (transparent where the source pixel is black: every fifth
# pixel of these is made black first). pnmtorle dates its HISTORY comment;
# the date is set to a fixed one of the same length, so that a second run
# gives the same bytes. References: rletopnm's decode as PAM; for the -alpha
# files its --alphaout mask joins the colours as the alpha channel (the
# single-hyphen -alphaout is refused by Debian 12's rletopnm).
rle() {  # NAME NOTE (the file exists)
  local base=${1%.*}
  if [[ $1 == *-alpha-* ]]; then
    rletopnm --alphaout="$scratch/$base-alpha.pgm" "$here/$1" > "$scratch/$base-colour.ppm" 2>/dev/null
    pamstack -tupletype=RGB_ALPHA "$scratch/$base-colour.ppm" "$scratch/$base-alpha.pgm" > "$here/$base.pam" 2>/dev/null
    printf '%s\tZcImageRgba32\t%s\t0\t%s\n' "$1" "$base.pam" "$2" >> "$manifest"
  else
    rletopnm "$here/$1" 2>/dev/null | pamtopam > "$here/$base.pam"
    printf '%s\tZcImageRgba32\t%s\t0\t%s\n' "$1" "$base.pam" "$2" >> "$manifest"
  fi
}
rle_fixed_date() {  # FILE
  /usr/bin/python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
date = re.compile(rb"on [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}")
open(sys.argv[1], "wb").write(date.sub(b"on Thu Jan  1 00:00:00 1970", data, count=1))
PY
}
rle_black_fifths() {  # IN.ppm OUT.ppm
  /usr/bin/python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
head_end = 0
for _ in range(3):
    head_end = data.index(b"\n", head_end) + 1
pixels = bytearray(data[head_end:])
for p in range(0, len(pixels) // 3, 5):
    pixels[3 * p:3 * p + 3] = b"\0\0\0"
open(sys.argv[2], "wb").write(data[:head_end] + bytes(pixels))
PY
}
for size in 1x1 17x13 33x7 257x3; do
  src="$scratch/pcx-$size.ppm"
  pnmtorle < "$src" > "$here/rle-pnmtorle-$size.rle" 2>/dev/null
  rle_fixed_date "$here/rle-pnmtorle-$size.rle"
  rle "rle-pnmtorle-$size.rle" "pnmtorle: no background, comment, three channels"
  rle_black_fifths "$src" "$scratch/rle-black-$size.ppm"
  pnmtorle -alpha < "$scratch/rle-black-$size.ppm" > "$here/rle-pnmtorle-alpha-$size.rle" 2>/dev/null
  rle_fixed_date "$here/rle-pnmtorle-alpha-$size.rle"
  rle "rle-pnmtorle-alpha-$size.rle" "pnmtorle -alpha: alpha 0 where the source is black"
  # The picture's grey form: a file of one channel.
  ppmtopgm "$src" | pnmtorle > "$here/rle-pnmtorle-grey-$size.rle" 2>/dev/null
  rle_fixed_date "$here/rle-pnmtorle-grey-$size.rle"
  rle "rle-pnmtorle-grey-$size.rle" "pnmtorle of a PGM: one channel, grey"
done

# --- Raw ----------------------------------------------------------------------
# ImageMagick's raw files ("rgb:", "rgba:" and "gray:" at 8 and 16 bits, low
# byte first, by pixel, line and plane) of 17 x 13 pictures made below at the
# file's own depth, so that no sample is rescaled: each file's reference is
# its source picture. A row's note holds the record the raw codec reads the
# file by (Type 0 RGB, 1 RGBA, 2 grey; Order 0 by pixel, 1 by line, 2 by plane).
raw_source() {  # CHANNELS(1|3|4) MAXVAL OUT.pam
  /usr/bin/python3 - "$@" <<'PY'
import sys
channels, maxval, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
width, height, state, samples = 17, 13, 2024, []
for y in range(height):
    for x in range(width):
        state = state * 16807 % 2147483647
        noise = state / 2147483647 - 0.5
        colour = [x / 16, y / 12, (x + y) / 28, 1 - (x * 3 + y) / 72]
        if 4 <= x < 9 and 3 <= y < 7:
            colour[:3] = [1.0, 0.0, 1.0]
        values = [min(1.0, max(0.0, v + noise / 8)) for v in colour]
        if channels == 1:
            values = [values[0] * 0.3 + values[1] * 0.6 + values[2] * 0.1]
        samples += [int(v * maxval + 0.5) for v in values[:channels]]
tuple_type = {1: b"GRAYSCALE", 3: b"RGB", 4: b"RGB_ALPHA"}[channels]
size = 1 if maxval < 256 else 2
with open(out, "wb") as f:
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
            % (width, height, channels, maxval, tuple_type))
    f.write(b"".join(v.to_bytes(size, "big") for v in samples))
PY
}
raw() {  # KIND(rgb|rgba|gray) DEPTH(8|16) INTERLACE(none|line|plane) PIXELTYPE
  local kind=$1 depth=$2 interlace=$3 reference="raw-$1$2-17x13.pam"
  local name="raw-$kind$depth-$interlace-17x13.raw"
  local channels type order
  case $kind in rgb) channels=3 type=0 ;; rgba) channels=4 type=1 ;; gray) channels=1 type=2 ;; esac
  case $interlace in none) order=0 ;; line) order=1 ;; plane) order=2 ;; esac
  [ -f "$here/$reference" ] || raw_source "$channels" $(((1 << depth) - 1)) "$here/$reference"
  convert-im6.q16 "$here/$reference" -depth "$depth" -endian LSB -interlace "$interlace" "$kind:$here/$name"
  printf '%s\t%s\t%s\t0\tImageMagick %s: -depth %s -endian LSB -interlace %s; record Type=%s Order=%s Depth=%s Wid=17 Hgt=13\n' \
    "$name" "$4" "$reference" "$kind" "$depth" "$interlace" "$type" "$order" "$depth" >> "$manifest"
}
rm -f "$here"/raw-*-17x13.pam
raw rgb 8 none ZcImageRgb24
raw rgb 16 none ZcImageRgb48
raw rgb 8 line ZcImageRgb24
raw rgb 16 line ZcImageRgb48
raw rgb 8 plane ZcImageRgb24
raw rgb 16 plane ZcImageRgb48
raw gray 8 none ZcImageGray8
raw gray 16 none ZcImageGray16
raw rgba 8 none ZcImageRgba32
raw rgba 16 plane ZcImageRgba64

# --- PICT ---------------------------------------------------------------------
# Two PICT files of the 17 x 13 picture of the PCX files, by netpbm's
# ppmtopict (at most 256 colours) and ImageMagick. No references: nothing
# here reads PICT pictures; the tests identify the files.
pnmquant 256 "$scratch/pcx-17x13.ppm" 2>/dev/null | ppmtopict > "$here/pict-netpbm-17x13.pict" 2>/dev/null
convert-im6.q16 "$scratch/pcx-17x13.ppm" "pict:$here/pict-imagemagick-17x13.pict"

# --- QuickTime ----------------------------------------------------------------
# A QuickTime movie of ffmpeg's of one frame of red, coded as PNG: a file type
# atom of the QuickTime brand first, as ffmpeg writes a ".mov". No reference:
# nothing here plays movies; the tests identify the file.
ffmpeg -v error -y -f lavfi -i color=c=red:s=16x16 -frames:v 1 -c:v png -bitexact -fflags +bitexact \
  -map_metadata -1 "$here/mov-ffmpeg-16x16.mov"

mkdir -p "$here/regressions"
{
  echo "Tool versions that made this corpus:"
  dpkg-query -W -f='${Package} ${Version}\n' sox imagemagick-6.q16 ffmpeg python3 netpbm python3-pil
} > "$here/TOOLS.txt"
echo "corpus: $(($(wc -l < "$manifest") - 1)) pictures, $(($(wc -l < "$sounds") - 1)) sounds," \
  "$(du -sk "$here" | cut -f1) KB"
