#!/usr/bin/env bash
# Makes the codec test corpus in this folder: small pictures in every format
# the common codecs read, written by other programs, each with its reference
# decode as PAM (16-bit where the format has it), and MANIFEST.tsv listing
# them. Deterministic: the pictures come from a fixed-seed generator and
# every tool runs with fixed options, so a second run gives the same bytes.
# The tool versions go to TOOLS.txt. CI never runs this; the results are
# committed.
#
#   tests/codecs/common/corpus/make-corpus.sh
#
# Installs its tools first (tools/debian-packages-corpus.txt). ImageMagick is
# called by its versioned name, never a `convert` found earlier on the path.
# regressions/ (inputs that once broke a reader) is left alone.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
"$root/tools/install-packages.sh" "$root/tools/debian-packages-corpus.txt"

im=/usr/bin/convert-im6.q16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Source pictures ----------------------------------------------------------
# picture W H CHANNELS MAXVAL SEED: a plain PNM (P2 or P3) of gradients, a
# hard-edged block and seeded noise, from a Park-Miller generator so that
# every awk gives the same numbers.
picture() {
  awk -v w="$1" -v h="$2" -v ch="$3" -v maxval="$4" -v seed="$5" 'BEGIN {
    state = seed
    print (ch == 1 ? "P2" : "P3"); print w, h; print maxval
    for (y = 0; y < h; y++) {
      line = ""
      for (x = 0; x < w; x++) {
        for (c = 0; c < ch; c++) {
          if (c == 0) v = (w > 1) ? x / (w - 1) : 0.5
          else if (c == 1) v = (h > 1) ? y / (h - 1) : 0.5
          else v = (w + h > 2) ? (x + y) / (w + h - 2) : 0.25
          if (x >= w / 4 && x < w / 2 && y >= h / 4 && y < h / 2) v = (c % 2 == 0) ? 1 : 0
          state = (state * 16807) % 2147483647
          v = v + (state / 2147483647 - 0.5) / 8
          if (v < 0) v = 0
          if (v > 1) v = 1
          line = line " " int(v * maxval + 0.5)
        }
      }
      print line
    }
  }'
}

# An alpha plane: opaque, transparent in the left column, ramps elsewhere.
alpha_plane() {
  awk -v w="$1" -v h="$2" -v maxval="$3" 'BEGIN {
    print "P2"; print w, h; print maxval
    for (y = 0; y < h; y++) {
      line = ""
      for (x = 0; x < w; x++) {
        if (x == 0 && w > 1) v = 0
        else if (y % 3 == 0) v = maxval
        else v = int(maxval * ((x * 7 + y * 3) % 16) / 15)
        line = line " " v
      }
      print line
    }
  }'
}

