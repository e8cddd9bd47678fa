// JpegBlocksNoSamplesGive, JpegBlocksSmoothed and
// JpegRefinementRunsPastTheBand: a JPEG's
// blocks read through libjpeg's own coefficient reading, the library ours
// decodes with.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/reference/support/FormFacts.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

// (After the project's headers: the library's TRUE and FALSE are macros.)
#include <jpeglib.h>

namespace form_facts {

namespace {

// The most a coefficient of a block of 8-bit samples can be, dequantised:
// a quarter of 64 samples of at most 128 either side of the centre.
constexpr int64_t kMostCoefficientOfSamples = 2048;

struct FactsErrors {
  jpeg_error_mgr manager;
  std::jmp_buf resume;
};

void LeaveOnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<FactsErrors*>(cinfo->err)->resume, 1); }
void SayNothing(j_common_ptr, int) {}

// The coefficients of the file `b`, read into `cinfo`: none where its
// header is refused or its picture is past what the references read (an
// arithmetic-coded file of 206 bytes claims 13000 x 13000 pixels). Called
// from a frame that has set the errors' way back (setjmp).
jvirt_barray_ptr* ReadCoefficients(const std::string& b, jpeg_decompress_struct& cinfo) {
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return nullptr;
  if (int64_t{cinfo.image_width} * cinfo.image_height > kReferenceMostPixels) return nullptr;
  return jpeg_read_coefficients(&cinfo);
}

// The frame that calls the library, of plain data only: an error jumps
// back into it.
bool ReadBlocks(const std::string& b, jpeg_decompress_struct& cinfo, FactsErrors& errors,
                std::vector<JpegPixels>& found) {
  if (setjmp(errors.resume) != 0) return false;
  jvirt_barray_ptr* coefficients = ReadCoefficients(b, cinfo);
  if (coefficients == nullptr) return false;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    const JQUANT_TBL* table = component.quant_table;
    if (table == nullptr || component.h_samp_factor < 1 || component.v_samp_factor < 1) continue;
    // A block's pixels: its samples widened by the component's sampling.
    const int64_t across = 8 * (cinfo.max_h_samp_factor / component.h_samp_factor);
    const int64_t down = 8 * (cinfo.max_v_samp_factor / component.v_samp_factor);
    for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
      JBLOCKARRAY blocks = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), coefficients[c],
                                                             row, 1, FALSE);
      for (JDIMENSION column = 0; column < component.width_in_blocks; ++column) {
        const JCOEF* block = blocks[0][column];
        bool past = false;
        for (int k = 0; k < DCTSIZE2 && !past; ++k) {
          const int64_t value = std::llabs(int64_t{block[k]} * table->quantval[k]);
          past = value > kMostCoefficientOfSamples + table->quantval[k] / 2;
        }
        if (!past) continue;
        // With the block beside it each way: upsampling and smoothing
        // take from neighbouring samples.
        found.push_back(JpegPixels{(int64_t{column} - 1) * across, (int64_t{row} - 1) * down,
                                   (int64_t{column} + 2) * across, (int64_t{row} + 2) * down});
      }
    }
  }
  return true;
}

// The coefficients libjpeg's block smoothing estimates, in zig-zag order:
// the first nine AC coefficients (libjpeg-turbo's SAVED_COEFS less the DC).
constexpr int kSmoothedCoefficients = 9;
// Their places in a block, the DC's first (Q00, Q01, Q10, Q20, Q11, Q02,
// Q03, Q12, Q21, Q30).
constexpr int kSmoothedPlaces[kSmoothedCoefficients + 1] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24};

