# Writes the FLI and FLC animations of the corpus field by field (called by
# make-corpus.sh with the corpus folder): every chunk kind the format has,
# 0xF100 prefix headers with a chunk and with none, odd widths and odd chunk
# sizes, frames shorter than their FRM Size, later palette chunks and a file
# cut inside a frame.
#
# The reference of every frame is a PAM of its colours: the palette indices
# as Pillow decodes them (they must equal the frame the script encoded),
# coloured through the palette the script wrote up to that frame, 64-level
# entries shifted left by 2. Pillow applies only the first frame's palette
# and reads no file with a prefix header (it looks for frame 0 at byte 128):
# that file's indices are the script's own. ffmpeg must agree on the
# colours of every frame it decodes (64-level colours in their top 6 bits:
# it widens them), but for the last column of odd-width FLC files. The manifest rows go to stdout, one per frame.
import os, struct, subprocess, sys, tempfile

from PIL import Image

out = sys.argv[1]

def le16(v): return struct.pack("<H", v & 0xFFFF)
def le32(v): return struct.pack("<I", v & 0xFFFFFFFF)

def chunk(kind, body, size=None):
    # Size counts the 6-byte head; nothing pads an odd body.
    return le32(6 + len(body) if size is None else size) + le16(kind) + body

def frame(chunks, extra=b"", magic=0xF1FA):
    # extra: bytes the frame's FRM Size covers behind its chunks.
    body = b"".join(chunks) + extra
    return le32(16 + len(body)) + le16(magic) + le16(len(chunks)) + bytes(8) + body

def main_header(magic, frames, width, height, delay, flags=0):
    head = le32(0) + le16(magic) + le16(frames) + le16(width) + le16(height) + le16(8) + le16(flags)
    if magic == 0xAF11:
        head += le16(delay)          # FLI: a 16-bit delay, the rest unused
    else:
        head += le32(delay) + bytes(18) + le16(1) + le16(1)  # aspect 1:1
    head = head.ljust(128, b"\0")
    if magic == 0xAF12:
        head = head[:80] + le32(128) + head[84:]
    return head

def palette_chunk(colors, shift, first=0):
    # One packet: skip `first` entries, then len(colors) triples (0 = 256).
    body = le16(1) + bytes([first, len(colors) % 256])
    body += b"".join(bytes(c) for c in colors)
    return chunk(11 if shift == 2 else 4, body)

def byte_run(pixels, width, height):
    body = b""
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        packets, x, line = 0, 0, b""
        while x < width:
            run = 1
            while x + run < width and run < 127 and row[x + run] == row[x]:
                run += 1
            if run >= 3 or x + run == width and run > 1:
                line += bytes([run, row[x]])
                x += run
            else:
                lit = 1
                while x + lit < width and lit < 128 and not (x + lit + 2 < width and row[x + lit] == row[x + lit + 1] == row[x + lit + 2]):
                    lit += 1
                line += bytes([256 - lit]) + bytes(row[x:x + lit])
                x += lit
            packets += 1
        body += bytes([packets % 256]) + line
    return chunk(15, body)

def word_delta(prev, cur, width, height):
    # Changed lines as words; unchanged lines become line-skip words; an odd
    # width's last pixel goes in a last-byte word.
    body, lines, skip = b"", 0, 0
    words = width // 2
    for y in range(height):
        a = prev[y * width:(y + 1) * width]
        b = cur[y * width:(y + 1) * width]
        if a == b:
            skip += 1
            continue
        record = b""
        if skip:
            record += le16(0x10000 - skip)
            skip = 0
        if width % 2 and a[-1] != b[-1]:
            record += le16(0x8000 | b[-1])
        packets, w, col, pk = 0, 0, 0, b""
        while w < words:
            if a[2 * w:2 * w + 2] == b[2 * w:2 * w + 2]:
                w += 1
                continue
            gap = 2 * w - col
            while gap > 254:
                pk += bytes([254, 0])      # an empty literal moves 254 columns
                packets += 1
                col += 254
                gap -= 254
            n = 1
            pair = b[2 * w:2 * w + 2]
            while w + n < words and n < 127 and b[2 * (w + n):2 * (w + n) + 2] == pair:
                n += 1
            if n >= 2:
                pk += bytes([gap, 256 - n]) + bytes(pair)
            else:
                n = 1
                while w + n < words and n < 127 and a[2 * (w + n):2 * (w + n) + 2] != b[2 * (w + n):2 * (w + n) + 2]:
                    n += 1
                pk += bytes([gap, n]) + bytes(b[2 * w:2 * (w + n)])
            packets += 1
            w += n
            col = 2 * w
        record += le16(packets) + pk
        body += record
        lines += 1
    return chunk(7, le16(lines) + body)

