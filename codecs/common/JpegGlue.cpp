#include "codecs/common/JpegGlue.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codecs/common/JpegMemory.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/tiled/ZcImageTiled.h"
#include "image/typed/ZcCmykPixels.h"
#include "image/typed/ZcTypedImage.h"

// After the project's headers: the library defines TRUE and FALSE as
// macros, which the platform layer's headers declare as constants; it also
// needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr uint32_t kBlockSize = 4096;

// The library's error manager followed by the place to jump back to (the
// error exit finds it behind the manager), the library's own handling of a
// message, and whether a warning said the data were damaged or missing.
// The library's reason for the error that stopped it, in its own words, is
// kept there too, and so are the Huffman tables the file has defined so far
// (a decoder's: bit n a DC table n, bit 4 + n an AC one), as the library
// tells of each table it reads.
struct JpegErrorRecord {
  jpeg_error_mgr manager;
  std::jmp_buf resume;
  void (*libraryEmit)(j_common_ptr, int);
  bool dataDamaged;
  uint32_t huffmanDefined;
  char reason[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  JpegErrorRecord* record = reinterpret_cast<JpegErrorRecord*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, record->reason);
  std::longjmp(record->resume, 1);
}

// The library prints nothing ("Premature end of JPEG file" had stood on
// standard error beside the program's own words): what became of the read
// or the write is the caller's to say, once.
void JpegQuietOutput(j_common_ptr /*cinfo*/) {}

// The warnings after which the library goes on with a picture it could not
// decode as the file meant it: data corrupt, cut or out of order. Others
// (an unknown JFIF revision or colour transform) leave the pixels whole.
bool WarnsOfDamagedData(int code) {
  switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      return true;
    default:
      return false;
  }
}

// The Huffman table of class `ac` and number `number` a scan may take: one
// the file has defined before it, or where it has defined none (a
// Motion-JPEG frame, whose format leaves out the tables of the standard's
// annex K), the standard's table 0 or 1, which the library then stands in.
bool HuffmanTableGiven(const JpegErrorRecord& record, bool ac, int number) {
  if (number < 0 || number >= NUM_HUFF_TBLS) return false;
  if (record.huffmanDefined == 0) return number < 2;
  return (record.huffmanDefined >> (ac ? NUM_HUFF_TBLS + number : number) & 1) != 0;
}

// Every table the scan just read names must be one the file defines: the
// library stops at a quantisation table or a Huffman table past 1 the file
// lacks, but stands its standard table in for a Huffman table 0 or 1, and
// called a picture whole whose codes it read through tables the file never
// gave (a file that defines DC table 1 and AC tables 0 and 1 and asks for DC
// table 0 came out 66 of 255 off on average). Such a scan stops the read
// here as at any table the library cannot find, in its words, before the
// picture is made where it is the first scan. An arithmetic-coded scan's
// conditioning tables have the values the format gives them where the file
// defines none.
void CheckScanTables(j_decompress_ptr cinfo, const JpegErrorRecord& record) {
  // A progressive scan takes the DC table for the DC band's first pass
  // alone, the AC table for a band of AC coefficients; a sequential scan
  // takes both.
  const bool dc = !cinfo->progressive_mode || (cinfo->Ss == 0 && cinfo->Ah == 0);
  const bool ac = !cinfo->progressive_mode || cinfo->Ss != 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* component = cinfo->cur_comp_info[i];
    // (A table the file defined stays defined: one a component took at an
    // earlier scan is still there.)
    const int quant = component->quant_tbl_no;
    if (quant < 0 || quant >= NUM_QUANT_TBLS || cinfo->quant_tbl_ptrs[quant] == nullptr) {
      ERREXIT1(cinfo, JERR_NO_QUANT_TABLE, quant);
    }
    if (cinfo->arith_code) continue;
    if (dc && !HuffmanTableGiven(record, false, component->dc_tbl_no)) {
      ERREXIT1(cinfo, JERR_NO_HUFF_TABLE, component->dc_tbl_no);
    }
    if (ac && !HuffmanTableGiven(record, true, component->ac_tbl_no)) {
      ERREXIT1(cinfo, JERR_NO_HUFF_TABLE, component->ac_tbl_no);
    }
  }
}