// The blocks libjpeg's block smoothing, which ours decodes with, may
// change, as the library judges it (smoothing_ok) over its own reading of
// the scans: a progressive frame whose every component has a quantiser of
// none of those coefficients 0 and some of its DC sent, and a component
// of one of those AC coefficients short (never sent, or short of its last
// refinement, coef_bits). Of such a component, a block whose short
// coefficient is 0 takes one estimated from the DC of the blocks up to two
// away, where one of them differs from its own.
bool ReadSmoothedBlocks(const std::string& b, jpeg_decompress_struct& cinfo, FactsErrors& errors,
                        std::vector<JpegPixels>& found) {
  if (setjmp(errors.resume) != 0) return false;
  jvirt_barray_ptr* coefficients = ReadCoefficients(b, cinfo);
  if (coefficients == nullptr || !cinfo.progressive_mode || cinfo.coef_bits == nullptr) return false;
  bool useful = false;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const JQUANT_TBL* table = cinfo.comp_info[c].quant_table;
    if (table == nullptr || cinfo.coef_bits[c][0] < 0) return false;
    for (const int place : kSmoothedPlaces) {
      if (table->quantval[place] == 0) return false;
    }
    for (int k = 1; k <= kSmoothedCoefficients; ++k) useful = useful || cinfo.coef_bits[c][k] != 0;
  }
  if (!useful) return false;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    if (component.h_samp_factor < 1 || component.v_samp_factor < 1) continue;
    const int64_t across = 8 * (cinfo.max_h_samp_factor / component.h_samp_factor);
    const int64_t down = 8 * (cinfo.max_v_samp_factor / component.v_samp_factor);
    const int64_t columns = component.width_in_blocks;
    const int64_t rows = component.height_in_blocks;
    std::vector<JCOEF> dc(static_cast<size_t>(columns * rows));
    std::vector<bool> shortAndZero(dc.size());
    for (int64_t row = 0; row < rows; ++row) {
      JBLOCKARRAY blocks = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), coefficients[c],
                                                             static_cast<JDIMENSION>(row), 1, FALSE);
      for (int64_t column = 0; column < columns; ++column) {
        const JCOEF* block = blocks[0][column];
        const size_t at = static_cast<size_t>(row * columns + column);
        dc[at] = block[0];
        for (int k = 1; k <= kSmoothedCoefficients; ++k) {
          shortAndZero[at] = shortAndZero[at] || (cinfo.coef_bits[c][k] != 0 && block[kSmoothedPlaces[k]] == 0);
        }
      }
    }
    for (int64_t row = 0; row < rows; ++row) {
      for (int64_t column = 0; column < columns; ++column) {
        const size_t at = static_cast<size_t>(row * columns + column);
        bool differs = false;
        for (int64_t y = std::max<int64_t>(row - 2, 0); y <= std::min(row + 2, rows - 1); ++y) {
          for (int64_t x = std::max<int64_t>(column - 2, 0); x <= std::min(column + 2, columns - 1); ++x) {
            differs = differs || dc[static_cast<size_t>(y * columns + x)] != dc[at];
          }
        }
        if (!shortAndZero[at] || !differs) continue;
        // With the block beside it each way, which upsampling takes from.
        found.push_back(JpegPixels{(column - 1) * across, (row - 1) * down, (column + 2) * across, (row + 2) * down});
      }
    }
  }
  return true;
}

// Hands `read` a decompressor whose errors jump back to where it set them
// and whose messages go nowhere, and destroys it after.
template <typename Read>
bool WithDecompressor(Read read) {
  jpeg_decompress_struct cinfo;
  FactsErrors errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = LeaveOnError;
  errors.manager.emit_message = SayNothing;
  cinfo.mem = nullptr;
  const bool done = read(cinfo, errors);
  if (cinfo.mem != nullptr) jpeg_destroy_decompress(&cinfo);
  return done;
}

// The blocks `find` gives of a JPEG, kept for the last file asked of (in
// `lastFile` and `found`): the forms and the pixels a row leaves out ask of
// one file in turn, which is read once.
template <typename Find>
const std::vector<JpegPixels>& FoundOnce(const std::string& b, std::string& lastFile, std::vector<JpegPixels>& found,
                                         Find find) {
  if (b == lastFile && !lastFile.empty()) return found;
  lastFile = b;
  found.clear();
  if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) find(found);
  return found;
}

}  // namespace

