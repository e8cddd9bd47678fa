#include "tests/codecs/reference/walks/JpegFieldWalk.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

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