// Level -1 is a warning; the library counts it as before. The library's
// trace of each marker it reads (level 1, given whatever the trace level)
// tells of the Huffman tables the file defines, and of each scan's tables
// once its header is read, before its data are decoded.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  JpegErrorRecord* record = reinterpret_cast<JpegErrorRecord*>(cinfo->err);
  const int code = cinfo->err->msg_code;
  if (level == -1 && WarnsOfDamagedData(code)) record->dataDamaged = true;
  if (cinfo->is_decompressor && code == JTRC_DHT) {
    // The table's class and number byte: bit 4 an AC table.
    const int index = cinfo->err->msg_parm.i[0];
    const bool ac = (index & 0x10) != 0;
    const int number = ac ? index - 0x10 : index;
    if (number >= 0 && number < NUM_HUFF_TBLS) record->huffmanDefined |= 1u << (ac ? NUM_HUFF_TBLS + number : number);
  }
  if (cinfo->is_decompressor && code == JTRC_SOS_PARAMS) {
    CheckScanTables(reinterpret_cast<j_decompress_ptr>(cinfo), *record);
  }
  (*record->libraryEmit)(cinfo, level);
}

void UseErrorRecord(j_common_ptr cinfo, JpegErrorRecord& record) {
  cinfo->err = jpeg_std_error(&record.manager);
  record.manager.error_exit = JpegErrorExit;
  record.manager.output_message = JpegQuietOutput;
  record.libraryEmit = record.manager.emit_message;
  record.manager.emit_message = JpegEmitMessage;
  record.dataDamaged = false;
  record.huffmanDefined = 0;
  record.reason[0] = '\0';
}

// --- The data source and destination over the stream -------------------------

struct JpegStreamSource {
  jpeg_source_mgr manager;  // first: the library sees only this part
  ZcStream* stream;
  bool startOfFile;
  bool ended;  // the buffer holds the end marker inserted past the data's end
  JOCTET buffer[kBlockSize];
};

void InitSource(j_decompress_ptr cinfo) {
  JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(cinfo->src);
  source->startOfFile = true;
  source->ended = false;
}

// As the library's file source: no data at the start is an error (empty
// input); later, the data ends with an inserted end-of-image marker and a
// warning, so a cut file still decodes to its full size.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(cinfo->src);
  uint32_t count = JpegStreamRead(*source->stream, source->buffer, kBlockSize);
  source->ended = count == 0;
  if (count == 0) {
    if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = count;
  source->startOfFile = false;
  return TRUE;
}

// Past the data's end every refill gives the same two bytes of an inserted
// end marker (and a warning after the first, which changes nothing): the
// skip goes on from the refill it ends in, the last of them when the count
// is even, else the one before, at once. A segment length running past the
// end of a short file took a refill and a read for every two bytes of it.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(cinfo->src);
  while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
    count -= static_cast<long>(source->manager.bytes_in_buffer);
    FillInputBuffer(cinfo);
    if (source->ended && count > 2) count = 2 - (count & 1);
  }
  source->manager.next_input_byte += count;
  source->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr /*cinfo*/) {}

void UseStreamSource(jpeg_decompress_struct& cinfo, JpegStreamSource& source, ZcStream& stream) {
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInputBuffer;
  source.manager.skip_input_data = SkipInputData;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  source.manager.bytes_in_buffer = 0;
  source.manager.next_input_byte = nullptr;
  source.stream = &stream;
  cinfo.src = &source.manager;
}

struct JpegStreamDestination {
  jpeg_destination_mgr manager;  // first: the library sees only this part
  ZcStream* stream;
  JOCTET buffer[kBlockSize];
};