std::vector<JpegPixels> JpegBlocksNoSamplesGive(const std::string& b) {
  static std::string lastFile;
  static std::vector<JpegPixels> found;
  return FoundOnce(b, lastFile, found, [&b](std::vector<JpegPixels>& blocks) {
    WithDecompressor(
        [&](jpeg_decompress_struct& cinfo, FactsErrors& errors) { return ReadBlocks(b, cinfo, errors, blocks); });
  });
}

std::vector<JpegPixels> JpegBlocksSmoothed(const std::string& b) {
  static std::string lastFile;
  static std::vector<JpegPixels> found;
  return FoundOnce(b, lastFile, found, [&b](std::vector<JpegPixels>& blocks) {
    WithDecompressor(
        [&](jpeg_decompress_struct& cinfo, FactsErrors& errors) { return ReadSmoothedBlocks(b, cinfo, errors, blocks); });
  });
}

namespace {

// Zig-zag order: the place in a block of each coefficient a scan's band
// counts.
constexpr int kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A Huffman table of a DHT segment: each code's symbol, by its length and
// value.
using HuffmanCodes = std::map<std::pair<int, uint32_t>, uint32_t>;

HuffmanCodes HuffmanCodesAt(const std::string& b, size_t counts) {
  HuffmanCodes codes;
  uint32_t code = 0;
  size_t symbol = counts + 16;
  for (int length = 1; length <= 16; ++length) {
    for (uint32_t n = 0; n < Byte(b, counts + static_cast<size_t>(length) - 1); ++n) {
      codes[{length, code++}] = Byte(b, symbol++);
    }
    code <<= 1;
  }
  return codes;
}

// One scan's entropy-coded data, unstuffed, in its restart intervals.
class ScanBits {
 public:
  ScanBits(const std::string& b, size_t at) {
    intervals.emplace_back();
    for (; at + 1 < b.size(); ++at) {
      const uint32_t byte = Byte(b, at);
      if (byte != 0xFF) {
        intervals.back().push_back(static_cast<uint8_t>(byte));
        continue;
      }
      const uint32_t next = Byte(b, at + 1);
      if (next == 0) {
        intervals.back().push_back(0xFF);
      } else if (next >= 0xD0 && next <= 0xD7) {
        intervals.emplace_back();
      } else {
        return;
      }
      ++at;
    }
  }
  // Starts the interval `n`; false past the last.
  bool Start(size_t n) {
    if (n >= intervals.size()) return false;
    m_Interval = n;
    m_Bit = 0;
    return true;
  }
  // The next `count` bits, high first; -1 where the interval has no more
  // (stb_image's reading, `zerosPast`: zeros, as it reads past a scan's
  // data).
  int64_t Take(int count) {
    const std::vector<uint8_t>& bytes = intervals[m_Interval];
    int64_t value = 0;
    for (int i = 0; i < count; ++i, ++m_Bit) {
      if (m_Bit / 8 >= bytes.size()) {
        if (!zerosPast) return -1;
        value <<= 1;
        continue;
      }
      value = value << 1 | (bytes[m_Bit / 8] >> (7 - m_Bit % 8) & 1);
    }
    return value;
  }
  int64_t Decode(const HuffmanCodes& codes) {
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
      const int64_t bit = Take(1);
      if (bit < 0) return -1;
      code = code << 1 | static_cast<uint32_t>(bit);
      const auto found = codes.find({length, code});
      if (found != codes.end()) return found->second;
    }
    return -1;
  }
  std::vector<std::vector<uint8_t>> intervals;
  bool zerosPast = false;

 private:
  size_t m_Interval = 0;
  size_t m_Bit = 0;
};

// The coefficients libjpeg has read from `b` up to the scan whose marker
// stands at `scan`: a block a component, in rows of blocks; empty where it
// reads none.
struct CoefficientsBefore {
  int hMax = 1;
  int vMax = 1;
  struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    int across = 0;  // blocks a row
    int down = 0;
    std::vector<std::vector<int32_t>> blocks;  // 64 each, natural order
  };
  std::vector<Component> components;
};

