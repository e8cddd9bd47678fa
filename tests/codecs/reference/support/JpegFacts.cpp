// JpegBlocksNoSamplesGive: a JPEG's blocks read through libjpeg's own
// coefficient reading, the library ours decodes with.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The frame that calls the library, of plain data only: an error jumps
// back into it.
bool ReadBlocks(const std::string& b, jpeg_decompress_struct& cinfo, FactsErrors& errors,
                std::vector<JpegPixels>& found) {
  if (setjmp(errors.resume) != 0) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // A picture past what the references read is compared by none (an
  // arithmetic-coded file of 206 bytes claims 13000 x 13000 pixels).
  if (int64_t{cinfo.image_width} * cinfo.image_height > kReferenceMostPixels) return false;
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&cinfo);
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

}  // namespace

std::vector<JpegPixels> JpegBlocksNoSamplesGive(const std::string& b) {
  // The forms and the pixels a row leaves out ask of one file in turn: its
  // blocks are read once.
  static std::string lastFile;
  static std::vector<JpegPixels> found;
  if (b == lastFile && !lastFile.empty()) return found;
  lastFile = b;
  found.clear();
  if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return found;
  jpeg_decompress_struct cinfo;
  FactsErrors errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = LeaveOnError;
  errors.manager.emit_message = SayNothing;
  cinfo.mem = nullptr;
  ReadBlocks(b, cinfo, errors, found);
  if (cinfo.mem != nullptr) jpeg_destroy_decompress(&cinfo);
  return found;
}

}  // namespace form_facts