void InitDestination(j_compress_ptr cinfo) {
  JpegStreamDestination* destination = reinterpret_cast<JpegStreamDestination*>(cinfo->dest);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = kBlockSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  JpegStreamDestination* destination = reinterpret_cast<JpegStreamDestination*>(cinfo->dest);
  if (JpegStreamWrite(*destination->stream, destination->buffer, kBlockSize) != kBlockSize) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
  InitDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  JpegStreamDestination* destination = reinterpret_cast<JpegStreamDestination*>(cinfo->dest);
  const uint32_t count = kBlockSize - static_cast<uint32_t>(destination->manager.free_in_buffer);
  if (count > 0 && JpegStreamWrite(*destination->stream, destination->buffer, count) != count) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
}

void UseStreamDestination(jpeg_compress_struct& cinfo, JpegStreamDestination& destination, ZcStream& stream) {
  destination.manager.init_destination = InitDestination;
  destination.manager.empty_output_buffer = EmptyOutputBuffer;
  destination.manager.term_destination = TermDestination;
  destination.stream = &stream;
  cinfo.dest = &destination.manager;
}

// --- Decoding ------------------------------------------------------------------

// How decoded rows reach the image: through the row stores, or (for a typed
// or tiled image whose layout the library can deliver) a whole row at a
// time.
enum class RowPath { kGrayStore, kRgbStore, kCmykStore, kGrayRows, kBgrRows, kCmykRows };

// Everything one decode needs, plain C data from the heap: the frame that
// calls the library may be jumped out of.
struct JpegDecodeState {
  jpeg_decompress_struct cinfo;
  JpegErrorRecord errors;
  JpegStreamSource source;
  RowPath path;
  int32_t imageWidth;
  int32_t imageHeight;
  // The components of a header whose colour space the reader refuses (0
  // for none).
  int32_t refusedComponents;
};

// The pixel type and bits of an image made for the library's output colour
// space; false for a space the reader refuses.
bool CreatedImageType(J_COLOR_SPACE space, uint32_t& pixelType, int32_t& bits) {
  switch (space) {
    case JCS_GRAYSCALE:
      pixelType = ZcFourCC("GraB");
      bits = 8;
      return true;
    case JCS_RGB:
      pixelType = ZcFourCC("RG24");
      bits = 24;
      return true;
    case JCS_CMYK:
      pixelType = ZcFourCC("Cmyk");
      bits = 32;
      return true;
    default:
      return false;
  }
}

// The coefficients of the whole picture, which the library keeps beside it
// for a file of several scans (progressive, or components coded in scans of
// their own): a block of 64 two-byte coefficients for every 8 x 8 block of
// each component, its rows and columns rounded up to whole sampling units.
// None for a file of one scan, decoded a row of blocks at a time.
int64_t WholePictureCoefficientBytes(jpeg_decompress_struct& cinfo) {
  if (!jpeg_has_multiple_scans(&cinfo)) return 0;
  const auto roundedUp = [](int64_t count, int64_t unit) {
    return unit < 1 ? count : (count + unit - 1) / unit * unit;
  };
  int64_t total = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    const int64_t blocks = ZcSizeProduct(roundedUp(component.width_in_blocks, component.h_samp_factor),
                                         roundedUp(component.height_in_blocks, component.v_samp_factor));
    total = ZcSizeSum(total, ZcSizeProduct(blocks, DCTSIZE2, sizeof(JCOEF)));
  }
  return total;
}