bool ReadCoefficientsBefore(const std::string& head, jpeg_decompress_struct& cinfo, FactsErrors& errors,
                            CoefficientsBefore& read) {
  if (setjmp(errors.resume) != 0) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(head.data()), static_cast<unsigned long>(head.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !cinfo.progressive_mode || cinfo.arith_code) return false;
  if (int64_t{cinfo.image_width} * cinfo.image_height > kReferenceMostPixels) return false;
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&cinfo);
  if (coefficients == nullptr) return false;
  read.hMax = cinfo.max_h_samp_factor;
  read.vMax = cinfo.max_v_samp_factor;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& info = cinfo.comp_info[c];
    CoefficientsBefore::Component component;
    component.id = info.component_id;
    component.h = info.h_samp_factor;
    component.v = info.v_samp_factor;
    component.across = static_cast<int>(info.width_in_blocks);
    component.down = static_cast<int>(info.height_in_blocks);
    for (JDIMENSION row = 0; row < info.height_in_blocks; ++row) {
      JBLOCKARRAY blocks =
          (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), coefficients[c], row, 1, FALSE);
      for (JDIMENSION column = 0; column < info.width_in_blocks; ++column) {
        component.blocks.emplace_back(blocks[0][column], blocks[0][column] + DCTSIZE2);
      }
    }
    read.components.push_back(std::move(component));
  }
  return true;
}

// The blocks of one AC refinement scan (`band` its first and last
// coefficient, `low` its bit) whose codes make a coefficient non-zero after
// a run of zero-history coefficients that passes the band's end, decoded
// as libjpeg decodes them over the coefficients read before the scan, each
// with the coefficient libjpeg puts past the band (the decoding leaves the
// block without it).
std::vector<std::pair<int, int32_t>> RunsPastTheBand(ScanBits& bits, const HuffmanCodes& codes,
                                                     CoefficientsBefore::Component& component, int first, int last,
                                                     int low, uint32_t restartInterval) {
  std::vector<std::pair<int, int32_t>> found;
  const int32_t plus = 1 << low;
  const int32_t minus = -plus;
  const int blocks = static_cast<int>(component.blocks.size());
  int64_t endOfBands = 0;
  size_t interval = 0;
  bool more = bits.Start(0);
  for (int n = 0; n < blocks && more; ++n) {
    if (restartInterval != 0 && n > 0 && n % static_cast<int>(restartInterval) == 0) {
      more = bits.Start(++interval);
      endOfBands = 0;
      if (!more) break;
    }
    std::vector<int32_t>& block = component.blocks[static_cast<size_t>(n)];
    const auto refine = [&](int32_t& coefficient) {
      const int64_t bit = bits.Take(1);
      if (bit < 0) return false;
      if (bit != 0 && (coefficient & plus) == 0) coefficient += coefficient >= 0 ? plus : minus;
      return true;
    };
    int k = first;
    if (endOfBands == 0) {
      for (; k <= last && more; ++k) {
        const int64_t symbol = bits.Decode(codes);
        if (symbol < 0) {
          more = false;
          break;
        }
        int run = static_cast<int>(symbol >> 4);
        int32_t value = 0;
        if ((symbol & 15) != 0) {
          const int64_t sign = bits.Take(1);
          if (sign < 0) {
            more = false;
            break;
          }
          value = sign != 0 ? plus : minus;
        } else if (run != 15) {
          endOfBands = int64_t{1} << run;
          const int64_t extra = run > 0 ? bits.Take(run) : 0;
          if (extra < 0) more = false;
          endOfBands += extra;
          break;
        }
        for (; k <= last && more; ++k) {
          int32_t& coefficient = block[static_cast<size_t>(kNaturalOrder[k])];
          if (coefficient != 0) {
            more = refine(coefficient);
          } else if (--run < 0) {
            break;
          }
        }
        if (value == 0 || !more) continue;
        if (k > last) {
          found.emplace_back(n, value);
        } else {
          block[static_cast<size_t>(kNaturalOrder[k])] = value;
        }
      }
    }
    if (endOfBands > 0 && more) {
      for (; k <= last && more; ++k) {
        int32_t& coefficient = block[static_cast<size_t>(kNaturalOrder[k])];
        if (coefficient != 0) more = refine(coefficient);
      }
      --endOfBands;
    }
  }
  return found;
}

