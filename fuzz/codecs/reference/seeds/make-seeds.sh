#!/usr/bin/env bash
# Makes the differential fuzz targets' seeds written by other programs
# (ImageMagick, netpbm, libtiff's tools, gifsicle, PIL, ffmpeg, icoutils):
# small pictures in every form those programs write of the formats the
# targets read, each under 64 KB, named "<format>-<program>-<recipe>.<ext>"
# after the corpus format the targets list (tools/run-fuzzers.sh copies the
# files of a target's formats into its seeds). The seeds the tests' corpus
# holds are the ones the reference check was tuned to; these find what
# those do not. The results are committed; CI never runs this.
#
#   fuzz/codecs/reference/seeds/make-seeds.sh
#
# Installs its tools first (tools/debian-packages-corpus.txt). ImageMagick
# is called by its versioned name. A recipe a tool refuses is left out
# (its name printed), so a tool of another version still gives the rest.
set -uo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
"$root/tools/install-packages.sh" "$root/tools/debian-packages-corpus.txt" || exit 1

im=/usr/bin/convert-im6.q16
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$here" -maxdepth 1 -type f ! -name make-seeds.sh -delete

# keep NAME COMMAND...: runs the command (which writes $here/NAME), and
# keeps the file only when it was written, is not empty and is under 64 KB.
keep() {
  local name=$1
  shift
  if ! "$@" > /dev/null 2>&1 || [ ! -s "$here/$name" ]; then
    echo "left out: $name" >&2
    rm -f "$here/$name"
  elif [ "$(stat -c %s "$here/$name")" -gt 65535 ]; then
    echo "left out (64 KB or more): $name" >&2
    rm -f "$here/$name"
  fi
}
# to NAME COMMAND...: as keep, for a command that writes standard output.
to() {
  local name=$1
  shift
  keep "$name" sh -c '"$@" > "$0"' "$here/$name" "$@"
}

# --- Source pictures ----------------------------------------------------------
# 23 x 17 (odd sides: partial bytes, rows and blocks): gradients, a hard
# block, a few colours; grey; with alpha (a transparent corner, ramps);
# bilevel; 16-bit; a picture of few colours for palettes.
s=$work
"$im" -size 23x17 gradient:'#E02010'-'#1030F0' \( -size 23x17 gradient:'#00FF00'-'#000000' -rotate 90 -resize 23x17! \) \
  -compose blend -define compose:args=50 -composite -fill '#FFFF40' -draw "rectangle 5,4 11,9" \
  -fill '#202020' -draw "line 0,16 22,0" -depth 8 "$s/rgb.ppm"
"$im" "$s/rgb.ppm" -colorspace Gray -depth 8 "$s/grey.pgm"
"$im" "$s/rgb.ppm" -colors 12 -depth 8 "$s/few.ppm"
"$im" "$s/grey.pgm" -threshold 50% "$s/bit.pbm"
"$im" -size 23x17 gradient:white-black -rotate 90 -resize 23x17! -fill black -draw "rectangle 0,0 4,4" \
  -depth 8 "$s/alpha.pgm"
"$im" "$s/rgb.ppm" "$s/alpha.pgm" -alpha off -compose copy-opacity -composite -depth 8 "$s/rgba.png"
"$im" "$s/grey.pgm" "$s/alpha.pgm" -alpha off -compose copy-opacity -composite -depth 8 "$s/greya.png"
"$im" "$s/rgb.ppm" -depth 16 -evaluate add 37 "$s/rgb16.ppm"
"$im" "$s/grey.pgm" -depth 16 "$s/grey16.pgm"
"$im" "$s/rgba.png" -depth 16 "$s/rgba16.png"
"$im" "$s/few.ppm" "$s/alpha.pgm" -alpha off -compose copy-opacity -composite -channel A -threshold 50% +channel \
  "$s/fewa.png"
# Three frames for animations: a moving block on a transparent screen.
for k in 0 1 2; do
  "$im" -size 23x17 xc:none -fill '#C02010' -draw "rectangle $((2 + 5 * k)),$((1 + 3 * k)) $((8 + 5 * k)),$((6 + 3 * k))" \
    -fill '#1040E0' -draw "rectangle 0,12 $((6 + 4 * k)),16" "$s/frame$k.png"
  "$im" "$s/frame$k.png" "$s/frame$k.gif"
done

# --- GIF ----------------------------------------------------------------------
to gif-netpbm-plain.gif pamtogif "$s/few.ppm"
to gif-netpbm-interlaced.gif pamtogif -interlace "$s/few.ppm"
to gif-netpbm-sorted.gif pamtogif -sort "$s/few.ppm"
to gif-netpbm-transparent.gif pamtogif -transparent=rgb:ff/ff/40 "$s/few.ppm"
to gif-netpbm-bilevel.gif pamtogif "$s/bit.pbm"
to gif-netpbm-grey.gif sh -c 'pnmquant 200 "$0" | pamtogif' "$s/grey.pgm"
to gif-netpbm-comment.gif pamtogif -comment="seed" "$s/few.ppm"
keep gif-im-87a.gif "$im" "$s/few.ppm" "GIF87:$here/gif-im-87a.gif"
keep gif-im-256.gif "$im" "$s/rgb.ppm" -colors 256 "$here/gif-im-256.gif"
keep gif-im-2.gif "$im" "$s/rgb.ppm" -colors 2 "$here/gif-im-2.gif"
keep gif-im-interlaced.gif "$im" "$s/rgb.ppm" -interlace GIF "$here/gif-im-interlaced.gif"
keep gif-im-alpha.gif "$im" "$s/fewa.png" "$here/gif-im-alpha.gif"
keep gif-im-grey.gif "$im" "$s/grey.pgm" "$here/gif-im-grey.gif"
for dispose in None Background Previous; do
  keep "gif-im-dispose-$dispose.gif" "$im" -delay 10 -dispose "$dispose" "$s/frame0.png" "$s/frame1.png" \
    "$s/frame2.png" -loop 0 "$here/gif-im-dispose-$dispose.gif"
