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
find "$here" -maxdepth 1 -type f ! -name make-corpus.sh -delete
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
  entry "jpeg-rgb-$main.jpg" ZcImageRgb24 1 "JFIF, 4:2:0, quality 90"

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
ppmtobmp -os2 -bpp 24 < "$s/rgb8.pam" > "$here/bmp-core24.bmp" 2>/dev/null
bmptopnm < "$here/bmp-core24.bmp" > "$work/ref.pam" 2>/dev/null
entry bmp-core24.bmp ZcImageRgb24 0 "24 bits, 12-byte core header"
"$im" "$s/rgb8-40.ppm" -type Palette -compress RLE BMP3:"$here/bmp-rle8.bmp"
"$im" "$here/bmp-rle8.bmp" pam:"$work/ref.pam"
entry bmp-rle8.bmp ZcImageIndexedColor 0 "8 bits, run-length coded"
"$im" "$s/rgba8.pam" BMP:"$here/bmp-rgba32.bmp"
"$im" "$here/bmp-rgba32.bmp" pam:"$work/ref.pam"
entry bmp-rgba32.bmp ZcImageRgba32 0 "32 bits with alpha, version 5 header"
"$im" "$s/rgb8.pam" -define bmp:subtype=RGB555 BMP3:"$here/bmp-rgb555.bmp"
"$im" "$here/bmp-rgb555.bmp" pam:"$work/ref.pam"
entry bmp-rgb555.bmp ZcImageRgb24 0 "16 bits, 5-5-5; the reader issue settles the image type"

ppmtogif -interlace < "$s/rgb8-40.ppm" > "$here/gif-interlaced.gif" 2>/dev/null
giftopnm < "$here/gif-interlaced.gif" > "$work/ref.pam" 2>/dev/null
entry gif-interlaced.gif ZcImageIndexedColor 0 "interlaced"
"$im" "$s/rgba8.pam" -channel A -threshold 50% +channel -colors 30 GIF:"$here/gif-transparent.gif"
"$im" "$here/gif-transparent.gif" pam:"$work/ref.pam"
entry gif-transparent.gif ZcImageIndexedColor 0 "GIF89a with a transparent colour"
{ head -c 128 /dev/zero; cat "$here/gif-pal-17x13.gif"; } > "$here/gif-at128.gif"
giftopnm < "$here/gif-pal-17x13.gif" > "$work/ref.pam" 2>/dev/null
entry gif-at128.gif ZcImageIndexedColor 0 "the GIF after 128 other bytes"

cjpeg -grayscale -quality 85 < "$s/gray8.pgm" > "$here/jpeg-gray.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-gray.jpg" > "$work/ref.pam"
entry jpeg-gray.jpg ZcImageGray8 1 "grey"
cjpeg -sample 1x1 -quality 95 < "$s/rgb8.ppm" > "$here/jpeg-444.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-444.jpg" > "$work/ref.pam"
entry jpeg-444.jpg ZcImageRgb24 1 "4:4:4"
cjpeg -progressive -quality 80 < "$s/rgb8.ppm" > "$here/jpeg-progressive.jpg" 2>/dev/null
djpeg -pnm < "$here/jpeg-progressive.jpg" > "$work/ref.pam"
entry jpeg-progressive.jpg ZcImageRgb24 1 "progressive"
"$im" "$s/rgb8.pam" -colorspace CMYK -quality 90 JPEG:"$here/jpeg-cmyk.jpg"
"$im" "$here/jpeg-cmyk.jpg" pam:"$work/ref.pam"
entry jpeg-cmyk.jpg ZcImageCmykBytes 2 "CMYK with an Adobe marker; reference inks from ImageMagick"
{ head -c 128 /dev/zero; cat "$here/jpeg-rgb-17x13.jpg"; } > "$here/jpeg-at128.jpg"
djpeg -pnm < "$here/jpeg-rgb-17x13.jpg" > "$work/ref.pam"
entry jpeg-at128.jpg ZcImageRgb24 1 "the JPEG after 128 other bytes"

pamtopng < "$s/gray8.pam" > "$here/png-gray8.png"
pngtopam < "$here/png-gray8.png" > "$work/ref.pam"
entry png-gray8.png ZcImageGray8 0 "8-bit grey"
pamtopng < "$s/gray16.pam" > "$here/png-gray16.png"
pngtopam < "$here/png-gray16.png" > "$work/ref.pam"
entry png-gray16.png ZcImageGray16 0 "16-bit grey"
pamtopng < "$s/graya8.pam" > "$here/png-graya8.png"
pngtopam -alphapam < "$here/png-graya8.png" > "$work/ref.pam"
entry png-graya8.png ZcImageGrayA16 0 "8-bit grey with alpha; the reader issue settles the image type"
pamtopng < "$s/graya16.pam" > "$here/png-graya16.png"
pngtopam -alphapam < "$here/png-graya16.png" > "$work/ref.pam"
entry png-graya16.png ZcImageRgba64 0 "16-bit grey with alpha; the reader issue settles the image type"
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
entry png-gray1.png ZcImageRgba32 0 "1-bit grey; the reader issue settles the image type"
pnmtopng -interlace < "$s/rgb8.pam" > "$here/png-interlaced.png" 2>/dev/null
pngtopam < "$here/png-interlaced.png" > "$work/ref.pam"
entry png-interlaced.png ZcImageRgb24 0 "interlaced"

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
"$im" "$s/rgba8.pam" \( "$s/rgba8.pam" \) \( "$s/rgb8-14.ppm" -alpha set \) "$here/psd-layers.psd"
"$im" "$here/psd-layers.psd[0]" pam:"$work/ref.pam"
entry psd-layers.psd ZcImageRgba32 0 "composite with two layers"

mkdir -p "$here/regressions"
{
  echo "Tool versions that made this corpus:"
  dpkg-query -W -f='${Package} ${Version}\n' imagemagick-6.q16 netpbm libjpeg-turbo-progs
} > "$here/TOOLS.txt"
echo "corpus: $(($(wc -l < "$manifest") - 1)) files, $(du -sk "$here" | cut -f1) KB"

# The Exif files, in exif/ with their own manifest.
"$here/exif/make-exif-corpus.sh"
