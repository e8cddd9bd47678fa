#!/usr/bin/env bash
# Makes the Exif test corpus in this folder: JPEG files made by cjpeg into
# which exiftool writes Exif data (texts, dates, orientation, resolution,
# exposure and lens values, focal-plane values, GPS position, Windows texts,
# lens texts and a thumbnail), each once in Intel ("II") and once in
# Motorola ("MM") byte order, with exiftool's own reading beside each file
# (`exiftool -n -j`, FILE.json), and MANIFEST.tsv listing them with the
# fields where the reader differs from exiftool on purpose. Deterministic:
# the pictures are fixed and every tool runs with fixed options. The tool
# versions go to TOOLS.txt. CI never runs this; the results are committed.
#
#   tests/codecs/common/corpus/exif/make-exif-corpus.sh
#
# Installs its tools first (tools/debian-packages-corpus.txt). make-corpus.sh
# in the folder above runs it last; its own deletions leave exif/ alone.
set -euo pipefail
export LC_ALL=C TZ=UTC

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../../.." && pwd)
"$root/tools/install-packages.sh" "$root/tools/debian-packages-corpus.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# picture W H: a plain PPM of gradients, the same on every run.
picture() {
  awk -v w="$1" -v h="$2" 'BEGIN {
    print "P3"; print w, h; print 255
    for (y = 0; y < h; y++) {
      line = ""
      for (x = 0; x < w; x++) line = line " " int(255 * x / (w - 1)) " " int(255 * y / (h - 1)) " " int(255 * (x + y) / (w + h - 2))
      print line
    }
  }'
}
picture 64 48 > "$work/picture.ppm"
picture 16 12 > "$work/thumb.ppm"
cjpeg -quality 85 < "$work/picture.ppm" > "$work/picture.jpg"
cjpeg -quality 75 < "$work/thumb.ppm" > "$work/thumb.jpg"

find "$here" -maxdepth 1 -type f \( -name '*.jpg' -o -name '*.json' \) -delete
manifest="$here/MANIFEST.tsv"
printf 'file\treference\tnot compared\tnote\n' > "$manifest"

# The values every file holds; -n: numbers as numbers, no print conversion
# (ShutterSpeedValue and ApertureValue still in seconds and as an f-number:
# exiftool stores their APEX values).
common=(
  -Make="Test Camera Co." -Model="TC-1 Mark II" -ImageDescription="A test picture"
  -ModifyDate="2021:03:04 05:06:07" -DateTimeOriginal="2021:03:04 05:06:08" -SubSecTimeOriginal=042
  -XResolution=300 -YResolution=300 -ResolutionUnit=2
  -FocalLength=50 -FocalPlaneXResolution=1000 -FocalPlaneYResolution=1000 -FocalPlaneResolutionUnit=2
  -ExifImageWidth=3000 -ExifImageHeight=2000
  -ExposureCompensation=-0.6666666667 -MeteringMode=5 -LightSource=4 -ExposureProgram=3 -SubjectDistance=3.5
  -CompressedBitsPerPixel=4
  -XPTitle="Title text" -XPComment="Comment text" -XPAuthor="Author text" -XPKeywords="key;words"
  -XPSubject="Subject text" -LensMake="Lens Co." -LensModel="50mm F1.8" -UserComment="A user comment"
  "-ThumbnailImage<=$work/thumb.jpg"
)

# entry NAME NOTCOMPARED NOTE EXIFTOOL-ARGUMENTS...: one file per byte order.
entry() {
  local name=$1 skipped=$2 note=$3 order file
  shift 3
  for order in II MM; do
    file="exif-$name-$(echo $order | tr 'A-Z' 'a-z').jpg"
    cp "$work/picture.jpg" "$here/$file"
    exiftool -q -n -overwrite_original -ExifByteOrder=$order "${common[@]}" "$@" "$here/$file"
    # Keys are "GROUP:Tag" by directory (IFD0, ExifIFD, GPS, IFD1, ...);
    # the file system's dates and permissions are left out.
    (cd "$here" && exiftool -n -j -G1 -a -x System:all "$file") > "$here/${file%.jpg}.json"
    printf '%s\t%s\t%s\t%s\n' "$file" "${file%.jpg}.json" "$skipped" "$note ($order)" >> "$manifest"
  done
}

entry full "" "exposure time and f-number, flash fired, GPS north-east above sea level, a thumbnail at 72 dpi" \
  -Orientation=6 -ISO=400 -ExposureTime=0.004 -FNumber=2.8 -ShutterSpeedValue=0.004 -ApertureValue=2.8 \
  -EXIF:Flash=25 -IFD1:XResolution=72 -IFD1:YResolution=72 -IFD1:ResolutionUnit=2 -GPSLatitudeRef=N -GPSLatitude=48.8565277778 -GPSLongitudeRef=E -GPSLongitude=2.2944444444 \
  -GPSAltitudeRef=0 -GPSAltitude=125
entry apex "ExifIFD:ISO" "APEX values only; ISO 1 reads as 200; flash did not fire; GPS south-west below sea level" \
  -Orientation=8 -ISO=1 -ShutterSpeedValue=0.0025 -ApertureValue=5.6 -MaxApertureValue=2.8 -EXIF:Flash=24 \
  -GPSLatitudeRef=S -GPSLatitude=33.8568 -GPSLongitudeRef=W -GPSLongitude=70.6693 \
  -GPSAltitudeRef=1 -GPSAltitude=12.5

{
  echo "Tool versions that made this corpus:"
  dpkg-query -W -f='${Package} ${Version}\n' libjpeg-turbo-progs libimage-exiftool-perl
} > "$here/TOOLS.txt"
echo "exif corpus: $(($(wc -l < "$manifest") - 1)) files, $(du -sk "$here" | cut -f1) KB"