sizes="1x1 17x13 33x7 257x5"
make_sources() {
  local size=$1 w h
  w=${size%x*}; h=${size#*x}
  local s="$work/$size"
  mkdir -p "$s"
  picture "$w" "$h" 3 255 1234 | pamtopam > "$s/rgb8.pam"
  picture "$w" "$h" 1 255 5678 | pamtopam > "$s/gray8.pam"
  picture "$w" "$h" 3 65535 4321 | pamtopam > "$s/rgb16.pam"
  picture "$w" "$h" 1 65535 8765 | pamtopam > "$s/gray16.pam"
  alpha_plane "$w" "$h" 255 | pamtopam > "$s/alpha8.pam"
  alpha_plane "$w" "$h" 65535 | pamtopam > "$s/alpha16.pam"
  pamtopnm < "$s/rgb8.pam" > "$s/rgb8.ppm"
  pamtopnm < "$s/gray8.pam" > "$s/gray8.pgm"
  pamstack -quiet -tupletype RGB_ALPHA "$s/rgb8.pam" "$s/alpha8.pam" > "$s/rgba8.pam"
  pamstack -quiet -tupletype RGB_ALPHA "$s/rgb16.pam" "$s/alpha16.pam" > "$s/rgba16.pam"
  pamstack -quiet -tupletype GRAYSCALE_ALPHA "$s/gray8.pam" "$s/alpha8.pam" > "$s/graya8.pam"
  pamstack -quiet -tupletype GRAYSCALE_ALPHA "$s/gray16.pam" "$s/alpha16.pam" > "$s/graya16.pam"
  pamtopnm < "$s/rgb8.pam" | pnmquant 40 2>/dev/null > "$s/rgb8-40.ppm"
  pamtopnm < "$s/rgb8.pam" | pnmquant 14 2>/dev/null > "$s/rgb8-14.ppm"
  pamtopnm < "$s/gray8.pam" | pamthreshold -simple 2>/dev/null > "$s/bit.pbm"
}
for size in $sizes; do make_sources "$size"; done

# --- The corpus ---------------------------------------------------------------
find "$here" -maxdepth 1 -type f ! -name make-corpus.sh ! -name 'nef-raw-model.*' -delete
manifest="$here/MANIFEST.tsv"
printf 'file\tpixel type\treference\ttolerance\tnote\n' > "$manifest"

# entry FILE PIXELTYPE TOLERANCE NOTE: the file is in $here; its reference
# decode must be at $work/ref.pam and becomes FILE's stem + ".pam".
entry() {
  local file=$1 type=$2 tolerance=$3 note=$4 reference
  reference="${file%.*}.pam"
  # References are PAM whatever the decoder wrote.
  pamtopam < "$work/ref.pam" > "$here/$reference"
  printf '%s\t%s\t%s\t%s\t%s\n' "$file" "$type" "$reference" "$tolerance" "$note" >> "$manifest"
}

# ImageMagick writes no time or date into its files here.
im_png() { "$im" "${@:1:$#-1}" -define png:exclude-chunks=date,time,tIME "${@: -1}"; }

for size in $sizes; do
  s="$work/$size"
  main="$size"
  # BMP: netpbm's writer for the plain kinds, ImageMagick for the others.
  ppmtobmp -bpp 24 < "$s/rgb8.pam" > "$here/bmp-rgb24-$main.bmp" 2>/dev/null
  bmptopnm < "$here/bmp-rgb24-$main.bmp" > "$work/ref.pam" 2>/dev/null
  entry "bmp-rgb24-$main.bmp" ZcImageRgb24 0 "24 bits, 40-byte header"
  ppmtobmp -bpp 8 < "$s/rgb8-40.ppm" > "$here/bmp-pal8-$main.bmp" 2>/dev/null
  bmptopnm < "$here/bmp-pal8-$main.bmp" > "$work/ref.pam" 2>/dev/null
  entry "bmp-pal8-$main.bmp" ZcImageIndexedColor 0 "8 bits, palette of 40"

  # GIF
  ppmtogif < "$s/rgb8-40.ppm" > "$here/gif-pal-$main.gif" 2>/dev/null
  giftopnm < "$here/gif-pal-$main.gif" > "$work/ref.pam" 2>/dev/null
  entry "gif-pal-$main.gif" ZcImageIndexedColor 0 "40 colours"

  # JPEG: decoded by the same library the codec uses.
  cjpeg -quality 90 < "$s/rgb8.ppm" > "$here/jpeg-rgb-$main.jpg" 2>/dev/null
  djpeg -pnm < "$here/jpeg-rgb-$main.jpg" > "$work/ref.pam"
  entry "jpeg-rgb-$main.jpg" ZcImageRgb24 0 "JFIF, 4:2:0, quality 90"

  # PNG
  pamtopng < "$s/rgba8.pam" > "$here/png-rgba8-$main.png"
  pngtopam -alphapam < "$here/png-rgba8-$main.png" > "$work/ref.pam"
  entry "png-rgba8-$main.png" ZcImageRgba32 0 "8-bit colour with alpha"

  # PSD: ImageMagick writes the composite after an empty layer section.
  "$im" "$s/rgb8.pam" "$here/psd-rgb-$main.psd"
  "$im" "$here/psd-rgb-$main.psd[0]" pam:"$work/ref.pam"
  entry "psd-rgb-$main.psd" ZcImageRgb24 0 "8-bit RGB, RLE"
done

s="$work/17x13"
# The other kinds, at 17 x 13 only.
ppmtobmp -bpp 4 < "$s/rgb8-14.ppm" > "$here/bmp-pal4.bmp" 2>/dev/null
bmptopnm < "$here/bmp-pal4.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-pal4.bmp ZcImageIndexedColor 0 "4 bits, palette of 14"
ppmtobmp -bpp 1 < "$s/bit.pbm" > "$here/bmp-pal1.bmp" 2>/dev/null
bmptopnm < "$here/bmp-pal1.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-pal1.bmp ZcImageRgba32 0 "1 bit, black and white palette"
# PIL fills the palette's fourth bytes of a 1-bit file with 0 and 255.
pamtopnm < "$s/bit.pbm" > "$work/bit-p4.pbm"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("1").save(sys.argv[2])' \
  "$work/bit-p4.pbm" "$here/bmp-pil-1bit.bmp"
bmptopnm < "$here/bmp-pil-1bit.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-pil-1bit.bmp ZcImageRgba32 0 "1 bit, PIL: palette fourth bytes 00 and ff"
ppmtobmp -os2 -bpp 24 < "$s/rgb8.pam" > "$here/bmp-core24.bmp" 2>/dev/null
bmptopnm < "$here/bmp-core24.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-core24.bmp ZcImageRgb24 0 "24 bits, 12-byte core header"
"$im" "$s/rgb8-40.ppm" -type Palette -compress RLE BMP3:"$here/bmp-rle8.bmp"
"$im" "$here/bmp-rle8.bmp" pam:"$work/ref.pam"
entry bmp-rle8.bmp ZcImageIndexedColor 0 "8 bits, run-length coded"
"$im" "$s/rgba8.pam" BMP:"$here/bmp-rgba32.bmp"
"$im" "$here/bmp-rgba32.bmp" pam:"$work/ref.pam"
entry bmp-rgba32.bmp ZcImageRgba32 0 "32 bits with alpha, version 5 header"
# ImageMagick's version 3 files of bit fields give compression 3 but leave
# the masks out (the pixels start at once): the reader refuses such a file,
# kept out of the manifest. The version 5 header holds the masks.
"$im" "$s/rgb8.pam" -define bmp:subtype=RGB555 BMP3:"$here/bmp-im-bitfields-nomasks.bmp"
"$im" "$s/rgb8.pam" -define bmp:subtype=RGB555 BMP:"$here/bmp-rgb555.bmp"
"$im" "$here/bmp-rgb555.bmp" pam:"$work/ref.pam"
# 5-bit channels differ by the way each reader widens them: the top five
# bits are compared (green has six).
entry bmp-rgb555.bmp ZcImageRgb24 7 "16 bits, 5-5-5 bit fields in a version 5 header"
for bpp in 1 4 8; do
  source_file=$([ $bpp = 1 ] && echo bit.pbm || ([ $bpp = 4 ] && echo rgb8-14.ppm || echo rgb8-40.ppm))
  ppmtobmp -os2 -bpp $bpp < "$s/$source_file" > "$here/bmp-core$bpp.bmp" 2>/dev/null
  bmptopnm < "$here/bmp-core$bpp.bmp" > "$work/ref.pam" 2>/dev/null
  entry "bmp-core$bpp.bmp" $([ $bpp = 1 ] && echo ZcImageRgba32 || echo ZcImageIndexedColor) 0 "12-byte core header, $bpp bits per pixel"
done
"$im" "$s/rgb8.pam" BMP3:"$here/bmp-im-rgb24.bmp"
"$im" "$here/bmp-im-rgb24.bmp" pam:"$work/ref.pam"
entry bmp-im-rgb24.bmp ZcImageRgb24 0 "24 bits, ImageMagick's 40-byte header"
"$im" "$s/rgb8.pam" -define bmp:subtype=RGB565 BMP:"$here/bmp-rgb565.bmp"
"$im" "$here/bmp-rgb565.bmp" pam:"$work/ref.pam"
entry bmp-rgb565.bmp ZcImageRgb24 7 "16 bits, 5-6-5 bit fields in a version 5 header"
# A top-down copy of netpbm's file: the rows in the other order and the
# height negated.
python3 - "$here/bmp-rgb24-17x13.bmp" "$here/bmp-topdown.bmp" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
offset, = struct.unpack_from('<I', data, 10)
width, height = struct.unpack_from('<ii', data, 18)
row = (width * 3 + 3) // 4 * 4
rows = [data[offset + i * row:offset + (i + 1) * row] for i in range(height)]
out = bytearray(data[:offset]) + b''.join(reversed(rows)) + data[offset + height * row:]
struct.pack_into('<i', out, 22, -height)
open(sys.argv[2], 'wb').write(out)
PYTHON
bmptopnm < "$here/bmp-rgb24-17x13.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-topdown.bmp ZcImageRgb24 0 "24 bits, rows stored top-down"
# Run-length data without an image size (the header's field 0): a copy of
# ImageMagick's RLE8 file with the field cleared, and netpbm's 8-bit file
# coded again by the script as one run a pixel, codes that take more bytes
# than the uncompressed rows would. ImageMagick decodes the references.
python3 - "$here/bmp-rle8.bmp" "$here/bmp-rle8-nosize.bmp" "$here/bmp-pal8-17x13.bmp" "$here/bmp-rle8-onerun.bmp" \
  <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<I', data, 34, 0)
open(sys.argv[2], 'wb').write(data)
data = open(sys.argv[3], 'rb').read()
offset, = struct.unpack_from('<I', data, 10)
width, height = struct.unpack_from('<ii', data, 18)
row = (width + 3) // 4 * 4
codes = b''
for r in range(height):
    codes += b''.join(bytes([1, v]) for v in data[offset + r * row:offset + r * row + width]) + b'\x00\x00'
codes += b'\x00\x01'
out = bytearray(data[:offset]) + codes
struct.pack_into('<I', out, 2, len(out))
struct.pack_into('<II', out, 30, 1, 0)
open(sys.argv[4], 'wb').write(out)
PYTHON
"$im" "$here/bmp-rle8-nosize.bmp" pam:"$work/ref.pam"
entry bmp-rle8-nosize.bmp ZcImageIndexedColor 0 "8 bits, run-length coded, no image size (ImageMagick's, the size cleared)"
"$im" "$here/bmp-rle8-onerun.bmp" pam:"$work/ref.pam"
entry bmp-rle8-onerun.bmp ZcImageIndexedColor 0 "8 bits, a run a pixel: codes longer than the rows, no image size"

ppmtogif -interlace < "$s/rgb8-40.ppm" > "$here/gif-interlaced.gif" 2>/dev/null
giftopnm < "$here/gif-interlaced.gif" > "$work/ref.pam" 2>/dev/null
entry gif-interlaced.gif ZcImageIndexedColor 0 "interlaced"
"$im" "$s/rgba8.pam" -channel A -threshold 50% +channel -colors 30 GIF:"$here/gif-transparent.gif"
"$im" "$here/gif-transparent.gif" pam:"$work/ref.pam"
entry gif-transparent.gif ZcImageRgba32 0 "GIF89a with a transparent colour"
{ head -c 128 /dev/zero; cat "$here/gif-pal-17x13.gif"; } > "$here/gif-at128.gif"
giftopnm < "$here/gif-pal-17x13.gif" > "$work/ref.pam" 2>/dev/null
entry gif-at128.gif ZcImageIndexedColor 0 "the GIF after 128 other bytes"

# --- Animated GIF -------------------------------------------------------------
# gifsicle, ImageMagick, PIL and gifbuild write the animations; the reference
# of each is the last frame of ImageMagick's -coalesce as PAM with alpha. The
# tests compare them on painted pixels (what a frame rectangle covers), and
# hold the reader's pixels that no image covers transparent, where
# ImageMagick shows a file of one image on its background colour.
s="$work/17x13"
g="$work/anim"
mkdir -p "$g"
"$im" -size 20x16 xc:'#C02010' -fill '#1040E0' -draw "rectangle 4,4 12,10" "$g/f1.gif"
"$im" -size 12x10 xc:'#20C040' -fill '#FFFF00' -draw "rectangle 2,2 6,6" "$g/f2.gif"
"$im" -size 20x16 gradient:'#FF0000'-'#0000FF' -colors 24 "$g/f3.gif"
"$im" -size 8x6 xc:'#FFFF00' -fill '#8020A0' -draw "rectangle 0,0 3,2" "$g/f4.gif"
# anim_reference GIF [SOURCE]: the last coalesced frame of SOURCE (GIF
# itself when not given).
anim_reference() {
  "$im" "${2:-$1}" -coalesce -alpha set "$work/frames-%02d.pam"
  pamtopam < "$(ls "$work"/frames-*.pam | tail -n 1)" > "$work/ref.pam"
  rm -f "$work"/frames-*.pam
}
gifsicle --loopcount=forever --interlace --delay 10 "$g/f1.gif" --position 4,3 "$g/f2.gif" \
  --delay 25 --position 0,0 "$g/f3.gif" --delay 5 --position 11,5 "$g/f4.gif" > "$here/gif-anim-gifsicle-offsets.gif"
anim_reference "$here/gif-anim-gifsicle-offsets.gif"
entry gif-anim-gifsicle-offsets.gif ZcImageIndexedColor 0 "gifsicle: interlaced, looping, delays, offsets"
gifsicle --delay 10 "$g/f1.gif" --disposal=background -t '#FFFF00' --position 4,3 "$g/f2.gif" \
  --disposal=none -t '#FFFF00' --position 10,8 "$g/f4.gif" > "$here/gif-anim-gifsicle-transparent.gif"
anim_reference "$here/gif-anim-gifsicle-transparent.gif"
entry gif-anim-gifsicle-transparent.gif ZcImageRgba32 0 "gifsicle: transparent colours, disposal to background"
# gifsicle enlarges the logical screen to cover every image: the screen of
# its file is then cut to 16 x 12 in place. The reference composes the
# frames on gifsicle's covering screen, as the reader's canvas does.
gifsicle "$g/f1.gif" --position 10,8 "$g/f2.gif" > "$work/covering.gif"
/usr/bin/python3 - "$work/covering.gif" "$here/gif-anim-gifsicle-beyond.gif" <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
struct.pack_into('<HH', data, 6, 16, 12)
open(sys.argv[2], 'wb').write(data)
PYTHON
anim_reference "$here/gif-anim-gifsicle-beyond.gif" "$work/covering.gif"
entry gif-anim-gifsicle-beyond.gif ZcImageRgba32 0 "gifsicle: an image beyond the 16 x 12 logical screen"
# Two frames of about 250 colours each, from seeded noise: gifsicle gives
# each its own local table, side by side: 400 and more colours in all.
picture 24 16 3 255 2468 | pnmquant 250 2>/dev/null | "$im" ppm:- "$g/c1.gif"
picture 24 16 3 255 1357 | pnmnorm -bpercent 30 2>/dev/null | pnmquant 250 2>/dev/null | "$im" ppm:- "$g/c2.gif"
gifsicle --delay 20 "$g/c1.gif" --position 24,0 "$g/c2.gif" > "$here/gif-anim-gifsicle-colours.gif"
anim_reference "$here/gif-anim-gifsicle-colours.gif"
entry gif-anim-gifsicle-colours.gif ZcImageRgba32 0 "gifsicle: local colour tables, more than 256 colours"
"$im" -dispose None -delay 20 "$g/f1.gif" -delay 50 -page +4+3 "$g/f2.gif" -page +9+7 "$g/f4.gif" -loop 0 \
  "$here/gif-anim-im-delay.gif"
anim_reference "$here/gif-anim-im-delay.gif"
entry gif-anim-im-delay.gif ZcImageIndexedColor 0 "ImageMagick: -delay, -dispose None, page offsets"
"$im" -delay 10 -dispose None "$g/f1.gif" \
  -dispose Background \( "$g/f2.gif" -transparent '#FFFF00' -repage +4+3 \) \
  -dispose None \( "$g/f4.gif" -transparent '#FFFF00' -repage +10+8 \) -loop 0 "$here/gif-anim-im-dispose.gif"
anim_reference "$here/gif-anim-im-dispose.gif"
entry gif-anim-im-dispose.gif ZcImageRgba32 0 "ImageMagick: -dispose Background with transparent frames"
# gifbuild: an exact layout. A global table of four, a loop block, a control
# with transparent index 2 and disposal 1 before an interlaced image with a
# local table, and an image past another's edge.
gifbuild > "$here/gif-anim-gifbuild.gif" <<'GIFBUILD'
screen width 10
screen height 7
screen colors 4
screen background 0
screen map
	rgb 255 255 255 is w
	rgb 000 000 000 is k
	rgb 255 000 000 is r
	rgb 000 000 255 is b
end
netscape loop 0
image
image left 0
image top 0
image bits 10 by 7
wwwwwwwwww
wkkkkkkkkw
wkrrrrrrkw
wkrbbbbrkw
wkrrrrrrkw
wkkkkkkkkw
wwwwwwwwww
graphics control
	disposal mode 1
	user input flag off
	delay 12
	transparent index 2
end
image
image left 3
image top 2
image interlaced
image map
	rgb 000 200 000 is g
	rgb 200 200 000 is y
	rgb 255 000 255 is t
	rgb 000 200 200 is c
end
image bits 6 by 5
gggggg
gyyyyg
gyttyg
gyyyyc
cccccc
GIFBUILD
anim_reference "$here/gif-anim-gifbuild.gif"
entry gif-anim-gifbuild.gif ZcImageIndexedColor 0 "gifbuild: loop block, control with a transparent index, interlaced local table"
# A pixel no image drew is transparent, whatever the last image names: one
# image on a larger screen; disposal to the background before an opaque
# image; a screen an earlier image left bare under its transparent colour;
# disposal to the picture before, under a last image with a transparent
# colour and under an opaque one; ImageMagick's optimised layers and PIL's
# frames, which crop each image to what changed.
"$im" -size 2x1 xc:'#20C040' "$g/g2.gif"
"$im" -size 2x2 xc:'#FFFF00' "$g/y2.gif"
"$im" -size 20x16 xc:none -fill '#1040E0' -draw "rectangle 2,2 9,9" "$g/holes.gif"
gifsicle --logical-screen 4x2 --position 1,0 "$g/g2.gif" > "$here/gif-anim-gifsicle-uncovered.gif"
anim_reference "$here/gif-anim-gifsicle-uncovered.gif"
entry gif-anim-gifsicle-uncovered.gif ZcImageRgba32 0 "gifsicle: one 2 x 1 image on a 4 x 2 screen"
gifsicle --disposal background "$g/f1.gif" --disposal none --position 3,2 "$g/y2.gif" \
  > "$here/gif-anim-gifsicle-cleared.gif"
anim_reference "$here/gif-anim-gifsicle-cleared.gif"
entry gif-anim-gifsicle-cleared.gif ZcImageRgba32 0 "gifsicle: disposal to background, then an opaque 2 x 2 image"
gifsicle "$g/holes.gif" --position 12,10 "$g/y2.gif" > "$here/gif-anim-gifsicle-bare.gif"
anim_reference "$here/gif-anim-gifsicle-bare.gif"
entry gif-anim-gifsicle-bare.gif ZcImageRgba32 0 "gifsicle: a screen the transparent first image leaves bare"
gifsicle "$g/f1.gif" --disposal previous --position 4,3 "$g/f2.gif" --disposal none --position 0,0 -t '#FFFF00' \
  "$g/y2.gif" > "$here/gif-anim-gifsicle-restored.gif"
anim_reference "$here/gif-anim-gifsicle-restored.gif"
entry gif-anim-gifsicle-restored.gif ZcImageIndexedColor 0 "gifsicle: disposal to previous, a transparent last image"
gifsicle "$g/f1.gif" --disposal previous --position 4,3 "$g/f2.gif" --disposal none --position 0,0 "$g/y2.gif" \
  > "$here/gif-anim-gifsicle-restored-opaque.gif"
anim_reference "$here/gif-anim-gifsicle-restored-opaque.gif"
entry gif-anim-gifsicle-restored-opaque.gif ZcImageIndexedColor 0 "gifsicle: disposal to previous, an opaque last image"
"$im" -size 16x12 xc:none -fill '#C02010' -draw "rectangle 0,0 5,5" -fill '#20C040' -draw "rectangle 10,6 15,11" \
  "$g/o0.png"
"$im" -size 16x12 xc:none -fill '#C02010' -draw "rectangle 0,0 5,5" -fill '#1040E0' -draw "rectangle 6,3 9,7" \
  "$g/o1.png"
"$im" -size 16x12 xc:none -fill '#C02010' -draw "rectangle 2,1 5,5" "$g/o2.png"
"$im" -delay 10 -dispose Background "$g/o0.png" "$g/o1.png" "$g/o2.png" -loop 0 -layers Optimize \
  "$here/gif-anim-im-optimized.gif"
anim_reference "$here/gif-anim-im-optimized.gif"
entry gif-anim-im-optimized.gif ZcImageRgba32 0 "ImageMagick: -layers Optimize, disposal to previous, an opaque last image"
/usr/bin/python3 - "$here" <<'PYTHON'
import os, sys
from PIL import Image, ImageDraw
frames = []
for box, colour in [((0, 0, 5, 5), (192, 32, 16)), ((6, 3, 11, 8), (16, 64, 224)), ((9, 6, 14, 10), (32, 192, 64))]:
    frame = Image.new("RGBA", (16, 12), (0, 0, 0, 0))
    ImageDraw.Draw(frame).rectangle(box, fill=colour + (255,))
    frames.append(frame)
for name, disposal in [("cleared", 2), ("restored", [1, 3, 1])]:
    frames[0].save(os.path.join(sys.argv[1], "gif-anim-pil-%s.gif" % name), save_all=True,
                   append_images=frames[1:], disposal=disposal, duration=100, loop=0)
PYTHON
anim_reference "$here/gif-anim-pil-cleared.gif"
entry gif-anim-pil-cleared.gif ZcImageRgba32 0 "PIL: disposal to background, opaque images cropped to what changed"
anim_reference "$here/gif-anim-pil-restored.gif"
entry gif-anim-pil-restored.gif ZcImageRgba32 0 "PIL: disposal to previous between kept images"

cjpeg -grayscale -quality 85 < "$s/gray8.pgm" > "$here/jpeg-gray.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-gray.jpg" > "$work/ref.pam"
entry jpeg-gray.jpg ZcImageGray8 0 "grey"
cjpeg -sample 1x1 -quality 95 < "$s/rgb8.ppm" > "$here/jpeg-444.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-444.jpg" > "$work/ref.pam"
entry jpeg-444.jpg ZcImageRgb24 0 "4:4:4"
cjpeg -progressive -quality 80 < "$s/rgb8.ppm" > "$here/jpeg-progressive.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-progressive.jpg" > "$work/ref.pam"
entry jpeg-progressive.jpg ZcImageRgb24 0 "progressive"
"$im" "$s/rgb8.pam" -colorspace CMYK -quality 90 JPEG:"$here/jpeg-cmyk.jpg"
# PIL's raw CMYK decode: the inks (it undoes the Adobe inversion), which is
# what the reader stores as 255 minus each decoded byte.
/usr/bin/python3 - "$here/jpeg-cmyk.jpg" "$work/ref.pam" <<'PYTHON'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
assert image.mode == "CMYK"
header = "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n" % image.size
open(sys.argv[2], "wb").write(header.encode() + image.tobytes())
PYTHON
entry jpeg-cmyk.jpg ZcImageCmykBytes 0 "CMYK with an Adobe marker (ImageMagick); reference inks from PIL"
{ head -c 128 /dev/zero; cat "$here/jpeg-rgb-17x13.jpg"; } > "$here/jpeg-at128.jpg"
djpeg -pnm < "$here/jpeg-rgb-17x13.jpg" > "$work/ref.pam"
entry jpeg-at128.jpg ZcImageRgb24 0 "the JPEG after 128 other bytes"
cjpeg -restart 1 -quality 90 < "$s/rgb8.ppm" > "$here/jpeg-restart.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-restart.jpg" > "$work/ref.pam"
entry jpeg-restart.jpg ZcImageRgb24 0 "a restart marker every row of blocks"
cjpeg -sample 2x2 -baseline -quality 75 < "$s/rgb8.ppm" > "$here/jpeg-420.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-420.jpg" > "$work/ref.pam"
entry jpeg-420.jpg ZcImageRgb24 0 "4:2:0, baseline, quality 75"
# JFIF densities as exiftool sets them: 300 dots per inch, 28 per centimetre.
jfif_density() {
  cp "$1" "$2"
  exiftool -q -overwrite_original -JFIF:ResolutionUnit="$3" -JFIF:XResolution="$4" -JFIF:YResolution="$4" "$2"
}
jfif_density "$here/jpeg-rgb-17x13.jpg" "$here/jpeg-dpi300.jpg" inches 300
djpeg -pnm < "$here/jpeg-dpi300.jpg" > "$work/ref.pam"
entry jpeg-dpi300.jpg ZcImageRgb24 0 "JFIF density 300 x 300 dots per inch (exiftool)"
jfif_density "$here/jpeg-rgb-17x13.jpg" "$here/jpeg-dpcm28.jpg" cm 28
djpeg -pnm < "$here/jpeg-dpcm28.jpg" > "$work/ref.pam"
entry jpeg-dpcm28.jpg ZcImageRgb24 0 "JFIF density 28 x 28 dots per centimetre (exiftool)"
cp "$here/jpeg-rgb-17x13.jpg" "$here/jpeg-exif-dpcm.jpg"
exiftool -q -overwrite_original -IFD0:XResolution=100 -IFD0:YResolution=50 -IFD0:ResolutionUnit=cm \
  "$here/jpeg-exif-dpcm.jpg"
djpeg -pnm < "$here/jpeg-exif-dpcm.jpg" > "$work/ref.pam"
entry jpeg-exif-dpcm.jpg ZcImageRgb24 0 "Exif resolution 100 x 50 dots per centimetre (exiftool)"
# The camera frame of 888 x 486 at JFIF 72 dots per inch, once more with an
# Exif resolution of 300 and once with an Exif X resolution of 0. The two
# Exif copies are not in the manifest: their pixels are the first file's,
# and their Exif is read only from files on disk (the reader tests), which
# the table and damage runs never use.
picture 888 486 1 255 2468 | pamtopnm > "$work/888x486.pgm"
cjpeg -grayscale -quality 85 < "$work/888x486.pgm" > "$work/888x486.jpg" 2>/dev/null
jfif_density "$work/888x486.jpg" "$here/jpeg-888x486.jpg" inches 72
djpeg -pnm < "$here/jpeg-888x486.jpg" > "$work/ref.pam"
entry jpeg-888x486.jpg ZcImageGray8 0 "888 x 486 at JFIF 72 dots per inch"
cp "$here/jpeg-888x486.jpg" "$here/jpeg-888x486-exif300.jpg"
exiftool -q -overwrite_original -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches \
  "$here/jpeg-888x486-exif300.jpg"
cp "$here/jpeg-888x486.jpg" "$here/jpeg-888x486-exifx0.jpg"
exiftool -q -overwrite_original -IFD0:XResolution=0 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches \
  "$here/jpeg-888x486-exifx0.jpg"
# Cut inside the compressed data: the library ends it as if an end-of-image
# marker followed (djpeg warns, and so exits with 2).
head -c 1000 "$here/jpeg-rgb-257x5.jpg" > "$here/jpeg-cut.jpg"
djpeg -pnm < "$here/jpeg-cut.jpg" > "$work/ref.pam" 2>/dev/null || true
entry jpeg-cut.jpg ZcImageRgb24 0 "257 x 5 cut after 1000 bytes"

pamtopng < "$s/gray8.pam" > "$here/png-gray8.png"
pngtopam < "$here/png-gray8.png" > "$work/ref.pam"
entry png-gray8.png ZcImageGray8 0 "8-bit grey"
pamtopng < "$s/gray16.pam" > "$here/png-gray16.png"
pngtopam < "$here/png-gray16.png" > "$work/ref.pam"
entry png-gray16.png ZcImageGray16 0 "16-bit grey"
pamtopng < "$s/graya8.pam" > "$here/png-graya8.png"
pngtopam -alphapam < "$here/png-graya8.png" > "$work/ref.pam"
entry png-graya8.png ZcImageGrayA16 0 "8-bit grey with alpha"
pamtopng < "$s/graya16.pam" > "$here/png-graya16.png"
pngtopam -alphapam < "$here/png-graya16.png" > "$work/ref.pam"
entry png-graya16.png ZcImageRgba64 0 "16-bit grey with alpha"
pamtopng < "$s/rgb8.pam" > "$here/png-rgb8.png"
pngtopam < "$here/png-rgb8.png" > "$work/ref.pam"
entry png-rgb8.png ZcImageRgb24 0 "8-bit colour"
pamtopng < "$s/rgb16.pam" > "$here/png-rgb16.png"
pngtopam < "$here/png-rgb16.png" > "$work/ref.pam"
entry png-rgb16.png ZcImageRgb48 0 "16-bit colour"
pamtopng < "$s/rgba16.pam" > "$here/png-rgba16.png"
pngtopam -alphapam < "$here/png-rgba16.png" > "$work/ref.pam"
entry png-rgba16.png ZcImageRgba64 0 "16-bit colour with alpha"
im_png "$s/rgb8-40.ppm" PNG8:"$here/png-palette.png"
pngtopam < "$here/png-palette.png" > "$work/ref.pam"
entry png-palette.png ZcImageIndexedColor 0 "palette"
im_png "$s/rgba8.pam" -channel A -threshold 50% +channel -colors 30 PNG8:"$here/png-palette-trns.png"
pngtopam -alphapam < "$here/png-palette-trns.png" > "$work/ref.pam"
entry png-palette-trns.png ZcImageRgba32 0 "palette with a tRNS chunk"
pnmtopng < "$s/bit.pbm" > "$here/png-gray1.png" 2>/dev/null
pngtopam < "$here/png-gray1.png" > "$work/ref.pam"
entry png-gray1.png ZcImageGray8 0 "1-bit grey"
pnmtopng -interlace < "$s/rgb8.pam" > "$here/png-interlaced.png" 2>/dev/null
pngtopam < "$here/png-interlaced.png" > "$work/ref.pam"
entry png-interlaced.png ZcImageIndexedColor 0 "interlaced; pnmtopng stores the few colours as a palette"

# PNG from python3-png: every colour type and bit depth, with tRNS (a palette
# tRNS shorter than PLTE), each also interlaced; then ImageMagick and PIL
# files carrying gAMA, cHRM, iCCP, pHYs and text chunks, and an RGBA file
# like the interface's skin images. References are the samples python3-png's
# asDirect() gives, 16-bit kept.
mkdir -p "$work/png-refs"
/usr/bin/python3 - "$work/17x13" "$here" "$work/png-refs" > "$work/png-entries.tsv" <<'PY'
import sys, png
src, out, refs = sys.argv[1:4]

def read_pam(path):
    with open(path, 'rb') as f:
        data = f.read()
    head, fields, pos = {}, 0, 0
    while True:
        end = data.index(b'\n', pos)
        line = data[pos:end].decode()
        pos = end + 1
        if line == 'ENDHDR':
            break
        if line and line[0] != '#' and ' ' in line:
            key, value = line.split(' ', 1)
            head[key] = value
    w, h, d, maxval = (int(head[k]) for k in ('WIDTH', 'HEIGHT', 'DEPTH', 'MAXVAL'))
    size = 2 if maxval > 255 else 1
    rows = []
    for y in range(h):
        row = []
        for i in range(w * d):
            at = pos + (y * w * d + i) * size
            row.append(int.from_bytes(data[at:at + size], 'big'))
        rows.append(row)
    return w, h, d, rows

def write_reference(name, path):
    w, h, rows, info = png.Reader(filename=path).asDirect()
    planes, depth = info['planes'], info['bitdepth']
    tuple_type = ['GRAYSCALE', 'GRAYSCALE_ALPHA', 'RGB', 'RGB_ALPHA'][planes - 1]
    maxval = (1 << depth) - 1
    size = 2 if maxval > 255 else 1
    with open(refs + '/' + name[:-4] + '.pam', 'wb') as f:
        f.write(('P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n'
                 % (w, h, planes, maxval, tuple_type)).encode())
        for row in rows:
            f.write(b''.join(int(v).to_bytes(size, 'big') for v in row))

def emit(name, kind, note, rows, **options):
    w = len(rows[0]) // options.pop('per_pixel')
    for interlace in (False, True):
        file = name + ('-interlaced' if interlace else '') + '.png'
        with open(out + '/' + file, 'wb') as f:
            png.Writer(w, len(rows), interlace=interlace, **options).write(f, rows)
        write_reference(file, out + '/' + file)
        print('%s\t%s\t%s' % (file, kind, note + (', interlaced' if interlace else '')))

w, h, _, grey8 = read_pam(src + '/gray8.pam')
_, _, _, grey16 = read_pam(src + '/gray16.pam')
_, _, _, rgb8 = read_pam(src + '/rgb8.pam')
_, _, _, rgb16 = read_pam(src + '/rgb16.pam')
_, _, _, rgba8 = read_pam(src + '/rgba8.pam')
_, _, _, rgba16 = read_pam(src + '/rgba16.pam')
_, _, _, greya8 = read_pam(src + '/graya8.pam')
_, _, _, greya16 = read_pam(src + '/graya16.pam')

for depth in (1, 2, 4, 8, 16):
    rows = grey16 if depth == 16 else [[v >> (8 - depth) for v in row] for row in grey8]
    kind = {16: 'ZcImageGray16'}.get(depth, 'ZcImageGray8')
    emit('png-py-grey%d' % depth, kind, '%d-bit grey' % depth, rows,
         per_pixel=1, greyscale=True, bitdepth=depth)
    kind = 'ZcImageRgba64' if depth == 16 else 'ZcImageGrayA16'
    emit('png-py-grey%d-trns' % depth, kind, '%d-bit grey, tRNS' % depth, rows,
         per_pixel=1, greyscale=True, bitdepth=depth, transparent=rows[1][1])
for depth, rows in ((8, rgb8), (16, rgb16)):
    emit('png-py-rgb%d' % depth, 'ZcImageRgb%d' % (depth * 3), '%d-bit colour' % depth, rows,
         per_pixel=3, greyscale=False, bitdepth=depth)
    kind = 'ZcImageRgba64' if depth == 16 else 'ZcImageRgba32'
    emit('png-py-rgb%d-trns' % depth, kind, '%d-bit colour, tRNS' % depth, rows,
         per_pixel=3, greyscale=False, bitdepth=depth, transparent=tuple(rows[1][3:6]))
for depth, rows in ((8, greya8), (16, greya16)):
    kind = 'ZcImageRgba64' if depth == 16 else 'ZcImageGrayA16'
    emit('png-py-greya%d' % depth, kind, '%d-bit grey with alpha' % depth, rows,
         per_pixel=2, greyscale=True, alpha=True, bitdepth=depth)
for depth, rows in ((8, rgba8), (16, rgba16)):
    emit('png-py-rgba%d' % depth, 'ZcImageRgba%d' % (depth * 4), '%d-bit colour with alpha' % depth, rows,
         per_pixel=4, greyscale=False, alpha=True, bitdepth=depth)
# Palettes: the picture's colours cut to 2 ** depth levels of a ramp, so
# that every index is used.
for depth in (1, 2, 4, 8):
    count = 1 << depth
    rows = [[(row[3 * x] + row[3 * x + 1]) * count // 512 for x in range(w)] for row in rgb8]
    palette = [(i * 255 // (count - 1), (i * 77) % 256, 255 - i * 255 // (count - 1)) for i in range(count)]
    emit('png-py-palette%d' % depth, 'ZcImageIndexedColor', '%d-bit palette' % depth, rows,
         per_pixel=1, palette=palette, bitdepth=depth)
    if depth >= 2:
        # tRNS for the first three entries only.
        alphas = [0, 128, 200]
        with_alpha = [c + (alphas[i],) if i < 3 else c for i, c in enumerate(palette)]
        emit('png-py-palette%d-trns' % depth, 'ZcImageRgba32', '%d-bit palette, tRNS shorter than PLTE' % depth,
             rows, per_pixel=1, palette=with_alpha, bitdepth=depth)
PY
im_png "$work/17x13/rgba8.pam" -density 72 -units PixelsPerInch -set gamma 0.45455 \
  -set comment "made for the corpus" PNG32:"$here/png-im-chunks.png"
/usr/bin/python3 - "$work/17x13" "$here" <<'PY'
import sys, struct, zlib
from PIL import Image, ImageCms, PngImagePlugin
src, out = sys.argv[1:3]
profile = bytearray(ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes())
# LittleCMS stamps the profile with the time it was made: a fixed date keeps
# the files the same from run to run (the profile ID is left unset).
profile[24:36] = bytes.fromhex('07e700010001000000000000')
profile = bytes(profile)
def chunks():
    info = PngImagePlugin.PngInfo()
    info.add_text('Title', 'corpus file')
    info.add_text('Author', 'make-corpus.sh')
    info.add_text('Description', 'a picture with every ancillary chunk', zip=True)
    info.add(b'gAMA', struct.pack('>I', 45455))
    info.add(b'cHRM', struct.pack('>8I', 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
    return info
rgb = Image.open(src + '/rgb8.ppm')
rgb.save(out + '/png-pil-chunks.png', pnginfo=chunks(), dpi=(300, 300), icc_profile=profile)
# Like the interface's skin images: RGBA, not interlaced, gAMA and cHRM,
# pHYs and an sRGB profile.
skin = Image.open(out + '/png-py-rgba8.png')
skin.save(out + '/png-pil-skin.png', pnginfo=chunks(), dpi=(72, 72), icc_profile=profile)
PY
for file in png-im-chunks.png png-pil-chunks.png png-pil-skin.png; do
  /usr/bin/python3 - "$here/$file" "$work/png-refs" >> "$work/png-entries.tsv" <<'PY'
import sys, png
path, refs = sys.argv[1:3]
name = path.rsplit('/', 1)[1]
w, h, rows, info = png.Reader(filename=path).asDirect()
planes, depth = info['planes'], info['bitdepth']
maxval = (1 << depth) - 1
size = 2 if maxval > 255 else 1
with open(refs + '/' + name[:-4] + '.pam', 'wb') as f:
    f.write(('P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n'
             % (w, h, planes, maxval, ['GRAYSCALE', 'GRAYSCALE_ALPHA', 'RGB', 'RGB_ALPHA'][planes - 1])).encode())
    for row in rows:
        f.write(b''.join(int(v).to_bytes(size, 'big') for v in row))
kinds = {(1, 8): 'ZcImageGray8', (1, 16): 'ZcImageGray16', (3, 8): 'ZcImageRgb24', (3, 16): 'ZcImageRgb48',
         (4, 8): 'ZcImageRgba32', (4, 16): 'ZcImageRgba64', (2, 8): 'ZcImageGrayA16', (2, 16): 'ZcImageRgba64'}
notes = {'png-im-chunks.png': 'ImageMagick, gAMA, cHRM, pHYs and text',
         'png-pil-chunks.png': 'PIL, gAMA, cHRM, iCCP, pHYs, tEXt and zTXt',
         'png-pil-skin.png': 'PIL, RGBA like the skin images: gAMA, cHRM, iCCP, pHYs'}
print('%s\t%s\t%s' % (name, kinds[(planes, depth)], notes[name]))
PY
done
while IFS=$'\t' read -r file type note; do
  cp "$work/png-refs/${file%.png}.pam" "$work/ref.pam"
  entry "$file" "$type" 0 "$note"
done < "$work/png-entries.tsv"

# psd_composite FILE: the composite as PIL decodes it (8 bits), into ref.pam.
psd_composite() {
  /usr/bin/python3 - "$1" "$work/ref.pam" <<'PY'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
if image.mode == "P":
    image = image.convert("RGB")
bands = {"L": "GRAYSCALE", "LA": "GRAYSCALE_ALPHA", "RGB": "RGB", "RGBA": "RGB_ALPHA", "CMYK": "CMYK"}[image.mode]
with open(sys.argv[2], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n"
              % (image.width, image.height, len(image.mode), bands.encode()))
    out.write(image.tobytes())
PY
}

"$im" "$s/gray8.pam" -colorspace Gray "$here/psd-gray.psd"
"$im" "$here/psd-gray.psd[0]" ppm:- | ppmtopgm > "$work/ref.pam"
entry psd-gray.psd ZcImageGray8 0 "grey"
"$im" "$s/rgb16.pam" -depth 16 "$here/psd-rgb16.psd"
"$im" "$here/psd-rgb16.psd[0]" -depth 16 pam:"$work/ref.pam"
entry psd-rgb16.psd ZcImageRgb48 0 "16-bit RGB"
"$im" "$s/rgb8.pam" -compress None "$here/psd-raw.psd"
"$im" "$here/psd-raw.psd[0]" pam:"$work/ref.pam"
entry psd-raw.psd ZcImageRgb24 0 "8-bit RGB, uncompressed"
"$im" "$s/rgb8.pam" -colorspace CMYK "$here/psd-cmyk.psd"
"$im" "$here/psd-cmyk.psd[0]" pam:"$work/ref.pam"
entry psd-cmyk.psd ZcImageCmykBytes 0 "CMYK"
# CMYK and alpha, its fifth channel. At 16 bits the reader narrows the inks
# to their high bytes, where ImageMagick rounds them: a step apart.
"$im" "$s/rgba8.pam" -colorspace CMYK "$here/psd-cmyka.psd"
"$im" "$here/psd-cmyka.psd[0]" pam:"$work/ref.pam"
entry psd-cmyka.psd ZcImageCmykaBytes 0 "CMYK and alpha"
"$im" "$s/rgba8.pam" -colorspace CMYK -depth 16 "$here/psd-cmyka16.psd"
"$im" "$here/psd-cmyka16.psd[0]" -depth 8 pam:"$work/ref.pam"
entry psd-cmyka16.psd ZcImageCmykaBytes 1 "16-bit CMYK and alpha, the inks and alpha rounded to bytes"
# Indexed colour: the colour-mode data holds 256 reds, then 256 greens, then
# 256 blues; PIL applies the table.
"$im" -size 8x8 gradient:red-blue -colors 4 -type palette "$here/psd-indexed-4.psd"
psd_composite "$here/psd-indexed-4.psd"
entry psd-indexed-4.psd ZcImageIndexedColor 0 "indexed, a gradient in 4 colours"
"$im" "$s/rgb8.pam" -colors 9 -type palette "$here/psd-indexed-9.psd"
psd_composite "$here/psd-indexed-9.psd"
entry psd-indexed-9.psd ZcImageIndexedColor 0 "indexed, 9 colours"
"$im" "$s/rgba8.pam" \( "$s/rgba8.pam" \) \( "$s/rgb8-14.ppm" -alpha set \) "$here/psd-layers.psd"
# ImageMagick's own decode of this composite differs from the pixels it was
# written from; PIL's gives them back.
psd_composite "$here/psd-layers.psd"
entry psd-layers.psd ZcImageRgba32 0 "composite with two layers"
# The Large Document Format (version 2), which the reader refuses: not in
# the manifest; the reader's tests name it.
"$im" "$s/rgb8.pam" PSB:"$here/psd-im-large.psb"

# TGA: ImageMagick, PIL and netpbm writers; the references are tgatoppm's
# decodes, with its alpha output stacked on for 32-bit files.
py=/usr/bin/python3
tga_reference() {
  if [ "$(od -An -tu1 -j16 -N1 "$1" | tr -d ' ')" = 32 ]; then
    tgatoppm --alphaout="$work/alpha.pgm" "$1" > "$work/colour.ppm" 2>/dev/null
    pamstack -quiet -tupletype RGB_ALPHA "$work/colour.ppm" "$work/alpha.pgm" > "$work/ref.pam"
  else
    tgatoppm "$1" > "$work/ref.pam" 2>/dev/null
  fi
}
# tga_extension IN OUT NUMERATOR DENOMINATOR: IN with a 495-byte extension
# area holding the pixel aspect ratio and the 26-byte footer after it.
tga_extension() {
  "$py" - "$@" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
area = bytearray(495)
struct.pack_into('<H', area, 0, 495)
struct.pack_into('<HH', area, 474, int(sys.argv[3]), int(sys.argv[4]))
footer = struct.pack('<II', len(data), 0) + b'TRUEVISION-XFILE.\0'
open(sys.argv[2], 'wb').write(data + bytes(area) + footer)
PYTHON
}
for size in $sizes; do
  "$im" "$work/$size/rgb8.pam" -compress RLE "$here/tga-rle24-$size.tga"
  tga_reference "$here/tga-rle24-$size.tga"
  entry "tga-rle24-$size.tga" ZcImageRgb24 0 "24 bits, run-length (ImageMagick)"
done
s="$work/17x13"
"$im" "$s/rgb8.pam" -compress None "$here/tga-raw24.tga"
tga_reference "$here/tga-raw24.tga"
entry tga-raw24.tga ZcImageRgb24 0 "24 bits, uncompressed (ImageMagick)"
"$im" "$s/rgba8.pam" -compress RLE "$here/tga-rle32.tga"
tga_reference "$here/tga-rle32.tga"
entry tga-rle32.tga ZcImageRgba32 0 "32 bits, run-length (ImageMagick)"
"$im" "$s/rgba8.pam" -compress None "$here/tga-raw32.tga"
tga_reference "$here/tga-raw32.tga"
entry tga-raw32.tga ZcImageRgba32 0 "32 bits, uncompressed (ImageMagick)"
"$py" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], compression="tga_rle")' \
  "$s/rgb8.ppm" "$here/tga-pil-rle.tga"
tga_reference "$here/tga-pil-rle.tga"
entry tga-pil-rle.tga ZcImageRgb24 0 "24 bits, run-length, footer without extension area (PIL)"
"$py" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], orientation=1)' \
  "$s/rgb8.ppm" "$here/tga-pil-topleft.tga"
tga_reference "$here/tga-pil-topleft.tga"
entry tga-pil-topleft.tga ZcImageRgb24 0 "24 bits, top row first (PIL)"
ppmtotga -rgb < "$s/rgb8.ppm" > "$here/tga-netpbm.tga" 2>/dev/null
tga_reference "$here/tga-netpbm.tga"
entry tga-netpbm.tga ZcImageRgb24 0 "24 bits, run-length (netpbm)"
ppmtotga -rgb -norle < "$s/rgb8.ppm" > "$here/tga-netpbm-raw.tga" 2>/dev/null
tga_reference "$here/tga-netpbm-raw.tga"
entry tga-netpbm-raw.tga ZcImageRgb24 0 "24 bits, uncompressed (netpbm)"
# netpbm stores the input's file name as the image ID (here 21 bytes).
cp "$s/rgb8.ppm" "$work/corpus-picture-size17.ppm"
(cd "$work" && ppmtotga -rgb corpus-picture-size17.ppm) > "$here/tga-netpbm-id.tga" 2>/dev/null
tga_reference "$here/tga-netpbm-id.tga"
entry tga-netpbm-id.tga ZcImageRgb24 0 "24 bits, run-length, a 21-byte image ID (netpbm)"
# PIL's grey and colour-mapped files, uncompressed and run-length.
for kind in grey:L:ZcImageGray8 mapped:P:ZcImageIndexedColor; do
  IFS=: read -r name mode type <<< "$kind"
  for rle in raw rle; do
    "$py" -c 'import sys; from PIL import Image
image = Image.open(sys.argv[1])
image = image.convert("L") if sys.argv[2] == "L" else image.quantize(colors=40, dither=Image.Dither.NONE)
image.save(sys.argv[3], compression=("tga_rle" if sys.argv[4] == "rle" else None))' \
      "$s/rgb8.ppm" "$mode" "$here/tga-pil-$name-$rle.tga" "$rle"
    tga_reference "$here/tga-pil-$name-$rle.tga"
    entry "tga-pil-$name-$rle.tga" "$type" 0 "8 bits $name, $([ $rle = rle ] && echo run-length || echo uncompressed) (PIL)"
  done
done
tga_extension "$here/tga-raw24.tga" "$here/tga-aspect.tga" 3 2
tga_reference "$here/tga-aspect.tga"
entry tga-aspect.tga ZcImageRgb24 0 "24 bits, extension area with aspect 3:2"
tga_extension "$here/tga-rle32.tga" "$here/tga-aspect32.tga" 72 72
tga_reference "$here/tga-aspect32.tga"
entry tga-aspect32.tga ZcImageRgba32 0 "32 bits, run-length, extension area with aspect 72:72"
# Rows stored right to left (descriptor bit 4), which no writer at hand
# makes: the script lays the source picture out in the order of each
# origin, uncompressed or in run-length packets that run across rows. PIL's
# decodes are the references.
# tga_origin SOURCE OUT TYPE DEPTH DESCRIPTOR: SOURCE a PAM of RGB or RGB_ALPHA.
tga_origin() {
  "$py" - "$@" <<'PYTHON'
import struct, sys
source, out, kind, depth, descriptor = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
data = open(source, 'rb').read()
head, pixels = data.split(b'ENDHDR\n', 1)
fields = dict(line.split(' ', 1) for line in head.decode().splitlines()[1:])
width, height, planes = int(fields['WIDTH']), int(fields['HEIGHT']), int(fields['DEPTH'])
def pixel(x, y):
    at = (y * width + x) * planes
    p = pixels[at:at + planes]
    return bytes([p[2], p[1], p[0]] + ([p[3]] if depth == 32 else []))
stored = []
for r in range(height):
    y = r if descriptor & 0x20 else height - 1 - r
    for c in range(width):
        stored.append(pixel(width - 1 - c if descriptor & 0x10 else c, y))
body = b''
if kind == 2:
    body = b''.join(stored)
else:
    i = 0
    while i < len(stored):
        n = 1
        while i + n < len(stored) and n < 128 and stored[i + n] == stored[i]:
            n += 1
        if n > 1:
            body += bytes([0x80 | (n - 1)]) + stored[i]
        else:
            while i + n < len(stored) and n < 128 and stored[i + n] != stored[i + n - 1]:
                n += 1
            body += bytes([n - 1]) + b''.join(stored[i:i + n])
        i += n
header = struct.pack('<BBBHHBHHHHBB', 0, 0, kind, 0, 0, 0, 0, 0, width, height, depth, descriptor)
open(out, 'wb').write(header + body)
PYTHON
}
# pil_reference FILE: PIL's decode of FILE as PAM, into ref.pam.
pil_reference() {
  "$py" - "$1" "$work/ref.pam" <<'PYTHON'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
bands = {"L": "GRAYSCALE", "RGB": "RGB", "RGBA": "RGB_ALPHA"}[image.mode]
with open(sys.argv[2], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n"
              % (image.width, image.height, len(image.mode), bands.encode()))
    out.write(image.tobytes())
PYTHON
}
for origin in "right-bottom 2 24 16 ZcImageRgb24" "right-top 2 24 48 ZcImageRgb24" \
              "right-bottom-rle 10 24 16 ZcImageRgb24" "right-top-rle32 10 32 56 ZcImageRgba32"; do
  read -r name kind depth descriptor type <<< "$origin"
  tga_origin "$s/$([ "$depth" = 32 ] && echo rgba8 || echo rgb8).pam" "$here/tga-hand-$name.tga" "$kind" "$depth" \
    "$descriptor"
  pil_reference "$here/tga-hand-$name.tga"
  entry "tga-hand-$name.tga" "$type" 0 "$depth bits, $([ "$kind" = 10 ] && echo run-length || echo uncompressed), rows right to left from the $(echo "${name#right-}" | cut -d- -f1) (the script's)"
done

# --- PSD with layers ------------------------------------------------------------
# ImageMagick writes a composite and its layers at -repage offsets; psd-tools
# renames, fades and hides layers of a copy. Composites: PIL where it reads
# the file. Every layer's pixels, offset, name, opacity byte and
# visibility as psd-tools reads them go to LAYERS.tsv, pixels as PAM (CMYK as
# ink, and a CMYK layer's alpha beside its inks).
layers="$here/LAYERS.tsv"
printf 'file\tlayer\tleft\ttop\topacity\tvisible\ttolerance\treference\tname\n' > "$layers"
psd_layers() {
  /usr/bin/python3 - "$here" "$1" "$layers" <<'PY' 2>/dev/null
import sys
import numpy
from psd_tools import PSDImage
folder, name, manifest = sys.argv[1:4]
document = PSDImage.open(folder + "/" + name)
maxval = 65535 if document.depth == 16 else 255
cmyk = document.color_mode == 4
for index, layer in enumerate(document):
    pixels = layer.numpy()
    if cmyk:
        pixels = numpy.concatenate((1.0 - pixels[:, :, :4], pixels[:, :, 4:5]), axis=2)
    depth = pixels.shape[2]
    tuple_type = {1: "GRAYSCALE", 2: "GRAYSCALE_ALPHA", 3: "RGB", 4: "CMYK" if cmyk else "RGB_ALPHA",
                  5: "CMYK_ALPHA"}[depth]
    samples = numpy.rint(pixels * maxval).astype(">u2" if maxval > 255 else "u1")
    reference = "%s-layer%d.pam" % (name[:-4], index)
    with open(folder + "/" + reference, "wb") as out:
        out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
                  % (pixels.shape[1], pixels.shape[0], depth, maxval, tuple_type.encode()))
        out.write(samples.tobytes())
    record = layer._record
    with open(manifest, "a") as out:
        out.write("%s\t%d\t%d\t%d\t%d\t%d\t0\t%s\t%s\n" % (name, index, layer.left, layer.top, record.opacity,
                                                          1 if layer.visible else 0, reference, layer.name))
PY
}
ls="$work/layers"
mkdir -p "$ls"
picture 9 5 3 255 99 | pamtopam > "$ls/small.pam"
alpha_plane 9 5 255 | pamtopam > "$ls/alpha.pam"
pamstack -quiet -tupletype RGB_ALPHA "$ls/small.pam" "$ls/alpha.pam" > "$ls/small-rgba.pam"
picture 6 7 3 255 77 | pamtopam > "$ls/other.pam"
# layered NAME COMPOSITE-OPTIONS LAYER-OPTIONS WRITE-OPTIONS
layered() {
  "$im" "$s/rgba8.pam" $2 \( "$ls/small-rgba.pam" $3 -repage +3+2 \) \( "$ls/other.pam" -alpha set $3 -repage +10+5 \) \
    $4 "$here/$1"
}
layered psd-layered-rgba-rle.psd "" "" "-compress RLE"
psd_composite "$here/psd-layered-rgba-rle.psd"
entry psd-layered-rgba-rle.psd ZcImageRgba32 0 "RGBA, two layers at offsets, RLE"
psd_layers psd-layered-rgba-rle.psd
layered psd-layered-rgb-raw.psd "-alpha off" "" "-compress None"
psd_composite "$here/psd-layered-rgb-raw.psd"
entry psd-layered-rgb-raw.psd ZcImageRgb24 0 "RGB, two layers at offsets, uncompressed"
psd_layers psd-layered-rgb-raw.psd
layered psd-layered-gray.psd "-alpha off -colorspace Gray" "-colorspace Gray" ""
"$im" "$here/psd-layered-gray.psd[0]" ppm:- | ppmtopgm > "$work/ref.pam"
entry psd-layered-gray.psd ZcImageGray8 0 "grey, a layer of grey and alpha"
psd_layers psd-layered-gray.psd
layered psd-layered-rgba16.psd "-depth 16" "-depth 16" ""
# PIL has no 16-bit documents, and ImageMagick and psd-tools change this
# composite as they read it: the reference is the picture it was written from.
"$im" "$s/rgba8.pam" -depth 16 pam:"$work/ref.pam"
entry psd-layered-rgba16.psd ZcImageRgba64 0 "16-bit RGBA, two layers at offsets"
psd_layers psd-layered-rgba16.psd
layered psd-layered-cmyk.psd "-alpha off -colorspace CMYK" "-colorspace CMYK" ""
psd_composite "$here/psd-layered-cmyk.psd"
entry psd-layered-cmyk.psd ZcImageCmykBytes 0 "CMYK, a layer of five channels"
psd_layers psd-layered-cmyk.psd
/usr/bin/python3 - "$here/psd-layered-rgba-rle.psd" "$here/psd-layered-edited.psd" <<'PY' 2>/dev/null
import sys
from psd_tools import PSDImage
document = PSDImage.open(sys.argv[1])
first, second = list(document)
first.name = "Sky and ground"
first.opacity = 128
second.opacity = 3
second.visible = False
document.save(sys.argv[2])
PY
psd_composite "$here/psd-layered-edited.psd"
entry psd-layered-edited.psd ZcImageRgba32 0 "layers renamed, faded and hidden by psd-tools"
psd_layers psd-layered-edited.psd

# --- TIFF ---------------------------------------------------------------------
# Written by netpbm, ImageMagick and PIL, passed through tiffcp; references
# from tiff2rgba (8 bits) or ImageMagick at 16 bits for the deep files.
tiff_ref() { tiff2rgba -c none "$1" "$work/rgba.tif" && "$im" "$work/rgba.tif" pam:"$work/ref.pam"; }
tiff_ref16() { "$im" "$1" -depth 16 pam:"$work/ref.pam"; }
pil() { /usr/bin/python3 -c "import sys; from PIL import Image; $1" "${@:2}"; }
# Stores the strips of a file of LONG strip offsets in reverse order, each offset
# moved with its strip: a valid file whose strips are out of order.
reverse_strips() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
order = "<" if data[:2] == b"II" else ">"
ifd = struct.unpack_from(order + "I", data, 4)[0]
fields = {}
for i in range(struct.unpack_from(order + "H", data, ifd)[0]):
    tag, kind, n, value = struct.unpack_from(order + "HHII", data, ifd + 2 + 12 * i)
    fields[tag] = (kind, n, value)
kind, strips, offsets_at = fields[273]
count_kind, _, counts_at = fields[279]
assert kind == 4 and strips > 2
offsets = struct.unpack_from(order + "%dI" % strips, data, offsets_at)
counts = struct.unpack_from(order + "%d%s" % (strips, "H" if count_kind == 3 else "I"), data, counts_at)
out = bytearray(data)
moved = [0] * strips
for index in reversed(range(strips)):
    moved[index] = len(out)
    out += data[offsets[index]:offsets[index] + counts[index]]
for offset, count in zip(offsets, counts):
    out[offset:offset + count] = bytes(count)
struct.pack_into(order + "%dI" % strips, out, offsets_at, *moved)
open(sys.argv[2], "wb").write(out)
PY
}

for size in $sizes; do
  pnmtotiff -none -truecolor < "$work/$size/rgb8.ppm" > "$here/tiff-rgb8-$size.tif" 2>/dev/null
  tiff_ref "$here/tiff-rgb8-$size.tif"
  entry "tiff-rgb8-$size.tif" ZcImageRgb24 0 "8-bit RGB, uncompressed, netpbm"
done
s="$work/17x13"
pnmtotiff -none < "$s/gray8.pgm" > "$here/tiff-gray8.tif" 2>/dev/null
tiff_ref "$here/tiff-gray8.tif"
entry tiff-gray8.tif ZcImageGray8 0 "8-bit grey, netpbm"
pnmtotiff -none < "$s/bit.pbm" > "$here/tiff-bilevel.tif" 2>/dev/null
tiff_ref "$here/tiff-bilevel.tif"
entry tiff-bilevel.tif ZcImageRgba32 0 "bilevel, netpbm"
pnmtotiff -none < "$s/rgb8-40.ppm" > "$here/tiff-palette.tif" 2>/dev/null
tiff_ref "$here/tiff-palette.tif"
entry tiff-palette.tif ZcImageRgb24 0 "8-bit palette of 40, netpbm"
"$im" "$s/gray8.pgm" -depth 2 -compress None TIFF:"$here/tiff-gray2.tif"
tiff_ref "$here/tiff-gray2.tif"
entry tiff-gray2.tif ZcImageRgba32 0 "2-bit grey, ImageMagick"
"$im" "$s/gray8.pgm" -depth 4 -compress None TIFF:"$here/tiff-gray4.tif"
tiff_ref "$here/tiff-gray4.tif"
entry tiff-gray4.tif ZcImageRgba32 0 "4-bit grey, ImageMagick"
"$im" "$s/rgba8.pam" -compress None TIFF:"$here/tiff-rgba8.tif"
tiff_ref "$here/tiff-rgba8.tif"
entry tiff-rgba8.tif ZcImageRgba32 0 "8-bit RGB with alpha, ImageMagick"
"$im" "$s/rgb16.pam" -depth 16 -compress None TIFF:"$here/tiff-rgb16.tif"
tiff_ref16 "$here/tiff-rgb16.tif"
entry tiff-rgb16.tif ZcImageRgb48 0 "16-bit RGB, ImageMagick"
"$im" "$s/rgba16.pam" -depth 16 -compress None TIFF:"$here/tiff-rgba16.tif"
tiff_ref16 "$here/tiff-rgba16.tif"
entry tiff-rgba16.tif ZcImageRgba64 0 "16-bit RGB with alpha, ImageMagick"
"$im" "$s/gray16.pam" -depth 16 -compress None TIFF:"$here/tiff-gray16.tif"
tiff_ref16 "$here/tiff-gray16.tif"
entry tiff-gray16.tif ZcImageGray16 0 "16-bit grey, ImageMagick"
"$im" "$s/rgb8.pam" -colorspace CMYK -compress None TIFF:"$here/tiff-cmyk.tif"
tiff_ref "$here/tiff-cmyk.tif"
entry tiff-cmyk.tif ZcImageRgba32 1 "8-bit CMYK, ImageMagick; the strip issue settles the decoding"
# 16-bit CMYK of an orange that needs no black ink, where the reader's rule
# and PIL's conversion agree: the reference is PIL's reading at 8 bits.
for compression in None LZW; do
  file=tiff-cmyk16-$(echo "$compression" | tr 'A-Z' 'a-z').tif
  "$im" -size 2x1 xc:'#FF8040' -depth 16 -colorspace CMYK -compress "$compression" TIFF:"$here/$file"
  pil "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])" "$here/$file" "$work/cmyk16.ppm"
  pamtopam < "$work/cmyk16.ppm" > "$work/ref.pam"
  entry "$file" ZcImageRgb48 1 "16-bit CMYK, $compression, ImageMagick; compared with PIL at 8 bits"
done
pil "Image.open(sys.argv[1]).save(sys.argv[2], compression=None)" "$s/rgb8.ppm" "$here/tiff-pil-rgb8.tif"
tiff_ref "$here/tiff-pil-rgb8.tif"
entry tiff-pil-rgb8.tif ZcImageRgb24 0 "8-bit RGB, PIL"
pamtopng < "$s/rgba8.pam" > "$work/rgba8.png"
pil "Image.open(sys.argv[1]).save(sys.argv[2], compression=None)" "$work/rgba8.png" "$here/tiff-pil-rgba8.tif"
tiff_ref "$here/tiff-pil-rgba8.tif"
entry tiff-pil-rgba8.tif ZcImageRgba32 0 "8-bit RGB with unassociated alpha, uncompressed, PIL"
pil "Image.open(sys.argv[1]).convert('P', palette=Image.ADAPTIVE, colors=14).save(sys.argv[2])" \
  "$s/rgb8.ppm" "$here/tiff-pil-palette.tif"
tiff_ref "$here/tiff-pil-palette.tif"
entry tiff-pil-palette.tif ZcImageRgb24 0 "8-bit palette of 14, PIL"
# PIL's 16-bit grey gives no SamplesPerPixel tag: one sample, the default.
pamtopnm < "$s/gray16.pam" > "$work/gray16.pgm"
pil "Image.open(sys.argv[1]).convert('I;16').save(sys.argv[2], compression=None)" \
  "$work/gray16.pgm" "$here/tiff-pil-gray16.tif"
tiff_ref16 "$here/tiff-pil-gray16.tif"
entry tiff-pil-gray16.tif ZcImageGray16 0 "16-bit grey, PIL: no SamplesPerPixel tag"

# tiffcp variants of the netpbm RGB file and the bilevel file.
rgb="$here/tiff-rgb8-17x13.tif"
for variant in "none:-c none" "packbits:-c packbits" "lzw:-c lzw" "lzw-predictor:-c lzw:2" "rows16:-r 16" \
  "rows4:-r 4" "big-endian:-B" "little-endian:-L" "separate:-p separate"; do
  name=${variant%%:*}
  tiffcp ${variant#*:} "$rgb" "$here/tiff-cp-$name.tif"
  tiff_ref "$here/tiff-cp-$name.tif"
  entry "tiff-cp-$name.tif" ZcImageRgb24 0 "8-bit RGB, tiffcp ${variant#*:}"
done
for variant in g3 g4; do
  tiffcp -c "$variant" "$here/tiff-bilevel.tif" "$here/tiff-cp-$variant.tif"
  tiff_ref "$here/tiff-cp-$variant.tif"
  entry "tiff-cp-$variant.tif" ZcImageRgba32 0 "bilevel, tiffcp -c $variant"
done
# Pixel data in 16 x 16 tiles, which the reader refuses: not in the
# manifest, whose files all give their picture.
tiffcp -t -w 16 -l 16 "$rgb" "$here/tiff-cp-tiled.tif"
# Deflate strips (ImageMagick's choice for a PNG source), refused by name.
"$im" "$rgb" -compress Zip TIFF:"$here/tiff-im-deflate.tif"
{ head -c 128 /dev/zero; cat "$rgb"; } > "$here/tiff-at128.tif"
tiff_ref "$rgb"
entry tiff-at128.tif ZcImageRgb24 0 "the TIFF after 128 zero bytes"
reverse_strips "$here/tiff-cp-rows4.tif" "$here/tiff-strips-reversed.tif"
tiff_ref "$here/tiff-strips-reversed.tif"
entry tiff-strips-reversed.tif ZcImageRgb24 0 "strips stored in reverse order"
# Uncompressed layouts for the strip reader: planes of several strips,
# 16-bit planes, 16-bit grey in big-endian order, WhiteIsZero grey and bilevel.
tiffcp -p separate -r 4 "$rgb" "$here/tiff-cp-separate-rows4.tif"
tiff_ref "$here/tiff-cp-separate-rows4.tif"
entry tiff-cp-separate-rows4.tif ZcImageRgb24 0 "8-bit RGB, tiffcp -p separate -r 4"
# tiffcp separates 8-bit samples only.
"$im" "$here/tiff-rgb16.tif" -depth 16 -interlace plane -compress None TIFF:"$here/tiff-rgb16-separate.tif"
tiff_ref16 "$here/tiff-rgb16-separate.tif"
entry tiff-rgb16-separate.tif ZcImageRgb48 0 "16-bit RGB in separate planes, ImageMagick"
tiffcp -B "$here/tiff-gray16.tif" "$here/tiff-cp-gray16-big-endian.tif"
tiff_ref16 "$here/tiff-cp-gray16-big-endian.tif"
entry tiff-cp-gray16-big-endian.tif ZcImageGray16 0 "16-bit grey, tiffcp -B"
pnmtotiff -none -miniswhite < "$s/gray8.pgm" > "$here/tiff-gray8-miniswhite.tif" 2>/dev/null
tiff_ref "$here/tiff-gray8-miniswhite.tif"
entry tiff-gray8-miniswhite.tif ZcImageGray8 0 "8-bit grey, WhiteIsZero, netpbm"
pnmtotiff -none -miniswhite < "$s/bit.pbm" > "$here/tiff-bilevel-miniswhite.tif" 2>/dev/null
tiff_ref "$here/tiff-bilevel-miniswhite.tif"
entry tiff-bilevel-miniswhite.tif ZcImageRgba32 0 "bilevel, WhiteIsZero, netpbm"
# Modified Huffman (Compression 2) pages from PIL: the bilevel picture, and a
# page 2600 wide in three strips of four rows whose runs reach the extended
# make-up codes (runs from a fixed generator).
pil "Image.open(sys.argv[1]).convert('1').save(sys.argv[2], compression='tiff_ccitt')" \
  "$work/bit-p4.pbm" "$here/tiff-pil-ccitt.tif"
tiff_ref "$here/tiff-pil-ccitt.tif"
entry tiff-pil-ccitt.tif ZcImageRgba32 0 "bilevel, PIL tiff_ccitt"
/usr/bin/python3 - "$here/tiff-pil-ccitt-wide.tif" <<'PY'
import sys
from PIL import Image, TiffImagePlugin
width, height, state = 2600, 12, 12345
TiffImagePlugin.STRIP_SIZE = 4 * (width + 7) // 8
runs = [1, 2, 3, 7, 30, 63, 64, 65, 200, 1728, 1800, 2561]
page = Image.new("1", (width, height), 1)
pixels = page.load()
for y in range(height):
    x, colour = 0, 1
    while x < width:
        state = state * 16807 % 2147483647
        run = runs[state % len(runs)]
        for i in range(x, min(width, x + run)):
            pixels[i, y] = colour
        x, colour = x + run, 1 - colour
page.save(sys.argv[1], compression="tiff_ccitt")
PY
tiff_ref "$here/tiff-pil-ccitt-wide.tif"
entry tiff-pil-ccitt-wide.tif ZcImageRgba32 0 "bilevel 2600 x 12 in three strips, PIL tiff_ccitt"

# Compressed strips: tiffcp's LZW and PackBits variants of the corpus's own
# files (several strips, separate planes, 16-bit RGB with the predictor,
# 4-bit grey and 8-bit palette indices, CMYK), PIL's modified Huffman pages of
# fax size in two and in four strips, and a PIL Group 4 page, which the
# reader refuses.
tiffcp -c packbits -r 8 "$rgb" "$here/tiff-cp-packbits-rows8.tif"
tiff_ref "$here/tiff-cp-packbits-rows8.tif"
entry tiff-cp-packbits-rows8.tif ZcImageRgb24 0 "8-bit RGB, tiffcp -c packbits -r 8"
tiffcp -c lzw -p separate -r 4 "$rgb" "$here/tiff-cp-lzw-separate.tif"
tiff_ref "$here/tiff-cp-lzw-separate.tif"
entry tiff-cp-lzw-separate.tif ZcImageRgb24 0 "8-bit RGB, tiffcp -c lzw -p separate -r 4"
tiffcp -c lzw:2 -r 5 "$here/tiff-rgb16.tif" "$here/tiff-cp-rgb16-lzw-predictor.tif"
tiff_ref16 "$here/tiff-cp-rgb16-lzw-predictor.tif"
entry tiff-cp-rgb16-lzw-predictor.tif ZcImageRgb48 0 "16-bit RGB, tiffcp -c lzw:2 -r 5"
tiffcp -c lzw "$here/tiff-gray4.tif" "$here/tiff-cp-gray4-lzw.tif"
tiff_ref "$here/tiff-cp-gray4-lzw.tif"
entry tiff-cp-gray4-lzw.tif ZcImageRgba32 0 "4-bit grey, tiffcp -c lzw"
tiffcp -c lzw:2 "$here/tiff-palette.tif" "$here/tiff-cp-palette-lzw.tif"
tiff_ref "$here/tiff-cp-palette-lzw.tif"
entry tiff-cp-palette-lzw.tif ZcImageRgb24 0 "8-bit palette of 40, tiffcp -c lzw:2"
tiffcp -c lzw "$here/tiff-cmyk.tif" "$here/tiff-cp-cmyk-lzw.tif"
tiff_ref "$here/tiff-cp-cmyk-lzw.tif"
entry tiff-cp-cmyk-lzw.tif ZcImageRgba32 1 "8-bit CMYK, tiffcp -c lzw; tested against the rule on its raw samples"
for strips in 2 4; do
  /usr/bin/python3 - "$here/tiff-pil-ccitt-fax-$strips.tif" "$strips" <<'PY'
import sys
from PIL import Image, ImageDraw, TiffImagePlugin
width, height, strips = 1728, 2200, int(sys.argv[2])
TiffImagePlugin.STRIP_SIZE = (height // strips) * (width + 7) // 8
page = Image.new("1", (width, height), 1)
draw = ImageDraw.Draw(page)
for k in range(40):
    draw.rectangle([37 * k, 53 * k, 37 * k + 300, 53 * k + 25 + k], fill=0)
    draw.line([0, 55 * k, width - 1, 2199 - 55 * k], fill=0, width=1 + k % 5)
page.save(sys.argv[1], compression="tiff_ccitt")
PY
done
# Both pages hold one picture: one grey reference serves them.
tiff_ref "$here/tiff-pil-ccitt-fax-2.tif"
"$im" "$work/ref.pam" -alpha off ppm:- | ppmtopgm | pamtopam > "$here/tiff-pil-ccitt-fax.pam"
for strips in 2 4; do
  printf '%s\t%s\t%s\t%s\t%s\n' "tiff-pil-ccitt-fax-$strips.tif" ZcImageRgba32 tiff-pil-ccitt-fax.pam 0 \
    "bilevel 1728 x 2200 in $strips strips, PIL tiff_ccitt" >> "$manifest"
done
pil "Image.open(sys.argv[1]).convert('1').save(sys.argv[2], compression='group4')" \
  "$here/tiff-bilevel.tif" "$here/tiff-pil-group4.tif"
tiff_ref "$here/tiff-pil-group4.tif"
entry tiff-pil-group4.tif ZcImageRgba32 0 "bilevel, PIL group4 (refused)"

# 8-bit samples with extra channels, as libtiff's raw2tiff writes them: CMYK
# with two and with four spot channels (inks of the RGB picture, no black,
# where every reading of inks agrees) and RGB with alpha and two more. raw2tiff
# writes FillOrder 2; tiffcp -f msb2lsb turns the bits round and tiffset names
# the extra samples. The RGB file's reference is ImageMagick's (tiff2rgba
# would multiply the alpha in).
# raw_of PAM RAW: the samples of a PAM picture without its header.
raw_of() { /usr/bin/python3 -c "import sys; d = open(sys.argv[1], 'rb').read(); \
open(sys.argv[2], 'wb').write(d[d.index(b'ENDHDR\n') + 7:])" "$1" "$2"; }
pnminvert < "$s/rgb8.ppm" | pamtopam > "$work/inks.pam"
pgmmake 0 17 13 | pamtopam > "$work/black.pam"
for spots in 2 4; do
  planes=("$work/inks.pam" "$work/black.pam" "$s/gray8.pam" "$s/alpha8.pam")
  [ "$spots" = 4 ] && planes+=("$s/alpha8.pam" "$s/gray8.pam")
  pamstack -quiet "${planes[@]}" > "$work/cmyk-spots.pam"
  raw_of "$work/cmyk-spots.pam" "$work/cmyk-spots.raw"
  raw2tiff -w 17 -l 13 -b $((4 + spots)) -d byte -p cmyk -c none "$work/cmyk-spots.raw" "$work/cmyk-spots.tif"
  tiffcp -f msb2lsb "$work/cmyk-spots.tif" "$here/tiff-raw-cmyk-spots$spots.tif"
  # ExtraSamples: the spots, each 0 (unspecified); libtiff warns while the tag is missing.
  tiffset -s 338 "$spots" $(seq "$spots" | sed 's/.*/0/') "$here/tiff-raw-cmyk-spots$spots.tif" 2>/dev/null
  tiff_ref "$here/tiff-raw-cmyk-spots$spots.tif"
  entry "tiff-raw-cmyk-spots$spots.tif" ZcImageRgba32 0 "8-bit CMYK and $spots unspecified samples, raw2tiff"
done
tiffcp -c lzw:2 "$here/tiff-raw-cmyk-spots2.tif" "$here/tiff-cp-cmyk-spots2-lzw.tif"
tiff_ref "$here/tiff-cp-cmyk-spots2-lzw.tif"
entry tiff-cp-cmyk-spots2-lzw.tif ZcImageRgba32 0 "8-bit CMYK and 2 unspecified samples, tiffcp -c lzw:2"
pamstack -quiet "$s/rgb8.pam" "$s/alpha8.pam" "$s/gray8.pam" "$s/gray8.pam" > "$work/rgba-extra.pam"
raw_of "$work/rgba-extra.pam" "$work/rgba-extra.raw"
raw2tiff -w 17 -l 13 -b 6 -d byte -p rgb -c none "$work/rgba-extra.raw" "$work/rgba-extra.tif"
tiffcp -f msb2lsb "$work/rgba-extra.tif" "$here/tiff-raw-rgba-extra2.tif"
tiffset -s 338 3 2 0 0 "$here/tiff-raw-rgba-extra2.tif" 2>/dev/null  # unassociated alpha, then 2 unspecified
"$im" "$here/tiff-raw-rgba-extra2.tif" pam:"$work/ref.pam" 2>/dev/null
entry tiff-raw-rgba-extra2.tif ZcImageRgba32 0 "8-bit RGB, unassociated alpha and 2 unspecified samples, raw2tiff"

# FillOrder 2 (each byte's bits stored last bit first), as raw2tiff writes by
# default, uncompressed and PackBits, and as tiffcp -f lsb2msb writes LZW,
# bilevel and modified Huffman strips.
raw_of "$s/rgb8.pam" "$work/rgb8.raw"
for compression in none packbits; do
  raw2tiff -w 17 -l 13 -b 3 -d byte -p rgb -c "$compression" "$work/rgb8.raw" "$here/tiff-raw-fill2-$compression.tif"
  tiff_ref "$here/tiff-raw-fill2-$compression.tif"
  entry "tiff-raw-fill2-$compression.tif" ZcImageRgb24 0 "8-bit RGB, FillOrder 2, raw2tiff -c $compression"
done
for variant in "lzw:$rgb:ZcImageRgb24:8-bit RGB" "bilevel:$here/tiff-bilevel.tif:ZcImageRgba32:bilevel" \
  "ccitt:$here/tiff-pil-ccitt.tif:ZcImageRgba32:bilevel modified Huffman"; do
  IFS=: read -r name source type what <<< "$variant"
  options=(-f lsb2msb)
  [ "$name" = lzw ] && options+=(-c lzw)
  tiffcp "${options[@]}" "$source" "$here/tiff-cp-fill2-$name.tif"
  tiff_ref "$here/tiff-cp-fill2-$name.tif"
  entry "tiff-cp-fill2-$name.tif" "$type" 0 "$what, FillOrder 2, tiffcp ${options[*]}"
done

# PIL keeps the BitsPerSample list at the end of its LZW files: a cut there
# loses a sample's size (tested by cutting them).
for mode in RGB CMYK; do
  file=tiff-pil-$(echo "$mode" | tr 'A-Z' 'a-z')-lzw.tif
  pil "Image.open(sys.argv[1]).convert('$mode').save(sys.argv[2], compression='tiff_lzw')" "$s/rgb8.ppm" \
    "$here/$file"
  tiff_ref "$here/$file"
  entry "$file" "$([ "$mode" = RGB ] && echo ZcImageRgb24 || echo ZcImageRgba32)" 0 "8-bit $mode, LZW, PIL"
done

# Samples the reader refuses by their size or format: 32-bit RGB from
# ImageMagick, PIL's 32-bit integer and floating-point grey. Not in the
# manifest, whose files all give their picture.
"$im" "$s/rgb8.pam" -depth 32 -compress None TIFF:"$here/tiff-im-rgb32.tif"
pil "Image.open(sys.argv[1]).convert('I').save(sys.argv[2], compression=None)" "$s/gray8.pgm" \
  "$here/tiff-pil-int32.tif"
pil "Image.open(sys.argv[1]).convert('F').save(sys.argv[2], compression=None)" "$s/gray8.pgm" \
  "$here/tiff-pil-float.tif"

# PackBits from PIL and planar PackBits from tiffcp: whole here, cut or
# changed inside their strips by the tests.
pil "Image.open(sys.argv[1]).save(sys.argv[2], compression='packbits')" "$s/rgb8.ppm" "$here/tiff-pil-rgb-packbits.tif"
tiff_ref "$here/tiff-pil-rgb-packbits.tif"
entry tiff-pil-rgb-packbits.tif ZcImageRgb24 0 "8-bit RGB, PackBits, PIL"
tiffcp -c packbits -p separate "$rgb" "$here/tiff-cp-packbits-separate.tif"
tiff_ref "$here/tiff-cp-packbits-separate.tif"
entry tiff-cp-packbits-separate.tif ZcImageRgb24 0 "8-bit RGB, tiffcp -c packbits -p separate"

# One BitsPerSample value for a pixel of several samples: the value holds
# for every sample. libtiff's tools write one value a sample, so the entry of
# a tiffcp or ImageMagick file is rewritten here to count 1 (SHORT, the
# first value); the list it named stays unreferenced.
one_bits_per_sample() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
order = "<" if data[:2] == b"II" else ">"
ifd = struct.unpack_from(order + "I", data, 4)[0]
for i in range(struct.unpack_from(order + "H", data, ifd)[0]):
    at = ifd + 2 + 12 * i
    tag, kind, n, value = struct.unpack_from(order + "HHII", data, at)
    if tag != 258:
        continue
    assert kind == 3 and n > 2
    first = struct.unpack_from(order + "H", data, value)[0]
    struct.pack_into(order + "HHIHH", data, at, 258, 3, 1, first, 0)
open(sys.argv[2], "wb").write(data)
PY
}
one_bits_per_sample "$rgb" "$here/tiff-one-bps-rgb8.tif"
tiff_ref "$here/tiff-one-bps-rgb8.tif"
entry tiff-one-bps-rgb8.tif ZcImageRgb24 0 "8-bit RGB, one BitsPerSample value, netpbm rewritten"
one_bits_per_sample "$here/tiff-rgb16.tif" "$here/tiff-one-bps-rgb16.tif"
tiff_ref16 "$here/tiff-one-bps-rgb16.tif"
entry tiff-one-bps-rgb16.tif ZcImageRgb48 0 "16-bit RGB, one BitsPerSample value, ImageMagick rewritten"
one_bits_per_sample "$here/tiff-cmyk.tif" "$here/tiff-one-bps-cmyk.tif"
tiff_ref "$here/tiff-one-bps-cmyk.tif"
entry tiff-one-bps-cmyk.tif ZcImageRgba32 1 "8-bit CMYK, one BitsPerSample value, ImageMagick rewritten"

# Associated (premultiplied) alpha, ExtraSamples 1, as ImageMagick writes it
# with -define tiff:alpha=associated: 8-bit RGB, 16-bit RGB and 8-bit grey.
# The references un-premultiply: ImageMagick's own reading of the 16-bit
# file, and of tiff2rgba's output (which keeps the alpha associated) for the
# others, so within a step of the reader's rounding.
for variant in "rgba8:rgba8.pam:8:ZcImageRgba32:8-bit RGB" "rgba16:rgba16.pam:16:ZcImageRgba64:16-bit RGB" \
  "graya8:graya8.pam:8:ZcImageRgba32:8-bit grey"; do
  IFS=: read -r name source depth type what <<< "$variant"
  "$im" "$s/$source" -depth "$depth" -define tiff:alpha=associated -compress None \
    TIFF:"$here/tiff-im-$name-associated.tif"
  if [ "$depth" = 16 ]; then tiff_ref16 "$here/tiff-im-$name-associated.tif"; else tiff_ref "$here/tiff-im-$name-associated.tif"; fi
  entry "tiff-im-$name-associated.tif" "$type" 1 "$what with associated alpha, ImageMagick"
done

# Forms the reader refuses, each named in its alert: signed samples
# (SampleFormat 2) from raw2tiff (a ramp of -128 to 127 as 8-bit grey and
# RGB, 16-bit grey LZW) and tiffcp (the RGB one, LZW with the predictor);
# YCbCr and CIE L*a*b* from ImageMagick; BigTIFF (ImageMagick's TIFF64).
# Not in the manifest.
/usr/bin/python3 - "$work/sbyte-ramp.raw" "$work/sshort-ramp.raw" <<'PY'
import struct, sys
open(sys.argv[1], "wb").write(bytes(range(128, 256)) + bytes(range(128)))
open(sys.argv[2], "wb").write(b"".join(struct.pack("<h", v) for v in range(-32768, 32768, 256)))
PY
raw2tiff -w 16 -l 16 -d sbyte -c none "$work/sbyte-ramp.raw" "$here/tiff-raw-sbyte-gray8.tif"
raw2tiff -w 16 -l 16 -d sshort -c lzw "$work/sshort-ramp.raw" "$here/tiff-raw-sshort-gray16-lzw.tif"
head -c 255 "$work/sbyte-ramp.raw" > "$work/sbyte-rgb.raw"
raw2tiff -w 17 -l 5 -b 3 -p rgb -d sbyte -c none "$work/sbyte-rgb.raw" "$work/sbyte-rgb.tif"
tiffcp -c lzw:2 "$work/sbyte-rgb.tif" "$here/tiff-cp-sbyte-rgb8-lzw-predictor.tif"
"$im" "$s/rgb8.pam" -colorspace YCbCr -compress None TIFF:"$here/tiff-im-ycbcr.tif"
"$im" "$s/rgb8.pam" -colorspace Lab -compress None TIFF:"$here/tiff-im-lab.tif"
"$im" "$s/rgb8.pam" -compress None TIFF64:"$here/tiff-im-bigtiff.tif"
# Two 16-bit samples, grey and unassociated alpha, as ImageMagick writes
# -type GrayscaleAlpha -depth 16 (uncompressed, and LZW big-endian): refused
# with the form named, never as one 32-bit sample. Not in the manifest.
"$im" "$s/graya16.pam" -depth 16 -compress None TIFF:"$here/tiff-im-graya16.tif"
"$im" "$s/graya16.pam" -depth 16 -compress LZW -endian MSB TIFF:"$here/tiff-im-graya16-lzw-msb.tif"
# --- Windows icons --------------------------------------------------------------
# icoutils' icotool writes icons from PNGs (PIL lowers the colours first, as
# icotool will not lower a depth) and stores PNG entries (-r); ImageMagick
# writes its own; the run-length bitmaps come from ImageMagick (RLE8) and a
# small encoder here (RLE4, which ImageMagick does not write), wrapped into
# icon files with an AND mask. The references are the entry the reader
# chooses (the widest), extracted by icotool -x, or for the run-length files
# the bitmap as PIL decodes it, with the AND mask as alpha.
ico="$work/ico"
mkdir -p "$ico"
for n in 16 24 32 48; do
  picture "$n" "$n" 3 255 $((3000 + n)) | pamtopam > "$ico/rgb$n.pam"
  alpha_plane "$n" "$n" 255 | pamtopam > "$ico/alpha$n.pam"
  pamstack -quiet -tupletype RGB_ALPHA "$ico/rgb$n.pam" "$ico/alpha$n.pam" | pamtopng > "$ico/rgba$n.png"
done
# ico_smooth N OUT: an N-pixel picture without noise, so that its PNG entry
# stays small.
ico_smooth() {
  "$py" - "$1" "$2" <<'PYTHON'
import sys
from PIL import Image
n = int(sys.argv[1])
im = Image.new("RGBA", (n, n))
im.putdata([(x, y, (x + y) // 2, 0 if x < 8 else (255 if y % 3 == 0 else (x * 7 + y * 3) % 16 * 17))
            for y in range(n) for x in range(n)])
im.save(sys.argv[2])
PYTHON
}
ico_smooth 256 "$ico/rgba256.png"
# ico_quantised N COLOURS OUT: the N-pixel picture in at most COLOURS
# colours, counting fully transparent black as one of them; COLOURS 2 gives
# an opaque picture.
ico_quantised() {
  "$py" - "$ico/rgba$1.png" "$2" "$3" <<'PYTHON'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGBA")
colours = int(sys.argv[2])
opaque = colours == 2
rgb = im.convert("RGB").quantize(colors=colours if opaque else colours - 1, method=Image.Quantize.MEDIANCUT,
                                 dither=Image.Dither.NONE).convert("RGBA")
if not opaque:
    alpha = im.getchannel("A").getdata()
    rgb.putdata([(0, 0, 0, 0) if a <= 127 else p for a, p in zip(alpha, rgb.getdata())])
rgb.save(sys.argv[3])
PYTHON
}
# ico_reference FILE INDEX: entry INDEX (from 1) of FILE as icotool -x gives
# it, decoded by PIL, with the AND mask of a bitmap entry below 32 bits as
# alpha; a 32-bit entry's alpha is its own, as icotool gives it. Every entry is
# extracted and the one named by its index taken: icotool -x -i writes the
# first PNG entry's picture for a later PNG entry.
ico_reference() {
  rm -rf "$ico/x" && mkdir -p "$ico/x"
  icotool -x -o "$ico/x" "$1"
  "$py" - "$ico/x/$(basename "$1" .ico)_$2_"*.png "$1" "$2" "$work/ref.pam" <<'PYTHON'
import struct, sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGBA")
data = open(sys.argv[2], "rb").read()
offset, = struct.unpack_from("<I", data, 6 + 16 * (int(sys.argv[3]) - 1) + 12)
width, height, planes, bits, compression = struct.unpack_from("<iiHHI", data, offset + 4)
if data[offset:offset + 8] != b"\x89PNG\r\n\x1a\n" and (bits, compression) != (32, 0):
    used, = struct.unpack_from("<I", data, offset + 32)
    colours = used or (1 << bits if bits < 16 else 0)
    rows = height // 2
    start = offset + 40 + (12 if compression == 3 else 0) + 4 * colours + (bits * width + 31) // 32 * 4 * rows
    stride = (width + 31) // 32 * 4
    pixels = list(im.getdata())
    for r in range(rows):
        for x in range(width):
            if data[start + r * stride + x // 8] & (0x80 >> (x % 8)):
                i = (rows - 1 - r) * width + x
                pixels[i] = pixels[i][:3] + (0,)
    im.putdata(pixels)
with open(sys.argv[4], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % im.size)
    out.write(im.tobytes())
PYTHON
}
ico_quantised 16 2 "$ico/q16-1.png"
ico_quantised 24 16 "$ico/q24-4.png"
ico_quantised 32 256 "$ico/q32-8.png"
ico_quantised 48 256 "$ico/q48-8.png"
icotool -c -b 1 -o "$here/ico-1bit-16.ico" "$ico/q16-1.png"
ico_reference "$here/ico-1bit-16.ico" 1
entry ico-1bit-16.ico ZcImageRgba32 0 "16 x 16, 1 bit (icotool)"
icotool -c -b 4 -o "$here/ico-4bit-24.ico" "$ico/q24-4.png"
ico_reference "$here/ico-4bit-24.ico" 1
entry ico-4bit-24.ico ZcImageRgba32 0 "24 x 24, 4 bits, AND mask (icotool)"
icotool -c -b 8 -o "$here/ico-8bit-32.ico" "$ico/q32-8.png"
ico_reference "$here/ico-8bit-32.ico" 1
entry ico-8bit-32.ico ZcImageRgba32 0 "32 x 32, 8 bits, AND mask (icotool)"
icotool -c -b 24 -o "$here/ico-24bit-48.ico" "$ico/q48-8.png"
ico_reference "$here/ico-24bit-48.ico" 1
entry ico-24bit-48.ico ZcImageRgba32 0 "48 x 48, 24 bits, AND mask (icotool)"
icotool -c -b 32 -o "$here/ico-32bit-32.ico" "$ico/rgba32.png"
ico_reference "$here/ico-32bit-32.ico" 1
entry ico-32bit-32.ico ZcImageRgba32 0 "32 x 32, 32 bits with alpha (icotool)"
icotool -c -o "$here/ico-multi.ico" -b 4 "$ico/q24-4.png" -b 32 "$ico/rgba48.png" -b 8 "$ico/q32-8.png" \
  -b 1 "$ico/q16-1.png"
ico_reference "$here/ico-multi.ico" 2
entry ico-multi.ico ZcImageRgba32 0 "four entries, the 48 x 48 32-bit one chosen (icotool)"
icotool -c -o "$here/ico-png-256.ico" -b 32 "$ico/rgba32.png" -r "$ico/rgba256.png"
ico_reference "$here/ico-png-256.ico" 2
entry ico-png-256.ico ZcImageRgba32 0 "32 x 32 bitmap and a 256 x 256 PNG entry, the PNG chosen (icotool -r)"
# An icon of every size a desktop draws, as many programs' icons hold them:
# thirteen PNG entries from 16 to 256 pixels, the widest last.
ico13=()
for n in 16 20 24 32 40 48 64 72 80 96 128 192; do
  ico_smooth "$n" "$ico/smooth$n.png"
  ico13+=(-r "$ico/smooth$n.png")
done
icotool -c -o "$here/ico-png-13.ico" "${ico13[@]}" -r "$ico/rgba256.png"
ico_reference "$here/ico-png-13.ico" 13
entry ico-png-13.ico ZcImageRgba32 0 "thirteen PNG entries of 16 to 256 pixels, the 256 x 256 last one chosen (icotool -r)"
"$im" "$ico/rgba32.png" "$here/ico-im-32.ico"
ico_reference "$here/ico-im-32.ico" 1
entry ico-im-32.ico ZcImageRgba32 0 "32 x 32 (ImageMagick)"
# ico_wrap BMP OUT: the bitmap's header, palette and pixel data as the one
# entry of an icon, the stored rows padded to at least their uncompressed size and an
# AND mask marking the left column after them; the reference is the bitmap
# decoded by PIL with that mask as alpha.
ico_wrap() {
  "$py" - "$1" "$2" "$work/ref.pam" <<'PYTHON'
import struct, sys
from PIL import Image
data = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", data, 10)
header = bytearray(data[14:54])
width, height, planes, bits, compression = struct.unpack_from("<iiHHI", header, 4)
colours = data[54:offset]
pixels = data[offset:]
stride = (bits * width + 31) // 32 * 4
mask_stride = (width + 31) // 32 * 4
struct.pack_into("<i", header, 8, 2 * height)
struct.pack_into("<I", header, 20, len(pixels))
rows = pixels + bytes(max(0, stride * height - len(pixels)))
mask = (b"\x80" + bytes(mask_stride - 1)) * height
image = bytes(header) + colours + rows + mask
size = len(image)
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, size, 22)
open(sys.argv[2], "wb").write(struct.pack("<HHH", 0, 1, 1) + entry + image)
im = Image.open(sys.argv[1]).convert("RGBA")
im.putdata([(r, g, b, 0 if i % width == 0 else 255) for i, (r, g, b, a) in enumerate(im.getdata())])
with open(sys.argv[3], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % im.size)
    out.write(im.tobytes())
PYTHON
}
"$im" "$ico/rgb32.pam" -colors 200 -type Palette -compress RLE BMP3:"$ico/rle8.bmp"
ico_wrap "$ico/rle8.bmp" "$here/ico-rle8.ico"
entry ico-rle8.ico ZcImageRgba32 0 "32 x 32, 8 bits run-length coded (ImageMagick), wrapped by the script"
# RLE4: runs of equal pixels within each row, an end of line after each row.
"$im" "$ico/rgb32.pam" -colors 16 -type Palette -compress None BMP3:"$ico/pal4.bmp"
"$py" - "$ico/pal4.bmp" "$ico/rle4.bmp" <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
offset, = struct.unpack_from("<I", data, 10)
width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
stride = (bits * width + 31) // 32 * 4
if bits == 8:  # ImageMagick may keep 8 bits for 16 colours
    def index(row, x): return data[offset + row * stride + x]
else:
    def index(row, x):
        byte = data[offset + row * stride + x // 2]
        return byte >> 4 if x % 2 == 0 else byte & 15
codes = bytearray()
for row in range(height):
    x = 0
    while x < width:
        v = index(row, x)
        n = 1
        while x + n < width and n < 255 and index(row, x + n) == v:
            n += 1
        assert v < 16
        codes += bytes([n, v << 4 | v])
        x += n
    codes += b"\x00\x00"
codes += b"\x00\x01"
colours, = struct.unpack_from("<I", data, 46)
colours = colours or 1 << bits
table = data[54:54 + 4 * colours][:64]
header = bytearray(data[14:54])
struct.pack_into("<HII", header, 14, 4, 2, len(codes))
struct.pack_into("<II", header, 32, len(table) // 4, 0)
size = 54 + len(table) + len(codes)
open(sys.argv[2], "wb").write(b"BM" + struct.pack("<IHHI", size, 0, 0, 54 + len(table)) + header + table + codes)
PYTHON
ico_wrap "$ico/rle4.bmp" "$here/ico-rle4.ico"
entry ico-rle4.ico ZcImageRgba32 0 "32 x 32, 4 bits run-length coded (the script's encoder), wrapped by the script"
# PIL writes one entry of the picture's own size, its width and height
# fields apart (not square), as PNG, or with bitmap_format "bmp" as a 32-bit
# bitmap whose alpha is in its pixels and after which it writes no AND mask:
# the entry ends where its pixels end. The reference is PIL's decode.
# ico_pil SOURCE WxH FORMAT OUT: the top left WxH pixels of SOURCE.
ico_pil() {
  "$py" - "$1" "$2" "$3" "$4" "$work/ref.pam" <<'PYTHON'
import sys
from PIL import Image
w, h = map(int, sys.argv[2].split("x"))
im = Image.open(sys.argv[1]).convert("RGBA").crop((0, 0, w, h))
im.save(sys.argv[4], sizes=[(w, h)], bitmap_format=sys.argv[3])
im = Image.open(sys.argv[4]).convert("RGBA")
with open(sys.argv[5], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % im.size)
    out.write(im.tobytes())
PYTHON
}
ico_pil "$ico/rgba48.png" 48x32 png "$here/ico-pil-48x32.ico"
entry ico-pil-48x32.ico ZcImageRgba32 0 "48 x 32, one PNG entry of its own size (PIL)"
ico_pil "$ico/rgba16.png" 16x16 bmp "$here/ico-pil-bmp-16.ico"
entry ico-pil-bmp-16.ico ZcImageRgba32 0 "16 x 16, 32 bits with alpha and no AND mask (PIL)"
ico_pil "$ico/rgba32.png" 32x16 bmp "$here/ico-pil-bmp-32x16.ico"
entry ico-pil-bmp-32x16.ico ZcImageRgba32 0 "32 x 16, 32 bits with alpha and no AND mask, its doubled height the width (PIL)"
# PIL writes a grey picture's bitmap entry at 8 bits, its grey table's
# fourth bytes the grey levels (i, i, i, i), and an AND mask: the reference
# is PIL's decode, opaque, as icotool and ImageMagick show it too.
ico_pil_grey() {
  "$py" - "$1" "$2" "$work/ref.pam" <<'PYTHON'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
im.save(sys.argv[2], sizes=[im.size], bitmap_format="bmp")
im = Image.open(sys.argv[2]).convert("RGBA")
with open(sys.argv[3], "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % im.size)
    out.write(im.tobytes())
PYTHON
}
ico_pil_grey "$ico/rgba32.png" "$here/ico-pil-grey-32.ico"
entry ico-pil-grey-32.ico ZcImageRgba32 0 "32 x 32 grey, 8 bits, its table's fourth bytes the grey levels, AND mask (PIL)"
# Grey-ramp colour tables, whose alpha follows each format's rule as any
# other table's does (a grey ramp is no grey picture where it has alpha):
# PIL's grey BMP table of (i, i, i, i), opaque; a PNG palette with tRNS
# of every level; a Targa map (PIL's, 24-bit). The references are PIL's
# decodes.
"$py" - "$here" "$work" <<'PYTHON'
import sys
from PIL import Image
here, work = sys.argv[1], sys.argv[2]
im = Image.new("P", (16, 16))
im.putpalette([v for i in range(256) for v in (i, i, i)])
im.putdata([(x * 16 + y * 3) % 256 for y in range(16) for x in range(16)])
files = [("bmp-pil-grey-ramp.bmp", im.convert("L"), {}),
         ("png-pil-grey-ramp-trns.png", im, {"transparency": bytes(range(256))}),
         ("tga-pil-grey-ramp-mapped.tga", im, {})]
for name, picture, options in files:
    picture.save(here + "/" + name, **options)
    decoded = Image.open(here + "/" + name).convert("RGBA")
    with open(work + "/" + name + ".pam", "wb") as out:
        out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % decoded.size)
        out.write(decoded.tobytes())
PYTHON
for f in bmp-pil-grey-ramp.bmp:ZcImageGray8 png-pil-grey-ramp-trns.png:ZcImageRgba32 \
    tga-pil-grey-ramp-mapped.tga:ZcImageGray8; do
  cp "$work/${f%%:*}.pam" "$work/ref.pam"
  entry "${f%%:*}" "${f#*:}" 0 "16 x 16 grey-ramp colour table (PIL)"
done

mkdir -p "$here/regressions"
{
  echo "Tool versions that made this corpus:"
  dpkg-query -W -f='${Package} ${Version}\n' imagemagick-6.q16 netpbm libjpeg-turbo-progs
  dpkg-query -W -f='${Package} ${Version}\n' libtiff-tools python3-pil python3-psd-tools gifsicle giflib-tools
  dpkg-query -W -f='${Package} ${Version}\n' libimage-exiftool-perl
  dpkg-query -W -f='${Package} ${Version}\n' python3-png
  dpkg-query -W -f='${Package} ${Version}\n' icoutils
} > "$here/TOOLS.txt"
echo "corpus: $(($(wc -l < "$manifest") - 1)) files, $(du -sk "$here" | cut -f1) KB"

# The Exif files, in exif/ with their own manifest.
"$here/exif/make-exif-corpus.sh"