// Makes the image of `pixelType` and `bits` when the block holds none, and
// checks the image. False (with the alert shown, the block's image cleared
// when it is unusable) when there is no image to decode into. A Huffman-
// coded file must hold enough data to fill a quarter of the image made for
// it; an arithmetic-coded one can paint a flat picture of any size in a few
// bytes, so only the size cap bounds it. The library's coefficients of the
// whole picture, where it keeps them, are held with the picture under the
// cap.
bool PrepareImage(JpegParams& block, bool tiled, jpeg_decompress_struct& cinfo, uint32_t pixelType, int32_t bits) {
  if (!block.image) {
    const int32_t width = static_cast<int32_t>(cinfo.image_width);
    const int32_t height = static_cast<int32_t>(cinfo.image_height);
    const int64_t dataLeft = StreamBytesLeft(*block.stream) + static_cast<int64_t>(cinfo.src->bytes_in_buffer);
    if (!cinfo.arith_code &&
        !ImageDataWithinFile(ZcSizeProduct(width, height, bits / 8), dataLeft, kJpegHuffmanLargestRatio,
                             PictureBytes(width, height, bits))) {
      return false;
    }
    const int64_t coefficients = WholePictureCoefficientBytes(cinfo);
    if (coefficients != 0 && !PicturesOfOneFileAllowed(ZcSizeSum(PictureBytes(width, height, bits), coefficients))) {
      return false;
    }
    if (!ImageSizeAllowed(width, height, bits)) return false;
    // The header read stops where the first scan's data starts, unless the
    // data ended before (the buffer then holds the inserted end marker).
    const auto* source = reinterpret_cast<const JpegStreamSource*>(cinfo.src);
    const int64_t scanAt = source->ended ? int64_t{block.stream->GetSize()}
                                         : int64_t{block.stream->Tell()} - static_cast<int64_t>(cinfo.src->bytes_in_buffer);
    if (!PixelDataInFile(*block.stream, scanAt)) return false;
    block.image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, bits, pixelType, tiled, 0, nullptr));
    if (!block.image) return false;
  }
  ZcString message;
  if (!block.image->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, kMessageAlert, 0);
    block.image = nullptr;
    return false;
  }
  return true;
}

// Picks the row path and, for a whole-row path, the output layout the
// library should deliver (its colour conversion is the same either way).
// Whether the image's own rows are pixels of P, typed or tiled.
template <typename P>
bool HoldsRowsOf(ZcImage& image) {
  return dynamic_cast<ZcTypedImage<P>*>(&image) != nullptr || dynamic_cast<ZcImageTiled<P>*>(&image) != nullptr;
}

void ChooseRowPath(JpegDecodeState& state, ZcImage& image) {
  image.GetSize(state.imageWidth, state.imageHeight);
  switch (state.cinfo.out_color_space) {
    case JCS_GRAYSCALE:
      state.path = HoldsRowsOf<ZcGray8Pixel>(image) ? RowPath::kGrayRows : RowPath::kGrayStore;
      break;
    case JCS_CMYK:
      state.path = HoldsRowsOf<ZcCmyk32Pixel>(image) ? RowPath::kCmykRows : RowPath::kCmykStore;
      break;
    default:
      if (HoldsRowsOf<ZcRgb24Pixel>(image)) {
        state.path = RowPath::kBgrRows;
        state.cinfo.out_color_space = JCS_EXT_BGR;
      } else {
        state.path = RowPath::kRgbStore;
      }
      break;
  }
}

bool IsWholeRowPath(RowPath path) {
  return path == RowPath::kGrayRows || path == RowPath::kBgrRows || path == RowPath::kCmykRows;
}

// Where the library should put row y: straight into the image when the row
// fits it whole and the image's rows lie in memory, otherwise the scratch
// row.
uint8_t* DecodeTarget(JpegParams& block, const JpegDecodeState& state, uint8_t* scratch, int32_t y) {
  if (!IsWholeRowPath(state.path) || y >= state.imageHeight ||
      state.imageWidth != static_cast<int32_t>(state.cinfo.output_width)) {
    return scratch;
  }
  uint8_t* own = static_cast<uint8_t*>(block.image->GetRowPointer(y));
  return own != nullptr ? own : scratch;
}

