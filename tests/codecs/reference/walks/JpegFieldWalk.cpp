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