done
for layers in Optimize OptimizePlus OptimizeTransparency OptimizeFrame; do
  keep "gif-im-layers-$layers.gif" "$im" -delay 10 -dispose Background "$s/frame0.png" "$s/frame1.png" \
    "$s/frame2.png" -loop 0 -layers "$layers" "$here/gif-im-layers-$layers.gif"
done
keep gif-im-page.gif "$im" -delay 20 "$s/frame0.gif" -page +5+3 "$s/frame1.gif" -page 40x30+12+9 "$s/frame2.gif" \
  "$here/gif-im-page.gif"
anim=("$s/frame0.gif" "$s/frame1.gif" "$s/frame2.gif")
to gif-gifsicle-plain.gif gifsicle "${anim[@]}"
for level in 1 2 3; do to "gif-gifsicle-O$level.gif" gifsicle "-O$level" "${anim[@]}"; done
to gif-gifsicle-interlaced.gif gifsicle --interlace "${anim[@]}"
to gif-gifsicle-colours4.gif gifsicle --colors 4 "${anim[@]}"
to gif-gifsicle-web.gif gifsicle --use-colormap web "${anim[@]}"
to gif-gifsicle-dither.gif gifsicle --dither --colors 8 "$s/frame1.gif"
to gif-gifsicle-loop3.gif gifsicle --loopcount=3 --delay 7 "${anim[@]}"
to gif-gifsicle-noloop.gif gifsicle --no-loopcount "${anim[@]}"
to gif-gifsicle-comment.gif gifsicle --comment "seed" --name "frame" "${anim[@]}"
for disposal in none asis background previous; do
  to "gif-gifsicle-disposal-$disposal.gif" gifsicle --disposal "$disposal" "${anim[@]}"
done
to gif-gifsicle-crop.gif gifsicle --crop 3,2+15x11 "${anim[@]}"
to gif-gifsicle-rotate.gif gifsicle --rotate-90 "${anim[@]}"
to gif-gifsicle-flip.gif gifsicle --flip-horizontal --flip-vertical "${anim[@]}"
to gif-gifsicle-screen.gif gifsicle --logical-screen 40x30 --position 9,7 "$s/frame1.gif"
to gif-gifsicle-background.gif gifsicle --background '#00FF00' --disposal background "${anim[@]}"
to gif-gifsicle-transparent.gif gifsicle -t '#1040E0' "${anim[@]}"
to gif-gifsicle-resize.gif gifsicle --resize 31x9 "${anim[@]}"
to gif-gifsicle-lossy.gif gifsicle -O3 --lossy=80 "${anim[@]}"
to gif-gifsicle-unoptimized.gif sh -c 'gifsicle -O3 "$@" | gifsicle --unoptimize' "${anim[@]}"
to gif-gifsicle-extensions.gif gifsicle --app-extension NETSCAPE2.0 $'\x01\x05\x00' "${anim[@]}"
keep gif-pil.gif "$py" -c "$(cat <<'PY'
import sys
from PIL import Image
src, out = sys.argv[1:3]
Image.open(src).convert("P", palette=Image.ADAPTIVE, colors=40).save(out)
PY
)" "$s/rgb.ppm" "$here/gif-pil.gif"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL GIF animations" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
frames = [Image.open(os.path.join(s, "frame%d.png" % k)).convert("RGBA") for k in range(3)]
def save(name, images, **options):
    images[0].save(os.path.join(here, name), save_all=True, append_images=images[1:], **options)
for disposal in (0, 1, 2, 3):
    save("gif-pil-disposal%d.gif" % disposal, frames, disposal=disposal, duration=80, loop=0)
save("gif-pil-durations.gif", frames, disposal=[2, 1, 3], duration=[10, 200, 30], loop=2)
save("gif-pil-optimized.gif", frames, optimize=True, disposal=2)
rgb = Image.open(os.path.join(s, "rgb.ppm"))
rgb.convert("L").save(os.path.join(here, "gif-pil-grey.gif"))
rgb.convert("1").save(os.path.join(here, "gif-pil-bilevel.gif"))
rgb.convert("P").save(os.path.join(here, "gif-pil-interlaced.gif"), interlace=True)
Image.open(os.path.join(s, "fewa.png")).save(os.path.join(here, "gif-pil-transparent.gif"))
PY

# --- TIFF ---------------------------------------------------------------------
for c in None LZW Zip RLE JPEG; do
  keep "tiff-im-rgb-$c.tif" "$im" "$s/rgb.ppm" -compress "$c" "$here/tiff-im-rgb-$c.tif"
done
keep tiff-im-grey.tif "$im" "$s/grey.pgm" -compress LZW "$here/tiff-im-grey.tif"
for depth in 1 2 4 16; do
  keep "tiff-im-grey$depth.tif" "$im" "$s/grey16.pgm" -depth "$depth" "$here/tiff-im-grey$depth.tif"