// Completes row y, which the library put at `row`.
void StoreRow(JpegParams& block, const JpegDecodeState& state, uint8_t* row, int32_t y) {
  const int32_t rowPixels = static_cast<int32_t>(state.cinfo.output_width);
  switch (state.path) {
    case RowPath::kGrayStore:
      JpegStoreGrayRow(block, row, rowPixels, y);
      return;
    case RowPath::kRgbStore:
      JpegStoreRgbRow(block, row, rowPixels, y);
      return;
    case RowPath::kCmykStore:
      JpegStoreCmykRow(block, row, rowPixels, y);
      return;
    case RowPath::kCmykRows:
      for (int32_t i = 0; i < rowPixels * 4; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
      break;
    case RowPath::kGrayRows:
    case RowPath::kBgrRows:
      break;
  }
  if (y < state.imageHeight && row != block.image->GetRowPointer(y)) {
    block.image->PutRow(row, 0, y, std::min(rowPixels, state.imageWidth));
  }
}

// The JFIF density as the image's resolution in dots per inch; unit 0 (an
// aspect ratio only) and a density of 0 leave the resolution.
void ApplyDensity(ZcImage& image, const jpeg_decompress_struct& cinfo) {
  if (cinfo.density_unit == 0 || cinfo.X_density == 0 || cinfo.Y_density == 0) return;
  const double scale = cinfo.density_unit == 2 ? kCentimetresPerInch : 1.0;
  image.SetResolution(static_cast<float>(cinfo.X_density * scale), static_cast<float>(cinfo.Y_density * scale));
}

// The frame that calls the library: only plain data and references live
// here, so the error exit may jump back into it.
bool RunDecoder(JpegParams& block, bool tiled, JpegDecodeState& state) {
  jpeg_decompress_struct& cinfo = state.cinfo;
  UseErrorRecord(reinterpret_cast<j_common_ptr>(&cinfo), state.errors);
  if (setjmp(state.errors.resume) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  JpegClearMemoryOnFree(reinterpret_cast<j_common_ptr>(&cinfo));
  cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  UseStreamSource(cinfo, state.source, *block.stream);
  jpeg_read_header(&cinfo, TRUE);
  // Other component counts are refused before an image is made or touched.
  uint32_t pixelType = 0;
  int32_t bits = 0;
  if (!CreatedImageType(cinfo.out_color_space, pixelType, bits)) {
    state.refusedComponents = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!PrepareImage(block, tiled, cinfo, pixelType, bits)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  ChooseRowPath(state, *block.image);
  cinfo.do_block_smoothing = TRUE;
  jpeg_start_decompress(&cinfo);
  const JDIMENSION rowSamples = cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components);
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowSamples, 1);
  // Rows decoded straight into the image change it without PutRow: counted
  // here once, as nothing reads the image while it is decoded.
  if (IsWholeRowPath(state.path)) block.image->MarkPixelsChanged();
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    JSAMPROW target = DecodeTarget(block, state, rows[0], y);
    jpeg_read_scanlines(&cinfo, &target, 1);
    StoreRow(block, state, target, y);
  }
  jpeg_finish_decompress(&cinfo);
  ApplyDensity(*block.image, cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// --- Encoding ------------------------------------------------------------------

// How the encoder takes its rows: pixel by pixel through the image's
// interface, or whole rows of a typed Rgb24 image in its own byte order.
enum class InputPath { kGrayPixels, kRgbPixels, kBgrRows };

struct JpegEncodeState {
  jpeg_compress_struct cinfo;
  JpegErrorRecord errors;
  JpegStreamDestination destination;
  InputPath path;
};

// A grey picture (with alpha or without, of any depth) is one component.
InputPath ChooseInputPath(ZcImage& image) {
  if (image.GetPixelFamily() == ZcFourCC("GraB")) return InputPath::kGrayPixels;
  if (dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&image)) return InputPath::kBgrRows;
  return InputPath::kRgbPixels;
}

void FetchRow(JpegParams& block, InputPath path, uint8_t* row, int32_t y) {
  ZcImage& image = *block.image;
  switch (path) {
    case InputPath::kBgrRows:
      image.GetRow(row, 0, y, block.width);
      return;
    case InputPath::kGrayPixels:
      for (int32_t x = 0; x < block.width; ++x) row[x] = image.GetPixelRgba32(x, y).red;
      return;
    case InputPath::kRgbPixels:
      for (int32_t x = 0; x < block.width; ++x) {
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        row[3 * x] = pixel.red;
        row[3 * x + 1] = pixel.green;
        row[3 * x + 2] = pixel.blue;
      }
      return;
  }
}

// The frame that calls the library: only plain data and references live
// here, so the error exit may jump back into it.
bool RunEncoder(JpegParams& block, int32_t quality, JpegEncodeState& state) {
  jpeg_compress_struct& cinfo = state.cinfo;
  UseErrorRecord(reinterpret_cast<j_common_ptr>(&cinfo), state.errors);
  if (setjmp(state.errors.resume) != 0) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  JpegClearMemoryOnFree(reinterpret_cast<j_common_ptr>(&cinfo));
  cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  UseStreamDestination(cinfo, state.destination, *block.stream);
  cinfo.image_width = static_cast<JDIMENSION>(block.width);
  cinfo.image_height = static_cast<JDIMENSION>(block.height);
  state.path = ChooseInputPath(*block.image);
  const bool grey = state.path == InputPath::kGrayPixels;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : state.path == InputPath::kBgrRows ? JCS_EXT_BGR : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.density_unit = 1;
  cinfo.X_density = static_cast<UINT16>(block.xDensity & 0xFFFF);
  cinfo.Y_density = static_cast<UINT16>(block.yDensity & 0xFFFF);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(block.width) * 3, 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    FetchRow(block, state.path, rows[0], static_cast<int32_t>(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// The columns and rows a store may write: those the image and the scanline
// share; 0 for a row outside the image.
int32_t StoredPixels(JpegParams& block, int32_t rowPixels, int32_t y) {
  if (!block.image || y < 0) return 0;
  int32_t width = 0;
  int32_t height = 0;
  block.image->GetSize(width, height);
  return y < height ? std::min(width, rowPixels) : 0;
}

// Grey, colour (RGB or YCbCr) and four inks (CMYK or YCCK): the component
// counts the library gives a colour space of.
bool ComponentCountRead(int32_t components) { return components == 1 || components == 3 || components == 4; }

std::string ComponentCountRefusal(int32_t components) {
  return "JPEG of " + std::to_string(components) + " components is not supported";
}

}  // namespace

std::string JpegProcessRefusal(const JpegFrameHeader& frame) {
  switch (frame.marker) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC9: case 0xCA:
      break;
    case 0xC3: case 0xCB:
      return "Lossless JPEG is not supported";
    case 0xC5: case 0xC6: case 0xC7: case 0xCD: case 0xCE: case 0xCF:
      return "Hierarchical JPEG is not supported";
    case 0xF7:
      return "JPEG-LS is not supported";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "JPEG of frame type %02X is not supported", unsigned{frame.marker});
      return text;
    }
  }
  // A frame of a sequential or progressive process after DHP is one of a
  // hierarchical picture's frames.
  if (frame.hierarchical) return "Hierarchical JPEG is not supported";
  return std::string();
}

