// The Utah RLE header walked one field at a time, each file built here from
// a small picture and held against MagickCore by the reference check: the
// flags (clear first, no background, alpha, comment), the colour channels,
// the bits a sample, the colour map, the instructions that leave pixels
// out, and data cut short.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/reference/walks/RleFieldWalk.h"

namespace {

constexpr int kRleWalkWidth = 4;
constexpr int kRleWalkHeight = 3;

std::string RleWalkWord(int value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The fields a case sets; the picture is 4 x 3, written a line at a time
// from the bottom, each channel as byte data.
struct RleFields {
  int flags = 0;  // 1 clear first, 2 no background, 4 alpha, 8 comment
  int colours = 3;
  int bits = 8;
  int mapChannels = 0;
  int mapExponent = 0;
  int left = 0;
  int bottom = 0;
  bool alphaLine = false;   // a line of channel 255 after the colours
  bool runs = false;        // each line's samples as runs of one
  bool skipPixels = false;  // the first line's first two pixels left out
  bool skipLine = false;    // the middle line left out
  int overrun = 0;          // samples past the first line's end in its byte data
  bool pastTheTop = false;  // after the last line, a skip past the top and a line of samples there
  int extraChannel = -1;    // a line of this channel after the colours, which the header does not declare
  bool endFirst = false;    // an end-of-image instruction before the first line
  bool lines = true;        // the lines' instructions
  // The comment (with its NUL, of an even length, unless `commentNul` is
  // false) and the filler byte after one of an odd length.
  std::string comment = "created by the walk";
  bool commentNul = true;
  char filler = '\0';
  int height = kRleWalkHeight;  // the header's; the instructions write kRleWalkHeight lines
  bool end = true;              // the end-of-image instruction
  bool endLong = false;         // ... with the long-form bit
  bool channelLong = false;     // each set-channel instruction with the long-form bit and a 16-bit operand
  size_t cut = 0;               // bytes taken off the end
};

int RleWalkSample(int x, int line, int channel) { return (50 * x + 80 * line + 70 * channel + 20) & 0xFF; }

std::string RleWalkFile(const RleFields& f) {
  std::string file = "\x52\xCC" + RleWalkWord(f.left) + RleWalkWord(f.bottom) + RleWalkWord(kRleWalkWidth) +
                     RleWalkWord(f.height);
  file += {static_cast<char>(f.flags), static_cast<char>(f.colours), static_cast<char>(f.bits),
           static_cast<char>(f.mapChannels), static_cast<char>(f.mapExponent)};
  if ((f.flags & 2) == 0) {
    // The background, a value a channel, then a filler to an even length.
    for (int c = 0; c < f.colours; ++c) file += static_cast<char>(30 + 40 * c);
    if (f.colours % 2 == 0) file += '\0';
  } else {
    file += '\0';
  }
  // The colour map: a channel's entries, 16 bits each, the value in the
  // high byte.
  for (int m = 0; m < f.mapChannels; ++m) {
    for (int i = 0; i < (1 << f.mapExponent); ++i) file += RleWalkWord(((255 - i) ^ (m * 0x55)) << 8);
  }
  if ((f.flags & 8) != 0) {
    const std::string text = f.comment + std::string(f.commentNul ? 1 : 0, '\0');
    file += RleWalkWord(static_cast<int>(text.size())) + text;
    if (text.size() % 2 != 0) file += f.filler;
  }
  std::vector<int> channels;
  for (int c = 0; c < f.colours; ++c) channels.push_back(c);
  if (f.alphaLine) channels.push_back(255);
  if (f.extraChannel >= 0) channels.push_back(f.extraChannel);
  if (f.endFirst) file += std::string("\x07\x00", 2);
  for (int line = 0; f.lines && line < kRleWalkHeight; ++line) {
    if (line > 0) file += {'\x01', '\x01'};  // to the next line
    if (f.skipLine && line == 1) continue;
    for (const int channel : channels) {
      file += f.channelLong ? std::string("\x42\x00", 2) + RleWalkWord(channel)
                            : std::string{'\x02', static_cast<char>(channel)};
      int x = 0;
      if (f.skipPixels && line == 0) {
        file += {'\x03', '\x02'};
        x = 2;
      }
      const int sampleChannel = channel == 255 ? 3 : channel;
      if (f.runs) {
        for (; x < kRleWalkWidth; ++x) {
          file += {'\x06', '\x00', static_cast<char>(RleWalkSample(x, line, sampleChannel)), '\0'};
        }
      } else {
        const int end = kRleWalkWidth + (line == 0 ? f.overrun : 0);
        const int count = end - x;
        file += {'\x05', static_cast<char>(count - 1)};
        for (; x < end; ++x) file += static_cast<char>(RleWalkSample(x, line, sampleChannel));
        if (count % 2 != 0) file += '\0';
      }
    }
  }
  if (f.pastTheTop) {
    file += {'\x01', static_cast<char>(kRleWalkHeight)};
    for (const int channel : channels) {
      file += {'\x02', static_cast<char>(channel), '\x05', static_cast<char>(kRleWalkWidth - 1)};
      for (int x = 0; x < kRleWalkWidth; ++x) file += static_cast<char>(RleWalkSample(x, 0, channel) ^ 0x55);
    }
  }
  if (f.end) file += std::string(f.endLong ? "\x47\x00" : "\x07\x00", 2);
  return file.substr(0, file.size() - std::min(f.cut, file.size()));
}

// The picture a case's fields make, as the walk writes it and our reader
// reads it: each line's samples from the bottom up, grey from channel 0,
// alpha from a line of channel 255, declared by the flags or not (opaque
// without one); what no instruction writes, in a picture cleared first,
// the background (each channel's value). Under the comment
// "display_gamma=1" each sample is trunc((v / 255)^(1 / 1.5) x 255).
DecodedPicture RleWalkPicture(const RleFields& f) {
  const bool gamma = (f.flags & 8) != 0 && f.comment.find("display_gamma=1") != std::string::npos;
  return WalkPicture(kRleWalkWidth, f.height, [&f, gamma](int32_t x, int32_t y) -> std::array<int32_t, 4> {
    const int line = f.height - 1 - y;
    const bool written = line < kRleWalkHeight && !f.endFirst && !(f.skipLine && line == 1) &&
                         !(f.skipPixels && line == 0 && x < 2);
    const auto sample = [&](int c) {
      const int value = RleWalkSample(x, line, c);
      return gamma ? static_cast<int>(std::pow(value * (1.0 / 255.0), 1.0 / 1.5) * 255.0) : value;
    };
    const auto channel = [&](int c) { return written ? sample(c) : 30 + 40 * c; };
    const int alpha = f.alphaLine && written ? sample(3) : 255;
    if (f.colours == 1) return {channel(0), channel(0), channel(0), alpha};
    return {channel(0), channel(1), channel(2), alpha};
  });
}

template <typename Change>
RleFields RleWith(RleFields f, Change change) {
  change(f);
  return f;
}

}  // namespace

std::vector<FieldWalkCase> RleFieldWalkCases() {
  const RleFields rgb;
  const RleFields cleared = RleWith(rgb, [](RleFields& f) { f.flags = 1; });
  const auto walk = [](const char* name, const RleFields& f, ReadOutcome ours, const char* reason = "") {
    return FieldWalkCase{name, RleWalkFile(f), ours, reason,
                         ours == ReadOutcome::kWhole ? RleWalkPicture(f) : DecodedPicture{}};
  };
  std::vector<FieldWalkCase> cases = {
      // Flags.
      walk("RGB", rgb, ReadOutcome::kWhole),
      walk("clear first", cleared, ReadOutcome::kWhole),
      walk("no background", RleWith(rgb, [](RleFields& f) { f.flags = 2; }), ReadOutcome::kWhole),
      walk("alpha", RleWith(rgb, [](RleFields& f) { f.flags = 4, f.alphaLine = true; }), ReadOutcome::kWhole),
      walk("alpha, cleared", RleWith(rgb, [](RleFields& f) { f.flags = 5, f.alphaLine = true; }), ReadOutcome::kWhole),
      walk("alpha line without the flag", RleWith(rgb, [](RleFields& f) { f.alphaLine = true; }), ReadOutcome::kWhole),
      walk("comment", RleWith(rgb, [](RleFields& f) { f.flags = 8; }), ReadOutcome::kWhole),
      // The filler byte after a comment of odd length is no instruction.
      walk("a comment's filler byte 5",
           RleWith(rgb, [](RleFields& f) { f.flags = 8, f.comment = "an odd comment", f.filler = 5; }),
           ReadOutcome::kWhole),
      // Nor is the last byte of a comment of odd length.
      walk("an odd comment's last byte or filler not 0",
           RleWith(rgb, [](RleFields& f) { f.flags = 8, f.comment = "an odd comment\x05", f.commentNul = false; }),
           ReadOutcome::kWhole),
      // "display_gamma=1" and its NUL switch the gamma table on, for byte
      // data and runs, colours and grey alike.
      walk("the display gamma comment",
           RleWith(rgb, [](RleFields& f) { f.flags = 8, f.comment = "display_gamma=1"; }), ReadOutcome::kWhole),
      walk("the display gamma comment, runs",
           RleWith(rgb, [](RleFields& f) { f.flags = 8, f.comment = "display_gamma=1", f.runs = true; }),
           ReadOutcome::kWhole),
      walk("the display gamma comment, grey",
           RleWith(rgb, [](RleFields& f) { f.flags = 8, f.comment = "display_gamma=1", f.colours = 1; }),
           ReadOutcome::kWhole),
      walk("every flag", RleWith(rgb, [](RleFields& f) { f.flags = 15, f.alphaLine = true; }), ReadOutcome::kWhole),
      walk("the lower left corner elsewhere", RleWith(rgb, [](RleFields& f) { f.left = 10, f.bottom = 20; }),
           ReadOutcome::kWhole),
      // Channels and bits.
      walk("grey", RleWith(rgb, [](RleFields& f) { f.colours = 1; }), ReadOutcome::kWhole),
      walk("two channels", RleWith(rgb, [](RleFields& f) { f.colours = 2; }), ReadOutcome::kRefused,
           "Utah RLE with 2 colour channels is not supported"),
      walk("four channels", RleWith(rgb, [](RleFields& f) { f.colours = 4; }), ReadOutcome::kRefused,
           "Utah RLE with 4 colour channels is not supported"),
      walk("no channels", RleWith(rgb, [](RleFields& f) { f.colours = 0; }), ReadOutcome::kRefused,
           "Utah RLE with 0 colour channels is not supported"),
      walk("1 bit", RleWith(rgb, [](RleFields& f) { f.bits = 1; }), ReadOutcome::kRefused,
           "Utah RLE with 1 bits a sample is not supported"),
      walk("4 bits", RleWith(rgb, [](RleFields& f) { f.bits = 4; }), ReadOutcome::kRefused,
           "Utah RLE with 4 bits a sample is not supported"),
      walk("16 bits", RleWith(rgb, [](RleFields& f) { f.bits = 16; }), ReadOutcome::kRefused,
           "Utah RLE with 16 bits a sample is not supported"),
      // The colour map.
      walk("a map of three channels for one",
           RleWith(rgb, [](RleFields& f) { f.colours = 1, f.mapChannels = 3, f.mapExponent = 8; }),
           ReadOutcome::kRefused, "Utah RLE with a colour map is not supported"),
      walk("a map of three channels for three",
           RleWith(rgb, [](RleFields& f) { f.mapChannels = 3, f.mapExponent = 8; }), ReadOutcome::kRefused,
           "Utah RLE with a colour map is not supported"),
      walk("a map of one channel", RleWith(rgb, [](RleFields& f) { f.mapChannels = 1, f.mapExponent = 8; }),
           ReadOutcome::kRefused, "Utah RLE with a colour map is not supported"),
      // Without a map the exponent says nothing.
      walk("a colour-map length exponent of 22 or more without a map",
           RleWith(rgb, [](RleFields& f) { f.mapExponent = 40; }), ReadOutcome::kWhole),
      // Instructions.
      walk("runs", RleWith(rgb, [](RleFields& f) { f.runs = true; }), ReadOutcome::kWhole),
      walk("pixels skipped, cleared", RleWith(cleared, [](RleFields& f) { f.skipPixels = true; }), ReadOutcome::kWhole),
      walk("a line skipped, cleared", RleWith(cleared, [](RleFields& f) { f.skipLine = true; }), ReadOutcome::kWhole),
      // 3000 lines, three of them written: 36000 samples from 96 bytes.
      walk("255 samples a byte of the file or more, cleared", RleWith(cleared, [](RleFields& f) { f.height = 3000; }),
           ReadOutcome::kWhole),
      // Samples outside the picture are dropped: the picture is partial.
      walk("data past a line's end", RleWith(rgb, [](RleFields& f) { f.overrun = 2; }), ReadOutcome::kPartial),
      walk("data past a line's end, cleared", RleWith(cleared, [](RleFields& f) { f.overrun = 2; }),
           ReadOutcome::kPartial),
      // The samples of a channel the header does not declare are dropped: the
      // picture is partial.
      walk("a line of an undeclared channel",
           RleWith(rgb, [](RleFields& f) { f.flags = 2, f.colours = 1, f.extraChannel = 3; }), ReadOutcome::kPartial),
      walk("a line of channel 5, cleared", RleWith(cleared, [](RleFields& f) { f.extraChannel = 5; }),
           ReadOutcome::kPartial),
      // The end of the image before any line: the background, cleared.
      walk("the end instruction first", RleWith(cleared, [](RleFields& f) { f.endFirst = true; }), ReadOutcome::kWhole),
      walk("the end instruction first and last",
           RleWith(cleared, [](RleFields& f) { f.endFirst = true, f.lines = false, f.end = false; }),
           ReadOutcome::kWhole),
      walk("samples past the top line", RleWith(rgb, [](RleFields& f) { f.pastTheTop = true; }), ReadOutcome::kPartial),
      walk("samples past the top line, cleared", RleWith(cleared, [](RleFields& f) { f.pastTheTop = true; }),
           ReadOutcome::kPartial),
      // Not cleared first, what no instruction writes has no colour from the
      // file: partial.
      walk("pixels skipped, not cleared", RleWith(rgb, [](RleFields& f) { f.skipPixels = true; }), ReadOutcome::kPartial),
      walk("a line skipped, not cleared", RleWith(rgb, [](RleFields& f) { f.skipLine = true; }), ReadOutcome::kPartial),
      // The long form of an operation the format gives none: a channel's
      // number (where the next instruction starts is not known: partial),
      // the end of the image (nothing after it is read).
      walk("set channel with the long bit", RleWith(rgb, [](RleFields& f) { f.channelLong = true; }),
           ReadOutcome::kPartial),
      walk("the end of image with the long bit", RleWith(rgb, [](RleFields& f) { f.endLong = true; }),
           ReadOutcome::kWhole),
      // Cut data.
      walk("no end instruction", RleWith(rgb, [](RleFields& f) { f.end = false; }), ReadOutcome::kPartial),
      walk("cut in the last line", RleWith(rgb, [](RleFields& f) { f.cut = 5; }), ReadOutcome::kPartial),
      walk("cut after the first line", RleWith(rgb, [](RleFields& f) { f.cut = 40; }), ReadOutcome::kPartial),
      walk("cut in the header", RleWith(rgb, [](RleFields& f) { f.cut = 100; }), ReadOutcome::kRefused),
  };
  return cases;
}