done
keep tiff-im-palette.tif "$im" "$s/few.ppm" -type Palette "$here/tiff-im-palette.tif"
keep tiff-im-palette4.tif "$im" "$s/few.ppm" -type Palette -depth 4 "$here/tiff-im-palette4.tif"
keep tiff-im-bilevel-g3.tif "$im" "$s/bit.pbm" -compress Fax "$here/tiff-im-bilevel-g3.tif"
keep tiff-im-bilevel-g4.tif "$im" "$s/bit.pbm" -compress Group4 "$here/tiff-im-bilevel-g4.tif"
keep tiff-im-bilevel.tif "$im" "$s/bit.pbm" "$here/tiff-im-bilevel.tif"
keep tiff-im-rgba.tif "$im" "$s/rgba.png" -compress LZW "$here/tiff-im-rgba.tif"
keep tiff-im-rgba-associated.tif "$im" "$s/rgba.png" -define tiff:alpha=associated "$here/tiff-im-rgba-associated.tif"
keep tiff-im-greya.tif "$im" "$s/greya.png" "$here/tiff-im-greya.tif"
keep tiff-im-rgb16.tif "$im" "$s/rgb16.ppm" -compress Zip "$here/tiff-im-rgb16.tif"
keep tiff-im-rgba16.tif "$im" "$s/rgba16.png" "$here/tiff-im-rgba16.tif"
keep tiff-im-cmyk.tif "$im" "$s/rgb.ppm" -colorspace CMYK "$here/tiff-im-cmyk.tif"
keep tiff-im-cmyk16.tif "$im" "$s/rgb16.ppm" -colorspace CMYK -depth 16 "$here/tiff-im-cmyk16.tif"
keep tiff-im-cmyka.tif "$im" "$s/rgba.png" -colorspace CMYK "$here/tiff-im-cmyka.tif"
keep tiff-im-msb.tif "$im" "$s/rgb.ppm" -define tiff:endian=msb "$here/tiff-im-msb.tif"
keep tiff-im-planar.tif "$im" "$s/rgb.ppm" -interlace Plane "$here/tiff-im-planar.tif"
keep tiff-im-planar-lzw.tif "$im" "$s/rgba.png" -interlace Plane -compress LZW "$here/tiff-im-planar-lzw.tif"
keep tiff-im-tiled.tif "$im" "$s/rgb.ppm" -define tiff:tile-geometry=16x16 "$here/tiff-im-tiled.tif"
keep tiff-im-rows1.tif "$im" "$s/rgb.ppm" -define tiff:rows-per-strip=1 -compress LZW "$here/tiff-im-rows1.tif"
keep tiff-im-predictor.tif "$im" "$s/rgb.ppm" -compress LZW -define tiff:predictor=2 "$here/tiff-im-predictor.tif"
keep tiff-im-miniswhite.tif "$im" "$s/grey.pgm" -define tiff:photometric=min-is-white "$here/tiff-im-miniswhite.tif"
keep tiff-im-ycbcr.tif "$im" "$s/rgb.ppm" -compress JPEG -define tiff:photometric=ycbcr "$here/tiff-im-ycbcr.tif"
keep tiff-im-orient.tif "$im" "$s/rgb.ppm" -orient BottomRight "$here/tiff-im-orient.tif"
keep tiff-im-pages.tif "$im" "$s/rgb.ppm" "$s/grey.pgm" "$here/tiff-im-pages.tif"
keep tiff-im-lab.tif "$im" "$s/rgb.ppm" -colorspace Lab "$here/tiff-im-lab.tif"
base=$here/tiff-im-rgb-None.tif
for c in none lzw lzw:2 zip zip:2 packbits jpeg; do
  keep "tiff-tiffcp-${c/:/-p}.tif" tiffcp -c "$c" "$base" "$here/tiff-tiffcp-${c/:/-p}.tif"
done
keep tiff-tiffcp-separate.tif tiffcp -p separate "$base" "$here/tiff-tiffcp-separate.tif"
keep tiff-tiffcp-separate-lzw.tif tiffcp -p separate -c lzw "$here/tiff-im-rgba.tif" "$here/tiff-tiffcp-separate-lzw.tif"
keep tiff-tiffcp-tiled.tif tiffcp -t -w 16 -l 16 "$base" "$here/tiff-tiffcp-tiled.tif"
keep tiff-tiffcp-tiled-separate.tif tiffcp -t -w 16 -l 16 -p separate -c packbits "$base" \
  "$here/tiff-tiffcp-tiled-separate.tif"
keep tiff-tiffcp-big-endian.tif tiffcp -B "$base" "$here/tiff-tiffcp-big-endian.tif"
keep tiff-tiffcp-little-endian.tif tiffcp -L "$here/tiff-im-msb.tif" "$here/tiff-tiffcp-little-endian.tif"
keep tiff-tiffcp-rows3.tif tiffcp -r 3 -c lzw "$base" "$here/tiff-tiffcp-rows3.tif"
keep tiff-tiffcp-fillorder.tif tiffcp -f lsb2msb "$here/tiff-im-bilevel.tif" "$here/tiff-tiffcp-fillorder.tif"
keep tiff-tiffcp-g3-2d.tif tiffcp -c g3:2d:fill "$here/tiff-im-bilevel.tif" "$here/tiff-tiffcp-g3-2d.tif"
keep tiff-tiffcp-g4.tif tiffcp -c g4 "$here/tiff-im-bilevel.tif" "$here/tiff-tiffcp-g4.tif"
keep tiff-tiffcp-palette-lzw.tif tiffcp -c lzw "$here/tiff-im-palette.tif" "$here/tiff-tiffcp-palette-lzw.tif"
keep tiff-tiffcp-grey16-zip.tif tiffcp -c zip:2 "$here/tiff-im-grey16.tif" "$here/tiff-tiffcp-grey16-zip.tif"
keep tiff-tiffcp-cmyk-separate.tif tiffcp -p separate "$here/tiff-im-cmyk.tif" "$here/tiff-tiffcp-cmyk-separate.tif"
# WhiteIsZero in separate planes, which no tool here writes: grey beside an
# unspecified sample and grey of three samples, their interpretation set by
# tiffset.
keep tiff-tiffset-miniswhite-separate.tif sh -c 'tiffcp -p separate "$0" "$1" && tiffset -s 262 0 "$1" &&
  tiffset -s 338 1 0 "$1"' "$here/tiff-im-greya.tif" "$here/tiff-tiffset-miniswhite-separate.tif"
