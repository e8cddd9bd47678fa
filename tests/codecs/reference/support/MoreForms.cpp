// The forms of the formats MagickCore alone reads beside ours (PCX, SGI,
// Utah RLE, Cineon and DPX, Photo CD) and of PNM files.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/FormFacts.h"

using form_facts::Be16;
using form_facts::Be32;
using form_facts::Byte;
using form_facts::Le16;
using form_facts::Le32;

namespace form_facts {

size_t RleCommentAt(const std::string& b) {
  const uint32_t flags = Byte(b, 10);
  const uint32_t colours = Byte(b, 11);
  const size_t at = 15 + ((flags & 2) != 0 ? 1 : colours + (colours % 2 == 0 ? 1 : 0));
  return at + size_t{Byte(b, 13)} * (size_t{1} << std::min<uint32_t>(Byte(b, 14), 16)) * 2;
}

size_t RleInstructionsAt(const std::string& b) {
  size_t at = RleCommentAt(b);
  if ((Byte(b, 10) & 8) != 0) {
    const uint32_t length = Le16(b, at);
    at += 2 + length + (length & 1);
  }
  return at;
}

size_t RleCommentFillerAt(const std::string& b) {
  if ((Byte(b, 10) & 8) == 0) return 0;
  const size_t at = RleCommentAt(b);
  const uint32_t length = Le16(b, at);
  return length % 2 != 0 && at + 2 + length < b.size() ? at + 2 + length : 0;
}

bool RleMapExponentWithoutAMap(const std::string& b) { return Byte(b, 13) == 0 && Byte(b, 14) >= 22; }

bool RleEndInstructionFirst(const std::string& b) {
  const size_t at = RleInstructionsAt(b);
  return at + 2 <= b.size() && (Byte(b, at) & 0xBF) == 7;
}

bool RleDisplayGammaComment(const std::string& b) {
  if ((Byte(b, 10) & 8) == 0) return false;
  const size_t at = RleCommentAt(b);
  if (at + 2 > b.size()) return false;
  const std::string comment = b.substr(at + 2, Le16(b, at));
  const size_t text = comment.find("display_gamma=1");
  return text != std::string::npos && text + 15 < comment.size();
}

bool DpxUserDataPastTheImageData(const std::string& b) {
  const bool little = Byte(b, 0) == 'X';
  const auto u32 = [&](size_t at) { return uint64_t{little ? Le32(b, at) : Be32(b, at)}; };
  return u32(24) + u32(28) + u32(32) > u32(4);
}

}  // namespace form_facts

namespace {

// --- PNM -------------------------------------------------------------------

// Whether MagickCore gives no picture of a binary PPM by the header as it
// reads it: it takes the one byte after each field's digits as the field's
// delimiter, passes over blanks, tabs, CRs, LFs and comments before the
// next field, and refuses a field that starts with anything else, a field
// of 0, and a raster the file's bytes after the maxval's delimiter do not
// hold.
bool MagickReadsNoPpm(const std::string& b) {
  if (b.compare(0, 2, "P6") != 0) return false;
  const auto digit = [&b](size_t at) { return at < b.size() && Byte(b, at) >= '0' && Byte(b, at) <= '9'; };
  size_t at = 2;
  uint64_t fields[3] = {};
  for (uint64_t& value : fields) {
    for (; at < b.size(); ++at) {
      const uint32_t c = Byte(b, at);
      if (c == '#') {
        while (at + 1 < b.size() && Byte(b, at + 1) != '\n' && Byte(b, at + 1) != '\r') ++at;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        break;
      }
    }
    if (!digit(at)) return true;
    for (; digit(at); ++at) value = std::min<uint64_t>(value * 10 + (Byte(b, at) - '0'), 1u << 20);
    if (value == 0) return true;
    ++at;
  }
  const uint64_t raster = fields[0] * fields[1] * 3 * (fields[2] > 255 ? 2 : 1);
  return at > b.size() || b.size() - at < raster;
}

// A binary PNM header read as our reader reads it: the maxval, letters
// after the width or the height (digits right after the first of them),
// a comment right after the maxval, bytes other than whitespace delimiting
// the fields, a form feed or vertical tab in the whitespace before a field
// (anywhere but right after a field's digits), a plus sign before one; and
// whether MagickCore reads no picture by it.
struct PnmFacts {
  uint64_t maxval = 0;
  bool lettersAfterWidth = false;
  bool lettersAfterHeight = false;
  bool severalLettersAfterHeight = false;
  bool digitsAfterALetter = false;
  bool plusSign = false;
  bool otherDelimiters = false;
  bool feedInWhitespace = false;
  bool magickReadsNoPicture = false;

