#include "tests/codecs/reference/walks/JpegFieldWalk.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/common/support/LibjpegWriting.h"

// Last: the library defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

// A checker of 2 x 2 squares of red and blue: every chroma sample of a
// component of half the width (and height) lies beside one of the other
// colour, so that a reader that takes a neighbour into a pixel shows it.
bool Red(int32_t x, int32_t y) { return (x / 2 + y / 2) % 2 == 0; }

struct Subsampling {
  const char* name;
  int32_t horizontal;  // the luma's factors; each chroma component's are 1
  int32_t vertical;
};

const Subsampling kSubsamplings[] = {{"4:4:4", 1, 1}, {"4:2:2", 2, 1}, {"4:2:0", 2, 2},
                                     {"4:4:0", 1, 2}, {"4:1:1", 4, 1}, {"4:1:0", 4, 2}};

std::string Written(int32_t width, int32_t height, const Subsampling& sampling, bool progressive) {
  return LibjpegWritten(
      width, height, 3, JCS_RGB,
      [&sampling, progressive](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 95, TRUE);
        cinfo.comp_info[0].h_samp_factor = sampling.horizontal;
        cinfo.comp_info[0].v_samp_factor = sampling.vertical;
        for (int c = 1; c < 3; ++c) {
          cinfo.comp_info[c].h_samp_factor = 1;
          cinfo.comp_info[c].v_samp_factor = 1;
        }
        if (progressive) jpeg_simple_progression(&cinfo);
      },
      [](int32_t x, int32_t y, int32_t c) {
        const bool red = Red(x, y);
        return static_cast<uint8_t>(c == 0 ? (red ? 255 : 0) : c == 2 ? (red ? 0 : 255) : 0);
      });
}

// The picture the file holds: its samples as libjpeg's accurate transform
// gives them, upsampled between the samples' centres where a row holds
// three or more and repeated where it holds fewer (docs/pictures.md).
DecodedPicture Decoded(const std::string& file) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  DecodedPicture picture;
  picture.outcome = ReadOutcome::kWhole;
  picture.width = static_cast<int32_t>(cinfo.output_width);
  picture.height = static_cast<int32_t>(cinfo.output_height);
  std::vector<JSAMPLE> row(static_cast<size_t>(picture.width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int32_t x = 0; x < picture.width; ++x) {
      for (int32_t s = 0; s < 3; ++s) picture.rgba.push_back(static_cast<uint16_t>(row[3 * x + s] * 257));
      picture.rgba.push_back(65535);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return picture;
}

// A segment: its marker and its data after the length.
std::string Segment(uint8_t marker, const std::string& data) {
  const size_t length = data.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 255)} +
         data;
}

// A Huffman table's symbols, each with its code's length, shortest first:
// the codes the format gives them in that order.
using TableOfSymbols = std::vector<std::pair<uint8_t, int>>;

// One scan of a progressive file: the components it codes (ids 1 to 3),
// its band and bits, the table it is coded with (of a DC scan, the DC
// table), and its codes as they stand: a symbol of the table's, or `count`
// bits of `value` (`symbol` -1).
struct WalkScan {
  std::string components;
  int first, last, high, low;
  TableOfSymbols table;
  struct Code {
    int symbol;
    uint32_t value;
    int count;
  };
  std::vector<Code> codes;
};