keep tiff-tiffset-miniswhite-three-planes.tif sh -c 'tiffcp -p separate "$0" "$1" && tiffset -s 262 0 "$1"' \
  "$base" "$here/tiff-tiffset-miniswhite-three-planes.tif"
keep tiff-tiff2bw.tif tiff2bw "$base" "$here/tiff-tiff2bw.tif"
keep tiff-tiffcrop.tif tiffcrop -U px -m 2,3,1,4 "$base" "$here/tiff-tiffcrop.tif"
keep tiff-ppm2tiff-lzw.tif ppm2tiff -c lzw "$s/rgb.ppm" "$here/tiff-ppm2tiff-lzw.tif"
keep tiff-ppm2tiff-packbits.tif ppm2tiff -c packbits -r 4 "$s/grey.pgm" "$here/tiff-ppm2tiff-packbits.tif"
keep tiff-ppm2tiff-bilevel.tif ppm2tiff "$s/bit.pbm" "$here/tiff-ppm2tiff-bilevel.tif"
tail -c $((23 * 17 * 3)) "$s/rgb.ppm" > "$s/rgb.raw"
keep tiff-raw2tiff-rgb.tif raw2tiff -w 23 -l 17 -b 3 -p rgb "$s/rgb.raw" "$here/tiff-raw2tiff-rgb.tif"
keep tiff-raw2tiff-separate.tif raw2tiff -w 23 -l 17 -b 1 -p minisblack -c zip "$s/rgb.raw" \
  "$here/tiff-raw2tiff-separate.tif"
keep tiff-raw2tiff-short.tif raw2tiff -w 11 -l 17 -d short -M -p minisblack "$s/rgb.raw" "$here/tiff-raw2tiff-short.tif"
keep tiff-raw2tiff-miniswhite.tif raw2tiff -w 23 -l 17 -p miniswhite -c lzw "$s/rgb.raw" \
  "$here/tiff-raw2tiff-miniswhite.tif"
to tiff-netpbm-plain.tif pnmtotiff "$s/rgb.ppm"
to tiff-netpbm-lzw-predictor.tif pnmtotiff -lzw -predictor=2 "$s/rgb.ppm"
to tiff-netpbm-flate.tif pnmtotiff -flate "$s/grey.pgm"
to tiff-netpbm-packbits.tif pnmtotiff -packbits -rowsperstrip=5 "$s/few.ppm"
to tiff-netpbm-g3.tif pnmtotiff -g3 -msb2lsb "$s/bit.pbm"
to tiff-netpbm-g4.tif pnmtotiff -g4 "$s/bit.pbm"
to tiff-netpbm-miniswhite.tif pnmtotiff -miniswhite "$s/grey.pgm"
to tiff-netpbm-palette.tif pnmtotiff -indexbits=1,2,4,8 "$s/few.ppm"
to tiff-netpbm-grey16.tif pnmtotiff "$s/grey16.pgm"
to tiff-netpbm-rgb16.tif pnmtotiff -lzw "$s/rgb16.ppm"
"$im" "$s/rgba.png" "$s/rgba.pam"
to tiff-netpbm-alpha.tif pamtotiff "$s/rgba.pam"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL TIFF" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
rgba = Image.open(os.path.join(s, "rgba.png")).convert("RGBA")
def save(name, picture, **options):
    picture.save(os.path.join(here, "tiff-pil-%s.tif" % name), **options)
for compression in ("raw", "tiff_lzw", "tiff_adobe_deflate", "packbits"):
    save("rgb-" + compression, rgb, compression=compression)
save("rgba", rgba, compression="tiff_lzw")
save("la", Image.open(os.path.join(s, "greya.png")).convert("LA"))
save("grey", rgb.convert("L"), compression="packbits")
save("bilevel", rgb.convert("1"))
save("bilevel-g4", rgb.convert("1"), compression="group4")
save("palette", rgb.convert("P"), compression="tiff_lzw")
save("cmyk", rgb.convert("CMYK"))
save("int16", Image.open(os.path.join(s, "grey16.pgm")).convert("I;16"))
save("int32", rgb.convert("I"))
save("float", rgb.convert("F"))
save("jpeg", rgb, compression="jpeg")
save("ycbcr", rgb.convert("YCbCr"))
save("dpi", rgb, dpi=(300, 150), description="seed")
rgb.save(os.path.join(here, "tiff-pil-pages.tif"), save_all=True, append_images=[rgb.convert("L")])
# DataType (32996), the samples' format as older programs wrote it: of its
# SHORT type, and as text, which libtiff refuses there.
from PIL import TiffImagePlugin
for name, picture, value, kind in (("datatype", rgb, 2, 3), ("datatype-text", rgb.convert("L"), "uint", 2)):
    info = TiffImagePlugin.ImageFileDirectory_v2()
    info[32996] = value
    info.tagtype[32996] = kind
    save(name, picture, tiffinfo=info)
PY

# --- PNG ----------------------------------------------------------------------
to png-netpbm-plain.png pnmtopng "$s/rgb.ppm"
to png-netpbm-interlaced.png pnmtopng -interlace "$s/rgb.ppm"
to png-netpbm-palette.png sh -c 'pnmcolormap all "$0" > "$1" && pnmtopng -palette="$1" "$0"' "$s/few.ppm" "$s/map.ppm"
to png-netpbm-transparent.png pnmtopng -transparent=rgb:ff/ff/40 "$s/few.ppm"
to png-netpbm-alpha.png pnmtopng -alpha="$s/alpha.pgm" "$s/rgb.ppm"
to png-netpbm-grey16.png pnmtopng "$s/grey16.pgm"
to png-netpbm-rgb16.png pnmtopng -compression=0 "$s/rgb16.ppm"
to png-netpbm-bilevel.png pnmtopng "$s/bit.pbm"
to png-netpbm-gamma.png pnmtopng -gamma=.45 "$s/rgb.ppm"
to png-netpbm-filter.png pnmtopng -paeth -force "$s/grey.pgm"
for type in png8 png24 png32 png48 png64; do
  keep "png-im-$type.png" "$im" "$s/rgba16.png" +set date:create +set date:modify "$type:$here/png-im-$type.png"