std::string JpegFormRefusal(const JpegFrameHeader& frame) {
  const std::string process = JpegProcessRefusal(frame);
  if (!process.empty()) return process;
  if (frame.precision != 8) return "JPEG of " + std::to_string(frame.precision) + "-bit samples is not supported";
  if (!ComponentCountRead(frame.components)) return ComponentCountRefusal(frame.components);
  // Its number of lines then follows the first scan (a DNL segment).
  if (frame.height == 0) return "JPEG whose height follows its first scan is not supported";
  return std::string();
}

void JpegParamsInit(JpegParams& block) {
  block.image = nullptr;
  block.stream = nullptr;
  block.xDensity = 200;
  block.yDensity = 200;
}

void JpegParamsFree(JpegParams& block) { block.image = nullptr; }

bool JpegReadImage(JpegParams& block, bool tiled) {
  if (block.stream == nullptr) return false;
  JpegDecodeState* state = static_cast<JpegDecodeState*>(std::calloc(1, sizeof(JpegDecodeState)));
  if (state == nullptr) return false;
  const bool complete = RunDecoder(block, tiled, *state) && !state->errors.dataDamaged;
  // What stopped the library before it gave a picture is told: a form of
  // its header the reader does not read, by its name; an error of the
  // library's, in its words, unless the data ended first (a cut file, which
  // says no more than that). A picture it gave part of is partial.
  std::string refusal;
  if (state->refusedComponents != 0) {
    refusal = ComponentCountRefusal(state->refusedComponents);
  } else if (!block.image && state->errors.reason[0] != '\0' && !state->source.ended) {
    refusal = std::string("The JPEG library could not read the data (") + state->errors.reason + ")";
  }
  if (!refusal.empty()) ShowMessage(ZcString(refusal.c_str()), block.stream->PathRef(), kMessageAlert, 0);
  // The source's buffer held the file's last bytes.
  ZcSecureZero(state, sizeof(JpegDecodeState));
  std::free(state);
  return complete;
}