def line_delta(prev, cur, width, height):
    changed = [y for y in range(height) if prev[y * width:(y + 1) * width] != cur[y * width:(y + 1) * width]]
    if not changed:
        return chunk(12, le16(0) + le16(0))
    start, end = changed[0], changed[-1] + 1
    body = le16(start) + le16(end - start)
    for y in range(start, end):
        a = prev[y * width:(y + 1) * width]
        b = cur[y * width:(y + 1) * width]
        pk, packets, x, col = b"", 0, 0, 0
        while x < width:
            if a[x] == b[x]:
                x += 1
                continue
            gap = x - col
            while gap > 255:
                pk += bytes([255, 0])
                packets += 1
                col += 255
                gap -= 255
            n = 1
            while x + n < width and n < 128 and b[x + n] == b[x]:
                n += 1
            if n >= 3:
                pk += bytes([gap, 256 - n, b[x]])
            else:
                n = 1
                while x + n < width and n < 127 and a[x + n] != b[x + n]:
                    n += 1
                pk += bytes([gap, n]) + bytes(b[x:x + n])
            packets += 1
            x += n
            col = x
        body += bytes([packets]) + pk
    return chunk(12, body)

def picture(width, height, seed):
    return [((x * 7 + y * 13 + seed * 5) // 3 + (x * y) % 5) % 40 + 1 for y in range(height) for x in range(width)]

def changed(pixels, width, height, seed):
    # About a tenth of the pixels, in runs, and a few single ones.
    p = list(pixels)
    for y in range(height):
        if (y + seed) % 3 == 0:
            for x in range(seed % width, min(width, seed % width + 5)):
                p[y * width + x] = (p[y * width + x] + 17 + seed) % 64
    p[(seed * 31) % len(p)] = 60
    p[len(p) - 1] = (seed * 11) % 64
    return p

def colors(n, shift, seed):
    top = 63 if shift == 2 else 255
    return [((i * 37 + seed) % (top + 1), (i * 11 + 3 * seed) % (top + 1), (255 - i * 5 + seed) % (top + 1)) for i in range(n)]

def rgb(palette, shift, pixels):
    return [tuple((v << shift) & 255 for v in palette[i]) for i in pixels]

files = {}

def make(name, magic, width, height, frames_spec, shift, prefix=b"", cut=None, flags=0, delay=5):
    # frames_spec: one list per frame of ("pal", seed, first, count) /
    # ("brun") / ("ss2", seed) / ("lc", seed) / ("black") / ("copy", seed) /
    # ("stamp") / ("pad", n) entries; returns what each frame shows.
    data = b""
    prev = [0] * (width * height)
    palette = [(0, 0, 0)] * 256
    shown = []
    for k, spec in enumerate(frames_spec):
        chunks, extra = [], b""
        cur = list(prev)
        for item in spec:
            kind = item[0]
            if kind == "pal":
                _, seed, first, count = item
                new = colors(count, shift, seed)
                palette = palette[:first] + new + palette[first + count:]
                palette = palette[:256]
                chunks.append(palette_chunk(new, shift, first))
            elif kind == "brun":
                cur = picture(width, height, item[1])
                chunks.append(byte_run(cur, width, height))
            elif kind in ("ss2", "lc"):
                new = changed(cur, width, height, item[1])
                chunks.append((word_delta if kind == "ss2" else line_delta)(cur, new, width, height))
                cur = new
            elif kind == "black":
                cur = [0] * (width * height)
                chunks.append(chunk(13, b""))
            elif kind == "copy":
                cur = picture(width, height, item[1])
                chunks.append(chunk(16, bytes(cur)))
            elif kind == "stamp":
                chunks.append(chunk(18, le16(1) + le16(1) + le16(1) + b"\x07"))
            elif kind == "pad":
                extra = bytes(item[1])
        data += frame(chunks, extra)
        shown.append({"indices": cur, "colors": rgb(palette, shift, cur)})
        prev = cur
    file = main_header(magic, len(frames_spec), width, height, delay, flags) + prefix + data
    file = le32(len(file)) + file[4:]
    whole = len(shown)
    if cut is not None:
        # Cut inside frame `cut`: the frames before it stay whole.
        offsets, at = [], 128 + len(prefix)
        for _ in frames_spec:
            offsets.append(at)
            at += struct.unpack("<I", file[at:at + 4])[0]
        file = file[:offsets[cut] + 40]
        whole = cut
    open("%s/%s" % (out, name), "wb").write(file)
    files[name] = {"width": width, "height": height, "frames": shown[:whole], "declared": len(frames_spec),
                   "shift": shift}

ss2_frames = [[("pal", 1, 0, 256), ("brun", 1)], [("ss2", 2)], [("ss2", 3), ("stamp",)],
              [("pal", 4, 40, 8), ("ss2", 4)], [("copy", 5)], [("black",), ("ss2", 6)]]
make("flic-flc-ss2-16x8.flc", 0xAF12, 16, 8, ss2_frames, 0)
make("flic-flc-ss2-odd-9x5.flc", 0xAF12, 9, 5, [[("pal", 7, 0, 64), ("brun", 7)], [("ss2", 8)], [("ss2", 9), ("pad", 5)],
     [("ss2", 10)]], 0, flags=3, delay=70)
make("flic-flc-wide-300x3.flc", 0xAF12, 300, 3, [[("pal", 11, 0, 256), ("brun", 11)], [("ss2", 12)], [("ss2", 13)]], 0)
make("flic-fli-lc-13x7.fli", 0xAF11, 13, 7, [[("pal", 14, 0, 256), ("brun", 14)], [("lc", 15)], [("lc", 16), ("pad", 3)],
     [("pal", 17, 100, 20), ("lc", 17)], [("black",), ("lc", 25)], [("brun", 18), ("stamp",)], [("lc", 19)]], 2)
make("flic-fli-lc-wide-290x4.fli", 0xAF11, 290, 4, [[("pal", 20, 0, 256), ("brun", 20)], [("lc", 21)], [("lc", 22)]], 2)
make("flic-flc-prefix-12x6.flc", 0xAF12, 12, 6, [[("pal", 23, 0, 256), ("brun", 23)], [("ss2", 24)]], 0,
     prefix=le32(16 + 10) + le16(0xF100) + le16(1) + bytes(8) + chunk(99, b"pref"))
make("flic-flc-prefix-empty-12x6.flc", 0xAF12, 12, 6, [[("pal", 26, 0, 256), ("brun", 26)], [("ss2", 27)]], 0,
     prefix=le32(16) + le16(0xF100) + le16(0) + bytes(8))
make("flic-flc-cut-16x8.flc", 0xAF12, 16, 8, ss2_frames, 0, cut=3)

def ppm_pixels(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    flat = data[at:]
    return [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]

notes = {
    "flic-flc-ss2-16x8.flc": "FLC: 256-colour palette, byte run, word delta, postage stamp, later palette, raw, clear",
    "flic-flc-ss2-odd-9x5.flc": "FLC, odd width: last-byte words, Flags 3, a frame longer than its chunks",
    "flic-flc-wide-300x3.flc": "FLC 300 wide: empty packets over 254 columns",
    "flic-fli-lc-13x7.fli": "FLI: 64-colour palette, line delta, later palette, clear, postage stamp, padding",
    "flic-fli-lc-wide-290x4.fli": "FLI 290 wide: line-delta skips over 255 columns",
    "flic-flc-prefix-12x6.flc": "FLC with a 0xF100 prefix header holding a chunk (indices of the script)",
    "flic-flc-prefix-empty-12x6.flc": "FLC with an empty 0xF100 prefix header (indices of the script)",
    "flic-flc-cut-16x8.flc": "FLC cut 40 bytes into frame 3 of 6",
}
# A regression case, not in the manifest: one frame of a 256-colour palette
# and a byte-run chunk of 4 bytes for a 3000 x 3000 picture, which needs at
# least 49 bytes a row; a reader that made the frame buffer and the picture
# before finding the data short would take 18 MB for a file of 932 bytes
# (192 MB at 9800 x 9800). The size is kept small: the damage test reads this
# file's variants, and one that turns the byte run into a clear chunk is a
# flat frame of that size, which is taken.
regressions = os.path.join(out, "regressions", "flic")
os.makedirs(regressions, exist_ok=True)
short = main_header(0xAF12, 1, 3000, 3000, 5) + frame([palette_chunk(colors(256, 0, 1), 0), chunk(15, bytes([1, 2, 0, 1]))])
open(os.path.join(regressions, "byte-run-3000x3000-in-4-bytes.flc"), "wb").write(le32(len(short)) + short[4:])
# Regression cases, not in the manifest, of a few bytes declaring a large
# picture, each refused before the frame buffer and the picture are made: a
# main header cut at 14 bytes declaring no frames (read whole, it would be a
# 10000 x 10000 picture of 498 MB); one BLACK frame at depth 2, for which the
# factory makes a 4-byte RGBA picture (400 MB) beside the 100 MB frame buffer;
# a first frame whose word delta declares one line holding only a skip of 8000
# lines (at 9000 x 9000 a reader would make 164 MB before the decoder found
# the line's packet count missing; kept at 3000 x 3000, 18 MB, for the damage
# test, whose variants that decode are flat frames of that size).
open(os.path.join(regressions, "header-10000x10000-cut-at-14-bytes.flc"), "wb").write(
    struct.pack("<IHHHHH", 2000, 0xAF12, 0, 10000, 10000, 2))
deep = main_header(0xAF12, 1, 10000, 10000, 5) + frame([chunk(13, b"")])
deep = le32(len(deep)) + deep[4:12] + le16(2) + deep[14:]
open(os.path.join(regressions, "depth-2-10000x10000-one-black-frame.flc"), "wb").write(deep)
skip = main_header(0xAF12, 1, 3000, 3000, 5) + frame([chunk(7, le16(1) + le16(0x10000 - 8000))])
open(os.path.join(regressions, "word-delta-3000x3000-one-line-only-a-skip.flc"), "wb").write(le32(len(skip)) + skip[4:])
# A regression case, not in the manifest: a first frame header of no chunks
# whose FRM Size, 0, is below its own 16 bytes, refused before anything is
# made (at 20000 x 10000, 144 bytes would make a black picture of 200 MB
# beside its frame buffer before the frame read refused the frame). Kept at
# 1000 x 1000 for the damage test, whose variants with a FRM Size of 16 or
# more are flat frames of that size.
short_frame = main_header(0xAF12, 1, 1000, 1000, 5) + le32(0) + le16(0xF1FA) + le16(0) + bytes(8)
open(os.path.join(regressions, "first-frame-of-0-bytes-1000x1000-without-chunks.flc"), "wb").write(
    le32(len(short_frame)) + short_frame[4:])

scratch = tempfile.mkdtemp()
for name in sorted(files):
    info = files[name]
    path = os.path.join(out, name)
    width, height, shift = info["width"], info["height"], info["shift"]
    prefixed = "prefix" in name
    if not prefixed:
        pillow = Image.open(path)
    ours = os.path.join(scratch, name)
    os.makedirs(ours)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path, "-vsync", "passthrough", "-pix_fmt", "rgb24",
                    "-f", "image2", os.path.join(ours, "%d.ppm")], check=False)
    for k, shown in enumerate(info["frames"]):
        if not prefixed:
            pillow.seek(k)
            assert list(pillow.tobytes()) == shown["indices"], (name, k, "Pillow reads other indices")
        colours = [tuple(c) for c in shown["colors"]]
        theirs = os.path.join(ours, "%d.ppm" % (k + 1))
        if os.path.exists(theirs):
            got = ppm_pixels(theirs)
            mask = 0xFC if shift == 2 else 0xFF
            # ffmpeg stores a last-byte word at the end of its padded row, not
            # in the last column: that column of odd-width FLC files is
            # Pillow's alone.
            skip = width - 1 if width % 2 and name.endswith(".flc") else -1
            for i, (a, b) in enumerate(zip(got, colours)):
                assert i % width == skip or tuple(v & mask for v in a) == b, (name, k, i, "ffmpeg shows other colours")
            assert len(got) == len(colours)
        else:
            assert "cut" in name, (name, k, "ffmpeg decodes no such frame")
        reference = "%s-frame%d.pam" % (name.rsplit(".", 1)[0], k)
        with open(os.path.join(out, reference), "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" % (width, height))
            f.write(b"".join(bytes(c) for c in colours))
        print("%s\tZcImageIndexedColor\t%s\t0\tframe %d of %d: %s" % (name, reference, k, info["declared"], notes[name]))