done
keep png-im-interlaced.png "$im" "$s/rgb.ppm" -interlace PNG "$here/png-im-interlaced.png"
for depth in 1 2 4; do
  keep "png-im-grey$depth.png" "$im" "$s/grey.pgm" -depth "$depth" -define png:bit-depth="$depth" \
    -define png:color-type=0 "$here/png-im-grey$depth.png"
done
keep png-im-greya.png "$im" "$s/greya.png" "$here/png-im-greya.png"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL PNG" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
def save(name, picture, **options):
    picture.save(os.path.join(here, "png-pil-%s.png" % name), **options)
save("rgb", rgb, optimize=True)
save("rgba", Image.open(os.path.join(s, "rgba.png")).convert("RGBA"))
save("palette-trns", rgb.convert("P"), transparency=3)
save("palette-bits4", rgb.convert("P", palette=Image.ADAPTIVE, colors=16), bits=4)
save("grey-trns", rgb.convert("L"), transparency=128)
save("int16", Image.open(os.path.join(s, "grey16.pgm")).convert("I;16"))
save("bilevel", rgb.convert("1"))
save("la", Image.open(os.path.join(s, "greya.png")).convert("LA"))
save("dpi", rgb, dpi=(72, 300), compress_level=1)
PY

# --- JPEG ---------------------------------------------------------------------
to jpeg-cjpeg-plain.jpg cjpeg "$s/rgb.ppm"
to jpeg-cjpeg-grey.jpg cjpeg -grayscale "$s/rgb.ppm"
to jpeg-cjpeg-progressive.jpg cjpeg -progressive "$s/rgb.ppm"
to jpeg-cjpeg-arithmetic.jpg cjpeg -arithmetic "$s/rgb.ppm"
to jpeg-cjpeg-restart.jpg cjpeg -restart 1B "$s/rgb.ppm"
to jpeg-cjpeg-optimize.jpg cjpeg -optimize -quality 30 "$s/rgb.ppm"
to jpeg-cjpeg-rgb.jpg cjpeg -rgb "$s/rgb.ppm"
to jpeg-cjpeg-smooth.jpg cjpeg -smooth 30 -dct float "$s/rgb.ppm"
for sample in 1x1 2x1 1x2 2x2 4x1 4x2; do
  to "jpeg-cjpeg-sample$sample.jpg" cjpeg -sample "$sample" "$s/rgb.ppm"
done
# Pictures of 3 to 5 columns, a red left half and a blue right half, and
# a column of the picture above: a component of half the width has at
# most two samples a row up to 4 columns, where libjpeg repeats them.
"$im" -size 2x8 xc:'#FF0000' -size 1x8 xc:'#0000FF' +append -depth 8 "$s/narrow3.ppm"
"$im" -size 2x9 xc:'#FF0000' -size 2x9 xc:'#0000FF' +append -depth 8 "$s/narrow4.ppm"
"$im" "$s/rgb.ppm" -crop 5x17+9+0 +repage -resize 5x64! -depth 8 "$s/narrow5.ppm"
to jpeg-cjpeg-3-columns-sample2x1.jpg cjpeg -sample 2x1 "$s/narrow3.ppm"
to jpeg-cjpeg-4-columns-sample2x2.jpg cjpeg -sample 2x2 "$s/narrow4.ppm"
to jpeg-cjpeg-4-columns-progressive-sample2x1.jpg cjpeg -progressive -sample 2x1 "$s/narrow4.ppm"
to jpeg-cjpeg-5-columns-progressive-sample2x1.jpg cjpeg -progressive -sample 2x1 "$s/narrow5.ppm"
to jpeg-jpegtran-3-columns-progressive.jpg sh -c 'cjpeg -sample 2x2 "$0" | jpegtran -progressive' "$s/narrow3.ppm"
keep jpeg-im-4-columns-422.jpg "$im" "$s/narrow4.ppm" -sampling-factor 2x1 "$here/jpeg-im-4-columns-422.jpg"
to jpeg-cjpeg-quality100.jpg cjpeg -quality 100 "$s/rgb.ppm"
# Two scans that stop before every coefficient is sent (the DC, then the
# luma's first five AC coefficients), which libjpeg shows through its block
# smoothing and stb_image as sent.
printf '0,1,2: 0-0, 0, 0;\n0: 1-5, 0, 0;\n' > "$s/two-scans.txt"
to jpeg-cjpeg-two-scans.jpg cjpeg -scans "$s/two-scans.txt" "$s/rgb.ppm"
to jpeg-cjpeg-baseline.jpg cjpeg -baseline -quality 5 "$s/rgb.ppm"
to jpeg-netpbm.jpg pnmtojpeg --comment=seed "$s/rgb.ppm"
keep jpeg-im-cmyk.jpg "$im" "$s/rgb.ppm" -colorspace CMYK "$here/jpeg-im-cmyk.jpg"
keep jpeg-im-440.jpg "$im" "$s/rgb.ppm" -sampling-factor 1x2 "$here/jpeg-im-440.jpg"
keep jpeg-im-progressive.jpg "$im" "$s/rgb.ppm" -interlace JPEG -quality 60 "$here/jpeg-im-progressive.jpg"
keep jpeg-im-density.jpg "$im" "$s/rgb.ppm" -density 300x150 -units PixelsPerInch "$here/jpeg-im-density.jpg"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL JPEG" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
for subsampling in (0, 1, 2):
    rgb.save(os.path.join(here, "jpeg-pil-subsampling%d.jpg" % subsampling), subsampling=subsampling)