// stb_image's reading of one AC refinement scan over its own coefficients
// (`blocks`, 64 each in natural order), as it decodes it: as libjpeg's but
// that a coefficient a run of zeros past the band's end would make
// non-zero is dropped, a code of no symbol of the table or of a new
// coefficient of more than 1 bit ends the read ("bad huffman code"), bits
// past the data are zeros, and a restart marker missing at its place ends
// the scan. Whether it ended the read so.
bool StbRefinementRefused(ScanBits& bits, const HuffmanCodes& codes, std::vector<std::vector<int32_t>>& blocks,
                          int first, int last, int low, uint32_t restartInterval) {
  const int32_t plus = 1 << low;
  const int32_t minus = -plus;
  int64_t endOfBands = 0;
  size_t interval = 0;
  bits.zerosPast = true;
  bits.Start(0);
  const auto refine = [&](int32_t& coefficient) {
    if (bits.Take(1) != 0 && (coefficient & plus) == 0) coefficient += coefficient > 0 ? plus : minus;
  };
  for (size_t n = 0; n < blocks.size(); ++n) {
    if (restartInterval != 0 && n > 0 && n % restartInterval == 0) {
      if (!bits.Start(++interval)) return false;
      endOfBands = 0;
    }
    std::vector<int32_t>& block = blocks[n];
    if (endOfBands > 0) {
      --endOfBands;
      for (int k = first; k <= last; ++k) {
        int32_t& coefficient = block[static_cast<size_t>(kNaturalOrder[k])];
        if (coefficient != 0) refine(coefficient);
      }
      continue;
    }
    for (int k = first; k <= last;) {
      const int64_t symbol = bits.Decode(codes);
      if (symbol < 0 || (symbol & 15) > 1) return true;
      int run = static_cast<int>(symbol >> 4);
      int32_t value = 0;
      if ((symbol & 15) != 0) {
        value = bits.Take(1) != 0 ? plus : minus;
      } else if (run != 15) {
        endOfBands = (int64_t{1} << run) - 1 + (run > 0 ? bits.Take(run) : 0);
        run = 64;
      }
      while (k <= last) {
        int32_t& coefficient = block[static_cast<size_t>(kNaturalOrder[k++])];
        if (coefficient != 0) {
          refine(coefficient);
        } else if (run == 0) {
          coefficient = value;
          break;
        } else {
          --run;
        }
      }
    }
  }
  return false;
}

// A component's coefficients where stb_image's reading lies apart from
// libjpeg's, by block and zig-zag place: its own value, and libjpeg's as it
// stood then (a first pass that writes the place since writes it for both,
// and they agree again).
struct ApartFromLibjpeg {
  int32_t stb;
  int32_t libjpeg;
};
using CoefficientsApart = std::map<std::pair<int, int>, ApartFromLibjpeg>;

// The blocks of the refinement scans' runs past their bands
// (JpegRefinementRunsPastTheBand), and whether stb_image refuses a
// refinement scan it reads out of step after one
// (JpegRefinementReadOutOfStepRefusedByStb).
struct RefinementFacts {
  std::vector<JpegPixels> found;
  bool stbRefusesOutOfStep = false;
};

