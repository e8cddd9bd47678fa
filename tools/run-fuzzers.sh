#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# short time (not part of CI). docs/testing.md ("Fuzzers") says how to build
# one by hand, replay a file and decide a finding.
#
#   tools/run-fuzzers.sh [seconds per target, default 60] [target name ...]
#   ZC_FUZZ_WORKERS=2 tools/run-fuzzers.sh 600 DiffMagick DiffStb
#
# ZC_FUZZ_BUILD_JOBS (default half the processors) bounds the build's
# compile jobs, so that a run beside other work leaves it its share of the
# machine (ninja's own default takes every processor and two more).
# ZC_FUZZ_WORKERS (default 1) runs that many workers of each target side by
# side (libFuzzer's -jobs and -workers, their logs in build-fuzz/logs/
# <target>/); ZC_FUZZ_ARGS adds libFuzzer options. An input that takes a
# minute is a hang (every target bounds its work per input to far less, on
# a loaded machine too).
#
# Installs what it needs first (tools/debian-packages-fuzz.txt). The committed
# seeds (fuzz/<folder>/corpus/<target>/) are read, never written: what a run
# adds goes to build-fuzz/corpus/<target>/, and a crash to
# build-fuzz/crashes/<target>/. A crash found becomes a regression case in
# the normal tests (for a codec, in tests/codecs/<folder>/corpus/regressions/
# <format>/, which the damage test reads).
#
# The codec targets (fuzz/codecs/<folder>/Codec<Format>.cpp, or
# Fuzz<Format>Read.cpp for one reader alone) are seeded with
# a scratch copy of their format's files from their folder's codec test
# corpus (tests/codecs/<folder>/corpus/) and its regressions (FuzzWaveRead:
# the wave-* files of tests/codecs/more/corpus/; FuzzCineonRead: its cin-*
# and dpx-* files; FuzzPcdRead: cuts of its pcd-* pack inside the header,
# inside the Base/16 level, past it (the smallest pack the target reads whole)
# and inside the Base/4 level, each behind the storage byte and the target's
# kind byte (0: the pack as it is), and its own seeds, whose coded pack is
# given as the target makes one from a short input; FuzzFlicDecode, FuzzFlicRead and FuzzFlicAppend: its flic-* files,
# FuzzFlicAppend also with its own seed in fuzz/codecs/more/corpus/FuzzFlicAppend/, a
# one-frame 8 x 8 file of depth 8, the only kind it appends to); CodecChoice with every
# format's of the common corpus; FuzzExifRead with the Exif corpus
# (corpus/exif/); FuzzTiffStrips with the compressed strips of the
# TIFF files; FuzzAnimLoad with the GIF files and its own seeds in
# fuzz/codecs/common/corpus/FuzzAnimLoad/; FuzzIcoRead also with the
# bitmap-array seeds in fuzz/codecs/common/corpus/FuzzIcoRead/;
# FuzzTiffNefRaw only with its own seeds in
# fuzz/codecs/common/corpus/FuzzTiffNefRaw/ (a raw directory and its frame
# each, behind the storage byte below and the byte that picks the byte
# order).
#
# The differential targets (fuzz/codecs/reference/Diff<Reference>.cpp) read
# each input with our codec choice and with one reference reader (libtiff,
# giflib, stb_image, MagickCore), a difference with the other references of
# the format too, and keep the first input of each kind of finding of the
# tests' reference check (its format, verdict and the reference's words,
# and the channels that differ and which way; up to 4 files of a kind,
# each of other decided forms) as
# build-fuzz/crashes/<target>/diff-<hash>, each
# reader's picture beside it (.<reader>.pam) and who read it how (.txt); a
# run's findings replace the last run's, and it goes on after each. A run
# that keeps one fails, and reads each again alone, in a fresh process,
# saying any that is no finding there. A contested input (another reference reads it as ours)
# does not fail the run: the first of each kind goes to
# build-fuzz/contested/<target>/ with each reader's picture, for a person
# to judge. They are seeded with the corpus files of the formats their
# reference reads, but those of more than 64 KB (the fax and photograph
# pictures, whose size the targets do not read), the check's kept files
# (tests/codecs/reference/kept/), and the files of those formats that
# other programs wrote in fuzz/codecs/reference/seeds/ (its make-seeds.sh
# makes them: the corpus holds the files the check was tuned to, these the
# forms nobody here made), and fuzzed only here, never in ./test.sh, whose
# tests_codecs_reference_seeds reads every seed once as its target does and
# fails on a finding: the script passes on its own seeds.
#
# The targets that read through FuzzOneRead (fuzz/codecs/common/
# CodecFuzzSupport.h) take a first byte that picks the images' storage
# (odd: tiled): their committed seeds carry it (0), the corpus copies get it
# here, and every seed is given a twin with the byte 1. A crash file of such a
# target becomes a regression case without its first byte.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true