rgb.save(os.path.join(here, "jpeg-pil-progressive.jpg"), progressive=True, optimize=True)
rgb.convert("L").save(os.path.join(here, "jpeg-pil-grey.jpg"))
rgb.convert("CMYK").save(os.path.join(here, "jpeg-pil-cmyk.jpg"))
rgb.save(os.path.join(here, "jpeg-pil-dpi.jpg"), dpi=(200, 100), quality=95)
PY

# --- BMP ----------------------------------------------------------------------
for bpp in 1 4 8 24; do
  src=$s/few.ppm
  [ "$bpp" = 1 ] && src=$s/bit.pbm
  [ "$bpp" = 24 ] && src=$s/rgb.ppm
  to "bmp-netpbm-bpp$bpp.bmp" ppmtobmp -bpp "$bpp" "$src"
  to "bmp-netpbm-os2-bpp$bpp.bmp" ppmtobmp -os2 -bpp "$bpp" "$src"
done
keep bmp-im-bmp2.bmp "$im" "$s/few.ppm" "BMP2:$here/bmp-im-bmp2.bmp"
keep bmp-im-bmp3.bmp "$im" "$s/rgb.ppm" "BMP3:$here/bmp-im-bmp3.bmp"
keep bmp-im-v5.bmp "$im" "$s/rgb.ppm" "BMP:$here/bmp-im-v5.bmp"
keep bmp-im-alpha.bmp "$im" "$s/rgba.png" "BMP:$here/bmp-im-alpha.bmp"
keep bmp-im-rle8.bmp "$im" "$s/few.ppm" -type Palette -compress RLE "BMP3:$here/bmp-im-rle8.bmp"
for subtype in RGB565 RGB555 ARGB4444 ARGB1555; do
  keep "bmp-im-$subtype.bmp" "$im" "$s/rgba.png" -define "bmp:subtype=$subtype" "BMP:$here/bmp-im-$subtype.bmp"
done
keep bmp-im-grey.bmp "$im" "$s/grey.pgm" -type Grayscale "$here/bmp-im-grey.bmp"
for format in rgb24 bgra rgb565le rgb555le pal8 monob gray; do
  keep "bmp-ffmpeg-$format.bmp" ffmpeg -loglevel error -y -i "$s/rgba.png" -pix_fmt "$format" "$here/bmp-ffmpeg-$format.bmp"
done
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL BMP" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
for mode in ("1", "L", "P", "RGB"):
    rgb.convert(mode).save(os.path.join(here, "bmp-pil-%s.bmp" % mode.lower()))
rgb.save(os.path.join(here, "bmp-pil-dpi.bmp"), dpi=(96, 300))
PY

# --- TGA ----------------------------------------------------------------------
for c in None RLE; do
  keep "tga-im-rgb-$c.tga" "$im" "$s/rgb.ppm" -compress "$c" "$here/tga-im-rgb-$c.tga"
  keep "tga-im-rgba-$c.tga" "$im" "$s/rgba.png" -compress "$c" "$here/tga-im-rgba-$c.tga"
  keep "tga-im-palette-$c.tga" "$im" "$s/few.ppm" -type Palette -compress "$c" "$here/tga-im-palette-$c.tga"
  keep "tga-im-grey-$c.tga" "$im" "$s/grey.pgm" -type Grayscale -compress "$c" "$here/tga-im-grey-$c.tga"
done
keep tga-im-bottom.tga "$im" "$s/rgb.ppm" -orient BottomLeft "$here/tga-im-bottom.tga"
to tga-netpbm-rgb.tga pamtotga -rgb "$s/rgb.ppm"
to tga-netpbm-rle.tga pamtotga "$s/rgb.ppm"
to tga-netpbm-cmap.tga pamtotga -cmap "$s/few.ppm"
to tga-netpbm-cmap-norle.tga pamtotga -cmap -norle "$s/few.ppm"
to tga-netpbm-mono.tga pamtotga -mono "$s/grey.pgm"
to tga-netpbm-alpha.tga pamtotga "$s/rgba.pam"
for format in rgb24 bgra rgb555le gray pal8; do
  keep "tga-ffmpeg-$format.tga" ffmpeg -loglevel error -y -i "$s/rgba.png" -pix_fmt "$format" "$here/tga-ffmpeg-$format.tga"
done
keep tga-ffmpeg-rle.tga ffmpeg -loglevel error -y -i "$s/rgba.png" -rle 1 "$here/tga-ffmpeg-rle.tga"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL TGA" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
rgba = Image.open(os.path.join(s, "rgba.png")).convert("RGBA")
for name, picture in (("l", rgb.convert("L")), ("p", rgb.convert("P")), ("rgb", rgb), ("rgba", rgba)):
    picture.save(os.path.join(here, "tga-pil-%s.tga" % name))
    picture.save(os.path.join(here, "tga-pil-%s-rle.tga" % name), compression="tga_rle")
rgb.save(os.path.join(here, "tga-pil-top.tga"), orientation=1)
PY