void FindRefinementRunsPastTheBand(const std::string& b, RefinementFacts& facts) {
  std::vector<JpegPixels>& found = facts.found;
  // Where stb_image's coefficients lie apart from libjpeg's, by component
  // id; and whether it has ended its read.
  std::map<int, CoefficientsApart> apart;
  bool stbEnded = false;
  // The segments in order: the AC tables as they stand at each scan, the
  // restart interval, and each AC refinement scan.
  HuffmanCodes tables[4];
  uint32_t restartInterval = 0;
  // The coefficients so placed: each one's component, block and place in
  // zig-zag order (libjpeg's table of places goes on past 63 with 63).
  struct Placed {
    int component;
    int block;
    int place;
  };
  std::vector<Placed> placed;
  // Each scan looked at reads the file up to it once more: a fuzzed file of
  // thousands of scans is looked at in its first ones (a writer's
  // progressive file has ten or so).
  constexpr int kMostScansLookedAt = 64;
  int looked = 0;
  for (size_t at = 2; at + 4 <= b.size();) {
    if (Byte(b, at) != 0xFF) return;
    const uint32_t marker = Byte(b, at + 1);
    if (marker == 0xD9) break;
    if (marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    const size_t length = static_cast<size_t>(Byte(b, at + 2)) << 8 | Byte(b, at + 3);
    const size_t data = at + 4;
    if (length < 2 || at + 2 + length > b.size()) return;
    if (marker == 0xC4) {
      for (size_t t = data; t + 17 <= at + 2 + length;) {
        size_t symbols = 0;
        for (size_t i = 0; i < 16; ++i) symbols += Byte(b, t + 1 + i);
        if ((Byte(b, t) >> 4) == 1 && (Byte(b, t) & 15) < 4) tables[Byte(b, t) & 15] = HuffmanCodesAt(b, t + 1);
        t += 17 + symbols;
      }
    }
    if (marker == 0xDD && length >= 4) restartInterval = static_cast<uint32_t>(Byte(b, data)) << 8 | Byte(b, data + 1);
    if (marker != 0xDA) {
      at += 2 + length;
      continue;
    }
    const uint32_t count = Byte(b, data);
    const size_t spectral = data + 1 + 2 * count;
    const int first = static_cast<int>(Byte(b, spectral));
    const int last = static_cast<int>(Byte(b, spectral + 1));
    const int high = static_cast<int>(Byte(b, spectral + 2) >> 4);
    const int low = static_cast<int>(Byte(b, spectral + 2) & 15);
    const size_t entropy = at + 2 + length;
    if (count == 1 && first > 0 && last <= 63 && first <= last && high > 0 && looked++ < kMostScansLookedAt) {
      CoefficientsBefore before;
      const std::string head = b.substr(0, at) + "\xFF\xD9";
      const bool read = WithDecompressor([&](jpeg_decompress_struct& cinfo, FactsErrors& errors) {
        return ReadCoefficientsBefore(head, cinfo, errors, before);
      });
      const uint32_t id = Byte(b, data + 1);
      const uint32_t table = Byte(b, data + 2) & 15;
      for (CoefficientsBefore::Component& component : before.components) {
        if (!read || component.id != static_cast<int>(id) || table >= 4 || component.across <= 0) continue;
        ScanBits bits(b, entropy);
        const int64_t across = 8 * (before.hMax / component.h);
        const int64_t down = 8 * (before.vMax / component.v);
        // A coefficient placed before, in this scan's band: libjpeg reads
        // a correction bit for it where stb_image counts it among the
        // zeros of a run, and the two read the rest of the scan apart, from
        // its block's row on (with the row of blocks above, which
        // upsampling takes from).
        for (const Placed& p : placed) {
          if (p.component != component.id || p.place < first || p.place > last) continue;
          const int64_t row = p.block / component.across;
          found.push_back(JpegPixels{0, (row - 1) * down, INT32_MAX, INT32_MAX});
        }
        // stb_image's coefficients before the scan: libjpeg's, but where
        // they lie apart. Where they do in the scan's band, it reads the
        // scan out of step.
        CoefficientsApart& own = apart[component.id];
        std::vector<std::vector<int32_t>> stb = component.blocks;
        bool outOfStep = false;
        for (auto at = own.begin(); at != own.end();) {
          const auto [n, place] = at->first;
          const int32_t libjpeg = component.blocks[static_cast<size_t>(n)][static_cast<size_t>(kNaturalOrder[place])];
          if (libjpeg != at->second.libjpeg) {
            at = own.erase(at);
            continue;
          }
          stb[static_cast<size_t>(n)][static_cast<size_t>(kNaturalOrder[place])] = at->second.stb;
          outOfStep = outOfStep || (place >= first && place <= last);
          ++at;
        }
        const std::vector<std::pair<int, int32_t>> past =
            RunsPastTheBand(bits, tables[table], component, first, last, low, restartInterval);
        if (outOfStep && !stbEnded) {
          ScanBits stbBits(b, entropy);
          stbEnded = StbRefinementRefused(stbBits, tables[table], stb, first, last, low, restartInterval);
          facts.stbRefusesOutOfStep = facts.stbRefusesOutOfStep || stbEnded;
          // What the two hold after the scan, where they differ.
          for (size_t n = 0; n < stb.size(); ++n) {
            for (int place = first; place <= last; ++place) {
              const size_t natural = static_cast<size_t>(kNaturalOrder[place]);
              const int32_t libjpeg = component.blocks[n][natural];
              if (stb[n][natural] != libjpeg) {
                own[{static_cast<int>(n), place}] = ApartFromLibjpeg{stb[n][natural], libjpeg};
              } else {
                own.erase({static_cast<int>(n), place});
              }
            }
          }
        }
        for (const auto& [n, value] : past) {
          const int64_t column = n % component.across;
          const int64_t row = n / component.across;
          // With the blocks beside it, which upsampling takes from.
          found.push_back(JpegPixels{(column - 1) * across, (row - 1) * down, (column + 2) * across, (row + 2) * down});
          const int place = std::min(last + 1, 63);
          placed.push_back(Placed{component.id, n, place});
          // libjpeg puts the coefficient there; stb_image keeps what its
          // reading of the scan left (where it read the scan in step, the
          // decoding above, which leaves the block without it).
          const size_t natural = static_cast<size_t>(kNaturalOrder[place]);
          const size_t block = static_cast<size_t>(n);
          own[{n, place}] = ApartFromLibjpeg{outOfStep ? stb[block][natural] : component.blocks[block][natural], value};
        }
      }
    }
    // On past the scan's data to the next marker.
    at = entropy;
    while (at + 1 < b.size() && !(Byte(b, at) == 0xFF && Byte(b, at + 1) != 0 &&
                                   !(Byte(b, at + 1) >= 0xD0 && Byte(b, at + 1) <= 0xD7))) {
      ++at;
    }
  }
}

}  // namespace