  explicit PnmFacts(const std::string& b) : magickReadsNoPicture(MagickReadsNoPpm(b)) {
    const auto whitespace = [](uint32_t c) { return c == ' ' || (c >= 9 && c <= 13); };
    const auto token = [](uint32_t c) { return c >= 33 && c <= 127 && c != '#'; };
    size_t at = 2;
    int fields = 0;
    while (fields < 3 && at < b.size()) {
      const uint32_t c = Byte(b, at);
      if (c == '#') {
        while (at < b.size() && Byte(b, at) != '\n' && Byte(b, at) != '\r') ++at;
        ++at;
        continue;
      }
      if (!token(c)) {
        otherDelimiters = otherDelimiters || !whitespace(c);
        // Netpbm's whitespace before a field is blanks, tabs, CRs and LFs:
        // a form feed or vertical tab is one only as the one delimiter
        // right after a field's digits.
        const uint32_t before = Byte(b, at - 1);
        if ((c == '\v' || c == '\f') && !(before >= '0' && before <= '9')) feedInWhitespace = true;
        ++at;
        continue;
      }
      if (c == '+') plusSign = true;
      if (c == '+' || c == '-') ++at;
      uint64_t value = 0;
      bool digitsEnded = false;
      int letters = 0;
      for (; at < b.size() && token(Byte(b, at)); ++at) {
        const uint32_t d = Byte(b, at);
        if (!digitsEnded && d >= '0' && d <= '9') {
          value = std::min<uint64_t>(value * 10 + (d - '0'), 1u << 20);
          continue;
        }
        if (!digitsEnded && at + 1 < b.size() && Byte(b, at + 1) >= '0' && Byte(b, at + 1) <= '9' && fields < 2) {
          digitsAfterALetter = true;
        }
        digitsEnded = true;
        ++letters;
      }
      ++fields;
      if (fields == 1) lettersAfterWidth = letters > 0;
      if (fields == 2) lettersAfterHeight = letters > 0;
      if (fields == 2) severalLettersAfterHeight = letters > 1;
      if (fields < 3) continue;
      maxval = value;
      if (at < b.size() && !whitespace(Byte(b, at))) otherDelimiters = otherDelimiters || Byte(b, at) != '#';
    }
  }
};

const FormRow<PnmFacts> kPnmForms[] = {
    // Maxvals stb_image hands over unscaled, and those of every bit of
    // their sample MagickCore takes as 255 or 65535.
    // (At 254, samples unscaled lie within a step of 8 bits of the scaled
    // ones.)
    {"a maxval below 254", [](const PnmFacts& f) { return f.maxval >= 1 && f.maxval <= 253; }},
    {"a maxval above 255", [](const PnmFacts& f) { return f.maxval >= 256 && f.maxval <= 65535; }},
    // (At 254, MagickCore's unscaled samples lie within a step of 8 bits of
    // the scaled ones.)
    {"a maxval from 128 to 253, or from 32768 to 65534",
     [](const PnmFacts& f) { return (f.maxval >= 128 && f.maxval <= 253) || (f.maxval >= 32768 && f.maxval <= 65534); }},
    // Header tokens ours passes over to the delimiter that ends them, as its
    // rules of the header have it, and the references take otherwise
    // (MagickCore, giving no picture by the header as it reads it, or
    // another).
    {"letters after the width or height, MagickCore's header then giving no picture",
     [](const PnmFacts& f) { return (f.lettersAfterWidth || f.lettersAfterHeight) && f.magickReadsNoPicture; }},
    {"letters after the height", [](const PnmFacts& f) { return f.lettersAfterHeight; }},
    {"a letter and digits after the width or height", [](const PnmFacts& f) { return f.digitsAfterALetter; }},
    {"a plus sign before a field", [](const PnmFacts& f) { return f.plusSign; }},
    {"control characters between fields", [](const PnmFacts& f) { return f.otherDelimiters; }},
    {"a form feed after a field's delimiter", [](const PnmFacts& f) { return f.feedInWhitespace; }},
};

// --- PCX -------------------------------------------------------------------

const FormRow<FileBytes> kPcxForms[] = {
    // The window's minimum fields are signed.
    {"a window left of or above the origin",
     [](const FileBytes& f) { return (Byte(f.b, 5) & 0x80) != 0 || (Byte(f.b, 7) & 0x80) != 0; }},
    {"one bit in one plane", [](const FileBytes& f) { return Byte(f.b, 3) == 1 && Byte(f.b, 65) <= 1; }},
};

// --- SGI -------------------------------------------------------------------

// Whether the run-length row of `length` bytes at `start` gives `width`
// pixels exactly, as the SGI reader judges a row whole: packets that end
// at a count of 0 or at the row's length, none cut by it, none past the
// width.
bool SgiRowWhole(const std::string& b, uint64_t start, uint64_t length, uint64_t width) {
  if (start + length > b.size()) return false;
  uint64_t x = 0;
  for (uint64_t at = start; at < start + length;) {
    const uint32_t packet = Byte(b, static_cast<size_t>(at++));
    const uint32_t count = packet & 0x7F;
    if (count == 0) return x == width;
    const uint64_t bytes = (packet & 0x80) != 0 ? count : 1;
    if (bytes > start + length - at || x + count > width) return false;
    at += bytes;
    x += count;
  }
  return x == width;
}

// Whether MagickCore, reading a run-length row's packets until they give
// its width or an end packet comes, finds one that passes the width, the
// row's length or the file's end (it calls the file cut or its header
// improper); a row short of its width whose end packet comes within its
// length it takes.
bool SgiRowPastItsBoundsAsMagickReadsIt(const std::string& b, uint64_t start, uint64_t length, uint64_t width) {
  if (start + length > b.size()) return true;
  uint64_t x = 0;
  for (uint64_t at = start; x < width;) {
    if (at >= start + length) return true;
    const uint32_t packet = Byte(b, static_cast<size_t>(at++));
    const uint32_t count = packet & 0x7F;
    if (count == 0) return false;
    const uint64_t bytes = (packet & 0x80) != 0 ? count : 1;
    if (bytes > start + length - at || x + count > width) return true;
    at += bytes;
    x += count;
  }
  return false;
}

struct SgiFacts {
  const std::string& b;
  uint64_t width;
  uint64_t height;
  uint64_t channels;
  explicit SgiFacts(const std::string& bytes)
      : b(bytes), width(Be16(bytes, 6)), height(Be16(bytes, 8)), channels(Be16(bytes, 10)) {}
  uint32_t RowStart(uint64_t row) const { return Be32(b, static_cast<size_t>(512 + 4 * row)); }
  uint32_t RowLength(uint64_t row) const { return Be32(b, static_cast<size_t>(512 + 4 * (channels * height + row))); }
  bool RowWhole(uint64_t row) const { return SgiRowWhole(b, RowStart(row), RowLength(row), width); }
};

const FormRow<SgiFacts> kSgiForms[] = {
    {"four channels", [](const SgiFacts& f) { return f.channels == 4; }},
    // The channels ours reads (the first of two, the first three of four)
    // whole, one it does not read broken as MagickCore reads it: verbatim
    // rows the file is too short to hold, or a run-length row whose packets
    // pass its width, its length or the file's end.
    {"a channel not read, cut off or its packets past the width or a row's length",
     [](const SgiFacts& f) {
       if (f.channels != 2 && f.channels != 4) return false;
       const uint64_t read = f.channels == 2 ? 1 : 3;
       if (Byte(f.b, 2) == 0) {
         const uint64_t plane = f.width * f.height * std::max<uint32_t>(Byte(f.b, 3), 1);
         return f.b.size() >= 512 + read * plane && f.b.size() < 512 + f.channels * plane;
       }
       bool unreadBroken = false;
       for (uint64_t row = 0; row < f.channels * f.height; ++row) {
         if (row < read * f.height && !f.RowWhole(row)) return false;
         if (row >= read * f.height) {
           unreadBroken = unreadBroken || SgiRowPastItsBoundsAsMagickReadsIt(f.b, f.RowStart(row), f.RowLength(row), f.width);
         }
       }
       return unreadBroken;
     }},
    // Run-length rows of the channels ours reads (grey's of one or two, the
    // first three of three or four) whole, one row longer than 4 bytes a
    // pixel and 10 bytes, which MagickCore refuses (any of the width needs 2
    // bytes a pixel and the end packet at most).
    {"run-length rows padded past 4 bytes a pixel and 10",
     [](const SgiFacts& f) {
       if (Byte(f.b, 2) == 0 || f.channels == 0 || f.channels > 4 || f.height * f.channels * 8 + 512 > f.b.size()) {
         return false;
       }
       const uint64_t read = f.channels <= 2 ? 1 : 3;
       bool padded = false;
       for (uint64_t row = 0; row < f.channels * f.height; ++row) {
         if (row < read * f.height && !f.RowWhole(row)) return false;
         padded = padded || f.RowLength(row) > 4 * f.width + 10;
       }
       return padded;
     }},
    {"a storage past 1", [](const SgiFacts& f) { return Byte(f.b, 2) > 1; }},
};

// --- Utah RLE ----------------------------------------------------------------

const FormRow<FileBytes> kRleForms[] = {
    // MagickCore does not read alpha, or a picture of one pixel.
    {"alpha declared, or one pixel",
     [](const FileBytes& f) { return (Byte(f.b, 10) & 4) != 0 || (Le16(f.b, 6) == 1 && Le16(f.b, 8) == 1); }},
    // Channel 255 (alpha) set where the header declares no alpha.
    {"an alpha line without the flag",
     [](const FileBytes& f) {
       if ((Byte(f.b, 10) & 4) != 0) return false;
       bool found = false;
       form_facts::ForEachRleInstruction(f.b, [&found](uint32_t op, uint32_t operand, size_t) {
         found = op == 2 && operand == 255;
         return !found;
       });
       return found;
     }},
    // 255 samples (colours and alpha) or more for each byte of the file.
    {"255 samples a byte of the file or more",
     [](const FileBytes& f) {
       const auto width = static_cast<int16_t>(Le16(f.b, 6));
       const auto height = static_cast<int16_t>(Le16(f.b, 8));
       const uint64_t planes = Byte(f.b, 11) + ((Byte(f.b, 10) & 4) != 0 ? 1 : 0);
       return width > 0 && height > 0 &&
              static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * planes >= 255 * uint64_t{f.b.size()};
     }},
    {"the end instruction first", [](const FileBytes& f) { return form_facts::RleEndInstructionFirst(f.b); }},
    {"an odd comment's last byte or filler not 0",
     [](const FileBytes& f) {
       const size_t filler = form_facts::RleCommentFillerAt(f.b);
       return filler != 0 && (Byte(f.b, filler - 1) != 0 || Byte(f.b, filler) != 0);
     }},
    {"a colour-map length exponent of 22 or more without a map",
     [](const FileBytes& f) { return form_facts::RleMapExponentWithoutAMap(f.b); }},
    {"the display gamma comment", [](const FileBytes& f) { return form_facts::RleDisplayGammaComment(f.b); }},
};

// --- Cineon and DPX ------------------------------------------------------------

// Whether the reference codes make, as our reader takes them, the default
// table or one within its band of 66 steps of 8 bits from MagickCore's
// showing: codes it cannot use (a low code below 0, a high one past 1023,
// or a white point 350 codes below the high one not above the black point
// 220 above the low one) are the defaults 0 and 1023. MagickCore shows
// printing densities (a Cineon file's, a DPX element's of printing-density
// or logarithmic transfer) through a log curve of its own: a low code to 95
// and a high one from 920 keep every table within the band.
bool DefaultReferenceCodes(double low, double high) {
  const bool usable = low >= 0.0 && high <= 1023.0 && high - 350.0 > low + 220.0;
  if (!usable) return true;
  return low <= 95.0 && high >= 920.0;
}

// Whether every 10-bit code lies where every table is black or white,
// whatever its reference codes and quantities: at or below code 220 or at
// or above 673. The codes are read as our reader takes them, three to a
// 32-bit word, from the image data offset to the file's end.
bool CodesBlackOrWhite(const std::string& b, bool little) {
  const uint64_t start = little ? Le32(b, 4) : Be32(b, 4);
  for (uint64_t at = start; at + 4 <= b.size(); at += 4) {
    const uint32_t word = little ? Le32(b, static_cast<size_t>(at)) : Be32(b, static_cast<size_t>(at));
    for (const uint32_t shift : {22u, 12u, 2u}) {
      const uint32_t code = (word >> shift) & 1023u;
      if (code > 220 && code < 673) return false;
    }
  }
  return true;
}

// Whether the reference quantities (the densities of the low and high
// codes) keep the table within the default's band: a low one from -1 to 0,
// a high one from 0 to 4. The reader takes a quantity that would not make
// the curve's power positive as its default, and a pair whose power rises
// more than e^2 times its start as the defaults.
bool QuantitiesInTheDefaultBand(double low, double high) {
  const auto rises = [](double q) { return std::isfinite(q) && q * 0.75 + 1.0 > 0.0; };
  if (!rises(low)) low = 0.0;
  if (!rises(high)) high = 2.046;
  const double start = low * 0.75 + 1.0;
  const double rise = (high - low) * 0.75;
  if (rise > 0.0 && start * std::exp(2.0) < rise) return true;
  return low >= -1.0 && low <= 0.0 && high >= 0.0 && high <= 4.0;
}

float FloatAt(const std::string& b, size_t at, bool little) {
  const uint32_t bits = little ? Le32(b, at) : Be32(b, at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A Cineon or DPX file's byte order and its 10-bit codes' facts: printing
// densities (a Cineon file's codes, a DPX element's of transfer 1 or 3, as
// our reader takes them) and their reference values. A DPX element of any
// other transfer is read in proportion, as MagickCore shows its codes.
struct FilmFacts {
  const std::string& b;
  bool little = false;
  bool densities = false;
  bool blackOrWhite = false;
  bool defaultCodes = false;
  bool quantitiesInBand = false;

  FilmFacts(const std::string& bytes, bool cineon) : b(bytes) {
    little = Byte(b, 0) == 0xD7 || Byte(b, 0) == 'X';
    const auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
    const bool tenBit = Byte(b, cineon ? 198 : 803) == 10;
    densities = tenBit && (cineon || Byte(b, 801) == 1 || Byte(b, 801) == 3);
    if (!densities) return;
    blackOrWhite = CodesBlackOrWhite(b, little);
    if (cineon) {
      defaultCodes = DefaultReferenceCodes(FloatAt(b, 208, little), FloatAt(b, 216, little));
      quantitiesInBand = QuantitiesInTheDefaultBand(FloatAt(b, 212, little), FloatAt(b, 220, little));
    } else {
      defaultCodes = DefaultReferenceCodes(u32(784), u32(792));
      quantitiesInBand = QuantitiesInTheDefaultBand(FloatAt(b, 788, little), FloatAt(b, 796, little));
    }
  }
  uint32_t U32(size_t at) const { return little ? Le32(b, at) : Be32(b, at); }
};

// 10-bit printing densities turned into light through the printing-density
// table (ours) against MagickCore's log curve: the default table (or any,
// at codes where every table is black or white); a table of reference
// quantities or codes of the file's own.
bool OnTheDefaultTable(const FilmFacts& f) {
  return f.densities && ((f.defaultCodes && f.quantitiesInBand) || f.blackOrWhite);
}
bool QuantitiesOfTheirOwn(const FilmFacts& f) {
  return f.densities && f.defaultCodes && !f.quantitiesInBand && !f.blackOrWhite;
}
bool CodesOfTheirOwn(const FilmFacts& f) {
  return f.densities && !f.defaultCodes && !f.blackOrWhite;
}

const FormRow<FilmFacts> kCineonForms[] = {
    {"10-bit codes on the default table", OnTheDefaultTable},
    {"10-bit codes, reference quantities of their own", QuantitiesOfTheirOwn},
    {"10-bit codes, reference codes of their own", CodesOfTheirOwn},
    {"a little-endian header", [](const FilmFacts& f) { return f.little; }},
    {"grey rows of one pixel in the last word",
     [](const FilmFacts& f) { return Byte(f.b, 193) == 1 && f.U32(200) % 3 == 1; }},
};

const FormRow<FilmFacts> kDpxForms[] = {
    {"10-bit codes on the default table", OnTheDefaultTable},
    {"10-bit codes, reference quantities of their own", QuantitiesOfTheirOwn},
    {"10-bit codes, reference codes of their own", CodesOfTheirOwn},
    {"luminance in a little-endian file", [](const FilmFacts& f) { return f.little && Byte(f.b, 800) == 6; }},
    {"luminance rows of one pixel in the last word",
     [](const FilmFacts& f) { return Byte(f.b, 800) == 6 && f.U32(772) % 3 == 1; }},
    {"an RGBA element", [](const FilmFacts& f) { return Byte(f.b, 800) == 51; }},
    {"user data past the image data", [](const FilmFacts& f) { return form_facts::DpxUserDataPastTheImageData(f.b); }},
};

// --- Photo CD --------------------------------------------------------------------

// Every pack goes through the colour conversion.
const FormRow<FileBytes> kPcdForms[] = {
    {"an image pack", [](const FileBytes&) { return true; }},
};

}  // namespace

std::vector<std::string> PnmFormNames() { return FormNamesOf(kPnmForms); }
std::vector<std::string> PnmForms(const std::string& bytes) { return FormsFallenIn(kPnmForms, PnmFacts(bytes)); }
std::vector<std::string> PcxFormNames() { return FormNamesOf(kPcxForms); }
std::vector<std::string> PcxForms(const std::string& bytes) { return FormsFallenIn(kPcxForms, FileBytes{bytes}); }
std::vector<std::string> SgiFormNames() { return FormNamesOf(kSgiForms); }
std::vector<std::string> SgiForms(const std::string& bytes) { return FormsFallenIn(kSgiForms, SgiFacts(bytes)); }
std::vector<std::string> RleFormNames() { return FormNamesOf(kRleForms); }
std::vector<std::string> RleForms(const std::string& bytes) { return FormsFallenIn(kRleForms, FileBytes{bytes}); }
std::vector<std::string> CineonFormNames() { return FormNamesOf(kCineonForms); }
std::vector<std::string> CineonForms(const std::string& bytes) {
  return FormsFallenIn(kCineonForms, FilmFacts(bytes, true));
}
std::vector<std::string> DpxFormNames() { return FormNamesOf(kDpxForms); }
std::vector<std::string> DpxForms(const std::string& bytes) { return FormsFallenIn(kDpxForms, FilmFacts(bytes, false)); }
std::vector<std::string> PcdFormNames() { return FormNamesOf(kPcdForms); }
std::vector<std::string> PcdForms(const std::string& bytes) { return FormsFallenIn(kPcdForms, FileBytes{bytes}); }