# --- PCX ----------------------------------------------------------------------
to pcx-netpbm-plain.pcx ppmtopcx "$s/few.ppm"
to pcx-netpbm-8bit.pcx ppmtopcx -8bit "$s/few.ppm"
to pcx-netpbm-24bit.pcx ppmtopcx -24bit "$s/rgb.ppm"
to pcx-netpbm-planes4.pcx ppmtopcx -planes=4 "$s/few.ppm"
to pcx-netpbm-packed.pcx ppmtopcx -packed "$s/few.ppm"
to pcx-netpbm-bilevel.pcx ppmtopcx "$s/bit.pbm"
to pcx-netpbm-offset.pcx ppmtopcx -xpos=-3 -ypos=7 "$s/few.ppm"
keep pcx-im-rgb.pcx "$im" "$s/rgb.ppm" "$here/pcx-im-rgb.pcx"
keep pcx-im-palette.pcx "$im" "$s/few.ppm" -type Palette "$here/pcx-im-palette.pcx"
keep pcx-im-bilevel.pcx "$im" "$s/bit.pbm" "$here/pcx-im-bilevel.pcx"
keep pcx-im-grey.pcx "$im" "$s/grey.pgm" "$here/pcx-im-grey.pcx"
for format in rgb24 pal8 gray monob; do
  keep "pcx-ffmpeg-$format.pcx" ffmpeg -loglevel error -y -i "$s/rgb.ppm" -pix_fmt "$format" "$here/pcx-ffmpeg-$format.pcx"
done
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL PCX" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
for mode in ("1", "L", "P", "RGB"):
    rgb.convert(mode).save(os.path.join(here, "pcx-pil-%s.pcx" % mode.lower()))
PY

# --- PNM ----------------------------------------------------------------------
cp "$s/rgb.ppm" "$here/ppm-im-raw.ppm"
cp "$s/grey.pgm" "$here/ppm-im-raw.pgm"
cp "$s/bit.pbm" "$here/ppm-im-raw.pbm"
cp "$s/rgb16.ppm" "$here/ppm-im-raw16.ppm"
cp "$s/grey16.pgm" "$here/ppm-im-raw16.pgm"
to ppm-netpbm-plain.ppm pnmtoplainpnm "$s/rgb.ppm"
to ppm-netpbm-plain.pgm pnmtoplainpnm "$s/grey.pgm"
to ppm-netpbm-plain.pbm pnmtoplainpnm "$s/bit.pbm"
to ppm-netpbm-maxval1000.ppm pamdepth 1000 "$s/rgb.ppm"
to ppm-netpbm-maxval15.ppm pamdepth 15 "$s/rgb.ppm"
to ppm-netpbm-maxval1.pgm pamdepth 1 "$s/grey.pgm"
to ppm-netpbm-maxval300.pgm pamdepth 300 "$s/grey.pgm"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL PNM" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
rgb.save(os.path.join(here, "ppm-pil.ppm"))
rgb.convert("L").save(os.path.join(here, "ppm-pil.pgm"))
rgb.convert("1").save(os.path.join(here, "ppm-pil.pbm"))
Image.open(os.path.join(s, "grey16.pgm")).convert("I").save(os.path.join(here, "ppm-pil-16.pgm"))
PY
keep ppm-ffmpeg-rgb48.ppm ffmpeg -loglevel error -y -i "$s/rgb16.ppm" -pix_fmt rgb48be "$here/ppm-ffmpeg-rgb48.ppm"

# --- PSD ----------------------------------------------------------------------
for c in None RLE; do
  keep "psd-im-rgb-$c.psd" "$im" "$s/rgb.ppm" -compress "$c" "$here/psd-im-rgb-$c.psd"
  keep "psd-im-rgba-$c.psd" "$im" "$s/rgba.png" -compress "$c" "$here/psd-im-rgba-$c.psd"
  keep "psd-im-grey-$c.psd" "$im" "$s/grey.pgm" -compress "$c" "$here/psd-im-grey-$c.psd"
  keep "psd-im-cmyk-$c.psd" "$im" "$s/rgb.ppm" -colorspace CMYK -compress "$c" "$here/psd-im-cmyk-$c.psd"
done
keep psd-im-rgb16.psd "$im" "$s/rgb16.ppm" -depth 16 "$here/psd-im-rgb16.psd"
keep psd-im-grey16.psd "$im" "$s/grey16.pgm" -depth 16 -compress RLE "$here/psd-im-grey16.psd"
# 16-bit RGB in PackBits, of an odd height and an even one.
keep psd-im-rgb16-RLE.psd "$im" "$s/rgb16.ppm" -depth 16 -compress RLE "$here/psd-im-rgb16-RLE.psd"
keep psd-im-rgb16-RLE-even.psd "$im" "$s/rgb16.ppm" -crop 23x16+0+0 +repage -depth 16 -compress RLE \
  "$here/psd-im-rgb16-RLE-even.psd"
keep psd-im-palette.psd "$im" "$s/few.ppm" -type Palette "$here/psd-im-palette.psd"
keep psd-im-bilevel.psd "$im" "$s/bit.pbm" -type Bilevel "$here/psd-im-bilevel.psd"
keep psd-im-greya.psd "$im" "$s/greya.png" "$here/psd-im-greya.psd"
keep psd-im-layers.psd "$im" "$s/rgba.png" \( "$s/frame0.png" -repage +3+2 \) \( "$s/frame1.png" \) "$here/psd-im-layers.psd"
keep psd-im-cmyka.psd "$im" "$s/rgba.png" -colorspace CMYK "$here/psd-im-cmyka.psd"

# --- SGI ----------------------------------------------------------------------
to sgi-netpbm-rle.sgi pnmtosgi -rle "$s/rgb.ppm"
to sgi-netpbm-verbatim.sgi pnmtosgi -verbatim "$s/rgb.ppm"
to sgi-netpbm-grey.sgi pnmtosgi "$s/grey.pgm"
to sgi-netpbm-grey16.sgi pnmtosgi -verbatim "$s/grey16.pgm"
for c in None RLE; do
  keep "sgi-im-rgb-$c.sgi" "$im" "$s/rgb.ppm" -compress "$c" "$here/sgi-im-rgb-$c.sgi"
  keep "sgi-im-rgba-$c.sgi" "$im" "$s/rgba.png" -compress "$c" "$here/sgi-im-rgba-$c.sgi"
  keep "sgi-im-rgb16-$c.sgi" "$im" "$s/rgb16.ppm" -depth 16 -compress "$c" "$here/sgi-im-rgb16-$c.sgi"