// A progressive picture of 8 x 32 pixels in YCbCr, four blocks a component
// one under another, every coefficient's quantiser 64 (so that one of 1
// moves its block's samples by steps a comparison sees), of `scans`, each
// with its own table.
std::string ProgressiveOfFourBlocks(const std::vector<WalkScan>& scans) {
  std::string file = "\xFF\xD8";
  file += Segment(0xDB, std::string(1, '\0') + std::string(64, '\x40'));
  file += Segment(0xC2, std::string{8, 0, 32, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
  for (const WalkScan& scan : scans) {
    const bool ac = scan.first > 0;
    std::string counts(16, '\0');
    std::string symbols;
    std::map<int, std::pair<uint32_t, int>> codes;  // each symbol's code and length
    uint32_t code = 0;
    int length = 1;
    for (const auto& [symbol, bits] : scan.table) {
      code <<= bits - length;
      length = bits;
      codes[symbol] = {code++, bits};
      ++counts[static_cast<size_t>(bits - 1)];
      symbols += static_cast<char>(symbol);
    }
    file += Segment(0xC4, std::string(1, static_cast<char>(ac ? 0x10 : 0x00)) + counts + symbols);
    std::string header(1, static_cast<char>(scan.components.size()));
    for (const char id : scan.components) header += std::string{id, 0};
    header += std::string{static_cast<char>(scan.first), static_cast<char>(scan.last),
                          static_cast<char>(scan.high << 4 | scan.low)};
    file += Segment(0xDA, header);
    // The codes, high bit first, a byte 0xFF stuffed with 0, the last
    // byte filled with ones.
    std::string data;
    uint32_t held = 0;
    int bits = 0;
    const auto put = [&](uint32_t value, int count) {
      for (int i = count - 1; i >= 0; --i) {
        held = held << 1 | (value >> i & 1);
        if (++bits < 8) continue;
        data += static_cast<char>(held);
        if (held == 0xFF) data += '\0';
        held = 0;
        bits = 0;
      }
    };
    for (const WalkScan::Code& c : scan.codes) {
      if (c.symbol >= 0) {
        put(codes.at(c.symbol).first, codes.at(c.symbol).second);
      } else {
        put(c.value, c.count);
      }
    }
    while (bits != 0) put(1, 1);
    file += data;
  }
  return file + "\xFF\xD9";
}

}  // namespace

std::vector<FieldWalkCase> JpegRefinementFieldWalkCases() {
  const auto symbol = [](int s) { return WalkScan::Code{s, 0, 0}; };
  const auto bits = [](uint32_t value, int count) { return WalkScan::Code{-1, value, count}; };
  // The DC of each block: luma 0, blue difference 3 and red difference -3
  // (a blue grey); each chroma component's AC coefficients in one first
  // pass, all 0. The luma's first band's first pass at bit 1, the third
  // block's coefficient 1 of 2 (its code 0x01, its bit 1); that band's
  // refinement, the third block's code a run of 5 zeros and a coefficient
  // of 1 (0x51, its sign 1), its coefficient 1's correction bit 0: the band
  // of coefficients 1 to 5 holds 4 zeros, and libjpeg puts the coefficient
  // at 6, past it (stb_image drops it); every other block's code the end
  // of its band. Then the second band's first pass, four ends of band.
  const WalkScan::Code end = symbol(0x00);
  const TableOfSymbols firstPass = {{0x00, 1}, {0x01, 2}, {0x11, 3}};
  std::vector<WalkScan::Code> dc;
  for (int n = 0; n < 4; ++n) dc.insert(dc.end(), {end, symbol(0x02), bits(3, 2), symbol(0x02), bits(0, 2)});
  const std::vector<WalkScan::Code> ends = {end, end, end, end};
  const std::vector<WalkScan> head = {
      {"\1\2\3", 0, 0, 0, 0, {{0x00, 1}, {0x02, 2}}, dc},
      {"\2", 1, 63, 0, 0, firstPass, ends},
      {"\3", 1, 63, 0, 0, firstPass, ends},
      {"\1", 1, 5, 0, 1, firstPass, {end, end, symbol(0x01), bits(1, 1), end, end}},
      {"\1", 1, 5, 1, 0, {{0x00, 1}, {0x01, 2}, {0x51, 3}}, {end, end, symbol(0x51), bits(1, 1), bits(0, 1), end}},
      {"\1", 6, 63, 0, 1, firstPass, ends},
  };
  struct Row {
    const char* name;
    // The second band's refinement, where there is one.
    std::vector<WalkScan> last;
  };
  // The second band's refinement, as libjpeg reads it: the first blocks'
  // ends of band, the third's and the correction bit of its coefficient 6,
  // then the fourth block's codes; stb_image, without that coefficient,
  // reads the fourth block's code from the correction bit on: "10", of the
  // table's symbol 0x02 (a new coefficient of 2 bits, which a refinement
  // may not code) or 0x01 (one of 1 bit: its sign and an end of band follow
  // in the bits libjpeg leaves), or "11" of none.
  const auto refined = [&](const TableOfSymbols& table, std::vector<WalkScan::Code> fourth) {
    std::vector<WalkScan::Code> codes = {end, end, end, bits(1, 1)};
    codes.insert(codes.end(), fourth.begin(), fourth.end());
    return std::vector<WalkScan>{{"\1", 6, 63, 1, 0, table, codes}};
  };
  const Row rows[] = {
      {"a refinement's run past its band, its place not refined after", {}},
      {"a refinement's run past its band, then a refinement stb_image reads out of step to a symbol of 2 bits",
       refined({{0x00, 1}, {0x02, 2}, {0x01, 3}}, {end})},
      {"a refinement's run past its band, then a refinement stb_image reads out of step to a symbol of 1 bit",
       refined(firstPass, {end, bits(1, 1), end})},
      {"a refinement's run past its band, then a refinement stb_image reads out of step to a code of no symbol",
       refined({{0x00, 1}, {0x01, 2}}, {symbol(0x01), bits(1, 1), end})},
  };
  std::vector<FieldWalkCase> cases;
  for (const Row& row : rows) {
    std::vector<WalkScan> scans = head;
    scans.insert(scans.end(), row.last.begin(), row.last.end());
    const std::string file = ProgressiveOfFourBlocks(scans);
    cases.push_back(FieldWalkCase{std::string("progressive 4:4:4, ") + row.name, file, ReadOutcome::kWhole, "",
                                  Decoded(file)});
  }
  return cases;
}

std::vector<FieldWalkCase> JpegFieldWalkCases() {
  std::vector<FieldWalkCase> cases;
  for (const bool progressive : {false, true}) {
    for (const Subsampling& sampling : kSubsamplings) {
      for (int32_t width = 1; width <= 8; ++width) {
        for (const int32_t height : {1, 2, 3, 9, 64}) {
          const std::string file = Written(width, height, sampling, progressive);
          cases.push_back(FieldWalkCase{std::string(progressive ? "progressive " : "baseline ") + sampling.name +
                                            ", " + std::to_string(width) + " x " + std::to_string(height),
                                        file, ReadOutcome::kWhole, "", Decoded(file)});
        }
      }
    }
  }
  return cases;
}

std::vector<FieldWalkCase> JpegSmoothedFieldWalkCases() {
  // A picture of 128 x 32 pixels: its left 96 columns of one orange, whose
  // blocks smoothing leaves as they are (those more than two blocks from
  // the rest: the estimate takes the DC of the blocks up to two away), and
  // on the right blocks of two colours beside each other, whose estimated
  // coefficients move them.
  const auto sample = [](int32_t x, int32_t y, int32_t c) {
    if (x < 96) return static_cast<uint8_t>(c == 0 ? 200 : c == 1 ? 120 : 40);
    const bool light = ((x / 8) + (y / 8)) % 2 == 0;
    return static_cast<uint8_t>(light ? (c == 2 ? 40 : 220) : (c == 0 ? 30 : 90));
  };
  struct Script {
    const char* name;
    std::vector<jpeg_scan_info> scans;
  };
  const Script scripts[] = {
      {"a DC scan alone", {{3, {0, 1, 2, 0}, 0, 0, 0, 0}}},
      {"the DC's first pass alone", {{3, {0, 1, 2, 0}, 0, 0, 0, 1}}},
      {"a DC scan and the luma's first five AC coefficients",
       {{3, {0, 1, 2, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 5, 0, 0}}},
  };
  std::vector<FieldWalkCase> cases;
  for (const Script& script : scripts) {
    for (const bool subsampled : {false, true}) {
      const std::string file = LibjpegWritten(
          128, 32, 3, JCS_RGB,
          [&script, subsampled](jpeg_compress_struct& cinfo) {
            jpeg_set_quality(&cinfo, 90, TRUE);
            cinfo.comp_info[0].h_samp_factor = subsampled ? 2 : 1;
            cinfo.comp_info[0].v_samp_factor = subsampled ? 2 : 1;
            for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
            cinfo.scan_info = script.scans.data();
            cinfo.num_scans = static_cast<int>(script.scans.size());
          },
          sample);
      cases.push_back(FieldWalkCase{std::string("progressive ") + (subsampled ? "4:2:0" : "4:4:4") + ", " + script.name,
                                    file, ReadOutcome::kWhole, "", Decoded(file)});
    }
  }
  return cases;
}