bool JpegWriteImage(JpegParams& block, int32_t quality) {
  if (!block.image || block.stream == nullptr) return false;
  int32_t width = 0;
  int32_t height = 0;
  block.image->GetSize(width, height);
  if (block.width < 1 || block.height < 1 || block.width > kJpegMaxSide || block.height > kJpegMaxSide ||
      block.width > width || block.height > height) {
    return false;
  }
  JpegEncodeState* state = static_cast<JpegEncodeState*>(std::calloc(1, sizeof(JpegEncodeState)));
  if (state == nullptr) return false;
  const bool complete = RunEncoder(block, quality, *state);
  // The destination's buffer held the last compressed bytes.
  ZcSecureZero(state, sizeof(JpegEncodeState));
  std::free(state);
  return complete;
}

void JpegStoreGrayRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y) {
  const int32_t count = StoredPixels(block, rowPixels, y);
  ZcImage& image = *block.image;
  auto* grey = image.IsTiled() ? nullptr : dynamic_cast<ZcTypedImage<ZcGray8Pixel>*>(&image);
  for (int32_t x = 0; x < count; ++x) {
    if (grey != nullptr) {
      grey->PutPixel(ZcGray8Pixel{row[x]}, x, y);
    } else {
      ZcRgba32Pixel pixel;
      pixel.red = pixel.green = pixel.blue = row[x];
      pixel.alpha = 255;
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

void JpegStoreRgbRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y) {
  const int32_t count = StoredPixels(block, rowPixels, y);
  ZcImage& image = *block.image;
  const bool rgb24 = image.GetPixelType() == ZcFourCC("RG24");
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* sample = row + 3 * x;
    if (rgb24) {
      ZcRgb24Pixel pixel;
      pixel.red = sample[0];
      pixel.green = sample[1];
      pixel.blue = sample[2];
      image.PutPixelRgb24(pixel, x, y);
    } else {
      ZcRgba32Pixel pixel;
      pixel.red = sample[0];
      pixel.green = sample[1];
      pixel.blue = sample[2];
      pixel.alpha = 255;
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

void JpegStoreCmykRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y) {
  const int32_t count = StoredPixels(block, rowPixels, y);
  ZcImage& image = *block.image;
  auto* cmyk = image.IsTiled() ? nullptr : dynamic_cast<ZcTypedImage<ZcCmyk32Pixel>*>(&image);
  // Other images of the same pixels (tiled ones) take the inks as a native
  // row: through their colour, the inks would not come back as read.
  const bool inksNative = cmyk == nullptr && image.GetPixelType() == ZcFourCC("Cmyk") && image.GetBitsPerPixel() == 32;
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* sample = row + 4 * x;
    ZcCmyk32Pixel inks;
    inks.c = static_cast<uint8_t>(255 - sample[0]);
    inks.m = static_cast<uint8_t>(255 - sample[1]);
    inks.y = static_cast<uint8_t>(255 - sample[2]);
    inks.k = static_cast<uint8_t>(255 - sample[3]);
    if (cmyk != nullptr) {
      cmyk->PutPixel(inks, x, y);
    } else if (inksNative) {
      image.PutRow(&inks, x, y, 1);
    } else {
      ZcRgba32Pixel pixel;
      inks.ToRgba32(pixel);
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

uint32_t JpegStreamRead(ZcStream& stream, uint8_t* buffer, uint32_t count) { return stream.ReadBytes(buffer, count); }

uint32_t JpegStreamWrite(ZcStream& stream, const uint8_t* buffer, uint32_t count) {
  stream.WriteBytes(buffer, count, true);
  return stream.HasError() ? 0 : count;
}