done
keep sgi-im-grey.sgi "$im" "$s/grey.pgm" "$here/sgi-im-grey.sgi"
for format in rgb24 rgba gray rgb48be gray16be; do
  keep "sgi-ffmpeg-$format.sgi" ffmpeg -loglevel error -y -i "$s/rgba.png" -pix_fmt "$format" "$here/sgi-ffmpeg-$format.sgi"
done
keep sgi-ffmpeg-rle0.sgi ffmpeg -loglevel error -y -i "$s/rgb.ppm" -rle 0 "$here/sgi-ffmpeg-rle0.sgi"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL SGI" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgb = Image.open(os.path.join(s, "rgb.ppm"))
rgb.save(os.path.join(here, "sgi-pil-rgb.sgi"))
rgb.convert("L").save(os.path.join(here, "sgi-pil-grey.sgi"))
Image.open(os.path.join(s, "rgba.png")).convert("RGBA").save(os.path.join(here, "sgi-pil-rgba.sgi"))
PY

# --- Utah RLE -----------------------------------------------------------------
to rle-netpbm-rgb.rle pnmtorle "$s/rgb.ppm"
to rle-netpbm-grey.rle pnmtorle "$s/grey.pgm"
to rle-netpbm-alpha.rle pnmtorle -alpha "$s/rgb.ppm"
to rle-netpbm-bilevel.rle pnmtorle "$s/bit.pbm"

# --- ICO ----------------------------------------------------------------------
keep ico-im-one.ico "$im" "$s/rgba.png" "$here/ico-im-one.ico"
keep ico-im-sizes.ico "$im" "$s/rgba.png" -define icon:auto-resize=16,24,32 "$here/ico-im-sizes.ico"
keep ico-im-palette.ico "$im" "$s/few.ppm" -type Palette "$here/ico-im-palette.ico"
keep ico-im-256.ico "$im" "$s/rgba.png" -resize 256x256! -colors 16 "$here/ico-im-256.ico"
"$im" "$s/rgba.png" -resize 16x16! "$s/i16.png"
"$im" "$s/rgba.png" -resize 32x32! "$s/i32.png"
"$im" "$s/few.ppm" -resize 16x16! -type Palette PNG8:"$s/p16.png"
keep ico-icotool-png.ico icotool -c -o "$here/ico-icotool-png.ico" "$s/i16.png" "$s/i32.png"
keep ico-icotool-raw.ico icotool -c -r "$s/i32.png" -o "$here/ico-icotool-raw.ico" "$s/i16.png"
keep ico-icotool-palette.ico icotool -c -o "$here/ico-icotool-palette.ico" "$s/p16.png"
keep ico-icotool-cursor.cur icotool -c --cursor --hotspot-x=3 --hotspot-y=5 -o "$here/ico-icotool-cursor.cur" "$s/i16.png"
pngtopam -alpha "$s/i32.png" > "$s/i32-alpha.pgm" 2>/dev/null
pngtopam "$s/i32.png" > "$s/i32.ppm" 2>/dev/null
to ico-netpbm.ico sh -c 'pamstack -tupletype RGB_ALPHA "$0" "$1" | pamtowinicon' "$s/i32.ppm" "$s/i32-alpha.pgm"
to ico-netpbm-png.ico sh -c 'pamstack -tupletype RGB_ALPHA "$0" "$1" | pamtowinicon -pngthreshold=16' \
  "$s/i32.ppm" "$s/i32-alpha.pgm"
"$py" - "$s" "$here" <<'PY' || echo "left out: PIL ICO" >&2
import os, sys
from PIL import Image
s, here = sys.argv[1:3]
rgba = Image.open(os.path.join(s, "rgba.png")).convert("RGBA")
rgba.save(os.path.join(here, "ico-pil.ico"), sizes=[(16, 16), (24, 24), (32, 32)])
rgba.save(os.path.join(here, "ico-pil-bmp.ico"), sizes=[(16, 16)], bitmap_format="bmp")
PY

# --- DPX and Cineon -----------------------------------------------------------
for depth in 8 10 12 16; do
  keep "dpx-im-$depth.dpx" "$im" "$s/rgb16.ppm" -depth "$depth" "$here/dpx-im-$depth.dpx"
done
keep dpx-im-grey.dpx "$im" "$s/grey16.pgm" -depth 10 "$here/dpx-im-grey.dpx"
keep dpx-im-rgba.dpx "$im" "$s/rgba16.png" -depth 8 "$here/dpx-im-rgba.dpx"
for format in rgb24 rgb48be rgb48le gbrp10be gbrp10le gbrp12be gray16be rgba; do
  keep "dpx-ffmpeg-$format.dpx" ffmpeg -loglevel error -y -i "$s/rgba16.png" -pix_fmt "$format" "$here/dpx-ffmpeg-$format.dpx"
done
keep cin-im.cin "$im" "$s/rgb16.ppm" "$here/cin-im.cin"
keep cin-im-grey.cin "$im" "$s/grey16.pgm" "$here/cin-im-grey.cin"

# --- PICT ---------------------------------------------------------------------
to pict-netpbm.pict ppmtopict "$s/few.ppm"
keep pict-im-rgb.pict "$im" "$s/rgb.ppm" "$here/pict-im-rgb.pict"
keep pict-im-palette.pict "$im" "$s/few.ppm" -type Palette "$here/pict-im-palette.pict"

echo "seeds: $(find "$here" -maxdepth 1 -type f ! -name make-seeds.sh | wc -l) files, $(du -sk "$here" | cut -f1) KB"