namespace {

// Counts libjpeg's warnings (damaged, cut or out-of-order data among them).
void CountWarning(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

// Whether libjpeg reads every scan of `b` without a warning, as ours must to
// call the picture whole (the frame that calls the library, of plain data
// only).
bool ReadScansWithoutAWarning(const std::string& b, jpeg_decompress_struct& cinfo, FactsErrors& errors) {
  errors.manager.emit_message = CountWarning;
  if (setjmp(errors.resume) != 0) return false;
  return ReadCoefficients(b, cinfo) != nullptr && cinfo.err->num_warnings == 0;
}

bool ReadWithoutAWarning(const std::string& b) {
  return WithDecompressor([&b](jpeg_decompress_struct& cinfo, FactsErrors& errors) {
    return ReadScansWithoutAWarning(b, cinfo, errors);
  });
}

// The refinement scans' facts of a JPEG, kept for the last file asked of.
// stb_image's refusal counts only of a file libjpeg reads without a
// warning: of one it warns of, ours is not whole.
const RefinementFacts& RefinementFactsOf(const std::string& b) {
  static std::string lastFile;
  static RefinementFacts facts;
  if (b == lastFile && !lastFile.empty()) return facts;
  lastFile = b;
  facts = RefinementFacts();
  if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) FindRefinementRunsPastTheBand(b, facts);
  facts.stbRefusesOutOfStep = facts.stbRefusesOutOfStep && ReadWithoutAWarning(b);
  return facts;
}

}  // namespace

std::vector<JpegPixels> JpegRefinementRunsPastTheBand(const std::string& b) { return RefinementFactsOf(b).found; }

bool JpegRefinementReadOutOfStepRefusedByStb(const std::string& b) { return RefinementFactsOf(b).stbRefusesOutOfStep; }

}  // namespace form_facts