"$root/tools/install-packages.sh" "$root/tools/debian-packages.txt" "$root/tools/debian-packages-fuzz.txt"

# The font configuration the tests use: only the pinned fonts, and none of
# the system's own files (Debian 12's 70-no-bitmaps.conf makes fontconfig
# leak, which the leak checker would stop the text targets at).
export FONTCONFIG_FILE="$root/tests/platform/fonts.conf"

build="$root/build-fuzz"
processors=$(nproc)
build_jobs=${ZC_FUZZ_BUILD_JOBS:-$(( processors > 1 ? processors / 2 : 1 ))}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZC_BUILD_FUZZERS=ON -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*/*.cpp "$root"/fuzz/*/*/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

status=0
for name in "${targets[@]}"; do
  cmake --build "$build" --target "fuzz_$name" -j "$build_jobs"
  for source in "$root"/fuzz/*/"$name.cpp" "$root"/fuzz/*/*/"$name.cpp"; do
    [ -f "$source" ] && break
  done
  seeds=$(dirname "$source")/corpus/$name
  case "$source" in
    "$root"/fuzz/codecs/reference/*)
      # The differential targets: seeded with the files the target itself
      # lists (every file of both codec corpora, and their regressions, of
      # the formats its reference reads, the check's kept files and the
      # files other programs wrote of those formats), the list a test of
      # the suite holds to passing the target (tests_codecs_reference_seeds).
      seeds="$build/seeds/$name"
      rm -rf "$seeds"
      mkdir -p "$seeds"
      "$build/fuzz/fuzz_$name" -list_seeds="$root" | while IFS= read -r file; do cp "$file" "$seeds/"; done
      ;;
    "$root"/fuzz/codecs/*)
      seeds="$build/seeds/$name"
      rm -rf "$seeds"
      mkdir -p "$seeds"
      storage_byte=no
      grep -q 'FuzzOneRead(' "$source" && storage_byte=yes
      format=$(echo "${name#Codec}" | tr 'A-Z' 'a-z')
      [ "$format" = choice ] && format=""
      case "$name" in Fuzz*Read) format=$(echo "${name#Fuzz}" | sed 's/Read$//' | tr 'A-Z' 'a-z') ;; esac
      folder=${source#"$root"/fuzz/codecs/}
      corpus="$root/tests/codecs/${folder%%/*}/corpus"
      # The Exif reader's seeds are the Exif corpus (exif/).
      if [ "$name" = FuzzExifRead ]; then corpus="$corpus/exif"; format=exif; fi
      if [ "$name" = FuzzGifRead ] || [ "$name" = FuzzAnimLoad ]; then format=gif; fi
      # The Cineon reader reads DPX files too.
      also=""
      if [ "$name" = FuzzCineonRead ]; then format=cin; also=dpx; fi
      # The animation decoding alone and the append read the FLIC files.
      if [ "$name" = FuzzFlicDecode ] || [ "$name" = FuzzFlicAppend ]; then format=flic; fi
      # The strip decoders' seeds are the compressed strips of the TIFF files,
      # each behind the byte that picks the row width.
      if [ "$name" = FuzzTiffStrips ]; then
        format=none
        /usr/bin/python3 - "$corpus" "$seeds" <<'PY'
import os, sys
from PIL import Image
corpus, seeds = sys.argv[1:3]
for name in sorted(os.listdir(corpus)):
    if not (name.startswith("tiff-") and name.endswith(".tif")):
        continue
    path = os.path.join(corpus, name)
    try:
        tags = Image.open(path).tag_v2
    except Exception:
        continue
    if tags.get(259) not in (2, 5, 32773):
        continue
    data = open(path, "rb").read()
    for k, (offset, count) in enumerate(zip(tags[273], tags[279])):
        with open(os.path.join(seeds, "%s-%d" % (name, k)), "wb") as seed:
            seed.write(bytes([tags[256] // 13 % 256]) + data[offset:offset + count])
PY
      fi
      # Seeds of more than 64 KB (the fax and photograph pictures) are left
      # out: a target spends most of its time on the mutants of its slowest
      # seeds, and smaller ones of the same forms are there. A whole Photo
      # CD pack is never smaller: the target reads its cuts below, the one
      # past the Base/4 level whole, and its own coded and overview packs.
      most=65536
      for file in "$corpus/$format"*-* "$corpus/regressions/$format"*/* \
          ${also:+"$corpus/$also"*-* "$corpus/regressions/$also"*/*}; do
        [ -f "$file" ] && [ "$(stat -c %s "$file")" -gt "$most" ] && continue
        case "$file" in
          *.pam | *.raw | *.json | *.sh | *"*"*) ;;
          *) if [ $storage_byte = yes ]; then
               { printf '\000'; cat "$file"; } > "$seeds/$(basename "$file")"
             else
               cp "$file" "$seeds/"
             fi ;;
        esac
      done
      # Photo CD packs cut inside the header, inside the Base/16 level, past
      # it (whole at the Base/16 level the target reads) and inside the
      # Base/4 level.
      if [ "$name" = FuzzPcdRead ]; then
        for file in "$corpus"/pcd-*.pcd; do
          for cut in 3000 20000 46000 100000; do
            { printf '\000\000'; head -c "$cut" "$file"; } > "$seeds/$(basename "$file")-cut-$cut"
          done
        done
      fi
      # Seeds of formats the codec corpus has no files of (the animation
      # loader's TCA and sprite-area files).
      if [ -d "$(dirname "$source")/corpus/$name" ]; then cp "$(dirname "$source")/corpus/$name"/* "$seeds/"; fi
      # The same seeds read into tiled images.
      if [ $storage_byte = yes ]; then
        for seed in "$seeds"/*; do
          [ -f "$seed" ] || continue
          { printf '\001'; tail -c +2 "$seed"; } > "$seed.tiled"
        done
      fi
      ;;
  esac
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  findings=""
  contested=""
  case "$source" in
    "$root"/fuzz/codecs/reference/*)
      findings="$build/crashes/$name"
      contested="$build/contested/$name"
      rm -f "$findings"/diff-*
      rm -rf "$contested"
      mkdir -p "$contested"
      ;;
  esac
  parallel=()
  workers=${ZC_FUZZ_WORKERS:-1}
  if [ "$workers" -gt 1 ]; then
    parallel=(-jobs="$workers" -workers="$workers")
    mkdir -p "$build/logs/$name"
  fi
  read -r -a extra <<< "${ZC_FUZZ_ARGS:-}"
  echo "== fuzz_$name for ${seconds}s"
  if ! (cd "$build/logs/$name" 2>/dev/null || cd "$build"
        ZC_DIFF_FINDINGS="$findings" ZC_DIFF_CONTESTED="$contested" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/fuzz_$name" ${parallel[@]+"${parallel[@]}"} \
        ${extra[@]+"${extra[@]}"} -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crashes/$name/" "$build/corpus/$name" "$seeds"); then
    echo "fuzz_$name found a fault: see $build/crashes/$name/" >&2
    status=1
  fi
  if [ -n "$contested" ] && compgen -G "$contested/contested-*" > /dev/null; then
    echo "fuzz_$name kept $(ls "$contested" | grep -c '^contested-[^.]*$') kinds of contested file: see $contested/"
  fi
  if [ -n "$findings" ] && compgen -G "$findings/diff-*" > /dev/null; then
    echo "fuzz_$name found $(ls "$findings" | grep -c '^diff-[^.]*$') kinds of difference: see $findings/diff-*" >&2
    status=1
    # Each finding is read again alone, by a fresh process of the target
    # (a finding ends it): one whose verdict came from what the run had
    # read before is a fault of the check, said here.
    for finding in "$findings"/diff-*; do
      case "${finding##*/}" in *.*) continue ;; esac
      if (cd "$build" && ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_$name" "$finding" > /dev/null 2>&1); then
        echo "fuzz_$name: $finding is no finding when read alone: the check's verdict depended on what the run read before" >&2
      fi
    done
  fi
done
exit $status
