// ReadWithMagick: MagickCore's BlobToImage over a file in memory.

#include <magick/MagickCore.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/codecs/reference/support/FormFacts.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

namespace {

// Whether MagickCore read a TIFF through libtiff's RGBA interface, whose
// samples have 8 bits whatever the file's depth: it does for a striped
// file whose RowsPerStrip it did not read (it then names no
// "tiff:rows-per-strip").
bool MagickReadTiffAsRgba(const Image* image, const std::string& bytes) {
  return GetImageProperty(image, "tiff:rows-per-strip") == nullptr && !form_facts::TiffTagGiven(bytes, 322);
}

// MagickCore's ReadImage keeps the copy of its ImageInfo it makes for a
// read whose coder stops at damaged data (PCX's and SGI's "unexpected
// end-of-file", libtiff's errors, a GIF's colour-map index): about one
// fuzzed input in seven, 16,800 bytes each, never freed nor used again.
// Each such input made the fuzz target's leak check scan the whole heap
// (DiffMagick ran at a sixth of its rate without the check), and after a
// thousand of them libFuzzer stopped looking for leaks at all, ours among
// them. MagickCore's memory goes through these methods, which note every
// block of an ImageInfo's size; a read releases those made during it that
// are still held at its end and carry an ImageInfo's signature.
std::mutex gInfoSizedMutex;
std::set<void*>& InfoSizedBlocks() {
  static std::set<void*>* const blocks = new std::set<void*>;
  return *blocks;
}

void* AcquireNotingInfos(size_t size) {
  void* block = std::malloc(size);
  if (block != nullptr && size == sizeof(ImageInfo)) {
    const std::lock_guard<std::mutex> lock(gInfoSizedMutex);
    InfoSizedBlocks().insert(block);
  }
  return block;
}

void* ResizeNotingInfos(void* block, size_t size) {
  const std::lock_guard<std::mutex> lock(gInfoSizedMutex);
  void* resized = std::realloc(block, size);
  if (resized == nullptr && size != 0) return nullptr;
  InfoSizedBlocks().erase(block);
  if (resized != nullptr && size == sizeof(ImageInfo)) InfoSizedBlocks().insert(resized);
  return resized;
}

void DestroyNotingInfos(void* block) {
  {
    const std::lock_guard<std::mutex> lock(gInfoSizedMutex);
    InfoSizedBlocks().erase(block);
  }
  std::free(block);
}

// Over one read: the ImageInfo copies MagickCore made and still holds at
// its end are released.
class InfoCopiesReleased {
 public:
  InfoCopiesReleased() {
    const std::lock_guard<std::mutex> lock(gInfoSizedMutex);
    m_Before = InfoSizedBlocks();
  }
  ~InfoCopiesReleased() {
    std::vector<ImageInfo*> kept;
    {
      const std::lock_guard<std::mutex> lock(gInfoSizedMutex);
      for (void* block : InfoSizedBlocks()) {
        auto* info = static_cast<ImageInfo*>(block);
        if (m_Before.count(block) == 0 && info->signature == MagickCoreSignature) kept.push_back(info);
      }
    }
    for (ImageInfo* info : kept) DestroyImageInfo(info);
  }
  InfoCopiesReleased(const InfoCopiesReleased&) = delete;
  InfoCopiesReleased& operator=(const InfoCopiesReleased&) = delete;

 private:
  std::set<void*> m_Before;
};

void StartMagick() {
  static const bool started = [] {
    SetMagickMemoryMethods(AcquireNotingInfos, ResizeNotingInfos, DestroyNotingInfos);
    MagickCoreGenesis(nullptr, MagickFalse);
    // One thread, as our readers run; and no warning or error printed.
    SetMagickResourceLimit(ThreadResource, 1);
    // No picture past what the check compares (kReferenceMostPixels), and
    // its pixels in memory, never in a cache file: a coder reading blocks
    // ours does not read (a GIF's, out of step with ours) took a fuzzed
    // file's claims at their word, 257 MB at once for 327 bytes.
    SetMagickResourceLimit(AreaResource, static_cast<MagickSizeType>(kReferenceMostPixels));
    SetMagickResourceLimit(DiskResource, 0);
    SetWarningHandler(nullptr);
    SetErrorHandler(nullptr);
    SetFatalErrorHandler(nullptr);
    return true;
  }();
  (void)started;
}

// MagickCore's exceptions that say the file is corrupt or cut, as against a
// form or a delegate it does not have. The TIFF coder's warnings and
// errors are libtiff's, passed on: judged as libtiff's are.
bool MagickCallsItDamaged(const ExceptionInfo* exception, const std::string& magick) {
  const std::string reason = exception->reason != nullptr ? exception->reason : "";
  // A bitmap's file-size field that differs from the file (0, or short of
  // trailing bytes) after a picture read whole: the field says nothing of
  // the pixels, and a cut file gives its own error before this one.
  if (reason.find("length and filesize do not match") != std::string::npos ||
      reason.find("LengthAndFilesizeDoNotMatch") != std::string::npos) {
    return false;
  }
  // The JPEG coder reports each of libjpeg's warnings as a corrupt image;
  // only those of damaged or missing data judge the pixels (an unknown JFIF
  // revision or Adobe colour transform leaves them whole, as ours and
  // libjpeg's own programs read them). Those of the header come before
  // those of the data, and the last word of a severity is the one kept.
  if (magick == "JPEG" && exception->severity == CorruptImageWarning) {
    for (const char* words : {"Corrupt JPEG data", "Premature end of JPEG file", "Inconsistent progression sequence",
                              "Invalid SOS parameters"}) {
      if (reason.find(words) != std::string::npos) return true;
    }
    return false;
  }
  if (exception->severity == CorruptImageWarning || exception->severity == CorruptImageError) return true;
  if (magick == "TIFF" && exception->severity == CoderWarning) return LibtiffWarnsOfDamage(reason);
  if (magick == "TIFF" && exception->severity == CoderError) return LibtiffErrsOfDamage(reason);
  // The PSD coder's words for channel data its run-length codes overrun.
  for (const char* words : {"UnexpectedEndOfFile", "InsufficientImageData", "ImproperImageHeader",
                            "NegativeOrZeroImageSize", "CorruptImage", "unexpected end", "Premature",
                            "premature", "truncat", "Truncat", "Corrupt", "unable to decompress image"}) {
    if (reason.find(words) != std::string::npos) return true;
  }
  return false;
}

std::string MagickReason(const ExceptionInfo* exception) {
  if (exception->severity == UndefinedException) return std::string();
  std::string text = "MagickCore " + std::to_string(static_cast<int>(exception->severity)) + ": ";
  if (exception->reason != nullptr) text += exception->reason;
  if (exception->description != nullptr) text += std::string(" (") + exception->description + ")";
  return text;
}

const Image* PickFrame(const Image* list, MagickFrame frame) {
  const Image* picked = list;
  for (const Image* image = list; image != nullptr; image = image->next) {
    if (frame == MagickFrame::kLast || frame == MagickFrame::kLastComposited) picked = image;
    if (frame == MagickFrame::kLargest && image->columns * image->rows > picked->columns * picked->rows) {
      picked = image;
    }
  }
  return picked;
}


}  // namespace

DecodedPicture ReadWithMagick(const std::string& bytes, const std::string& magick, MagickFrame frame) {
  StartMagick();
  const InfoCopiesReleased copies;
  DecodedPicture decoded;
  ExceptionInfo* exception = AcquireExceptionInfo();
  ImageInfo* info = AcquireImageInfo();
  if (!magick.empty()) std::strncpy(info->magick, magick.c_str(), sizeof info->magick - 1);
  // The coder named, not one guessed from the bytes.
  if (!magick.empty()) info->affirm = MagickTrue;
  // Of a file of several pictures ours shows the first, MagickCore reads
  // the first alone: the rest (a TIFF's further pages, a PSD's layers) is
  // neither shown nor judged, and a fuzzed file of thousands costs nothing.
  // (A Photo CD pack's scene is its resolution.)
  if (frame == MagickFrame::kFirst && magick != "PCD") {
    info->scene = 0;
    info->number_scenes = 1;
  }
  // MagickCore's PSD coder sets up every layer record a document's count
  // claims before it reads the first scene (a fuzzed count of 29807 in a
  // 3 KB file took it 0.9 s): past 256 layers it stops at the limit of a
  // list's length, a refusal that judges nothing. Other coders keep the
  // limit they had.
  static const MagickSizeType listLength = GetMagickResourceLimit(ListLengthResource);
  SetMagickResourceLimit(ListLengthResource, magick == "PSD" ? 256 : listLength);
  Image* list = BlobToImage(info, bytes.data(), bytes.size(), exception);
  // Some coders (JPEG's warnings of data cut short) leave what they say
  // with the image they give, not with the read's exception.
  if (list != nullptr) GetImageException(list, exception);
  decoded.reason = MagickReason(exception);
  decoded.damaged = exception->severity != UndefinedException && MagickCallsItDamaged(exception, magick);
  // The GIF coder stops at an image block of width or height 0 and hands
  // over the images before it with its words: it refuses the form (the
  // block covers no pixel), it neither judges the data nor reads the file.
  if (magick == "GIF" && exception->reason != nullptr &&
      std::strstr(exception->reason, "negative or zero image size") != nullptr) {
    decoded.damaged = false;
    if (list != nullptr) list = DestroyImageList(list);
  }
  // A coder that refuses a form, or is missing, says so; the PNG and DPX
  // coders stop at data that ends early with no picture and no word.
  if (list == nullptr && exception->severity == UndefinedException && !magick.empty()) {
    decoded.reason = "MagickCore: the " + magick + " coder gave no picture and no reason";
    decoded.damaged = true;
  }
  // A GIF's frames composited, as ours shows the last of them. Where
  // MagickCore cannot compose them (a screen past its side or area limit),
  // it gives no picture of the file: its last frame alone is not one (a
  // screen of 1 x 18176 was compared as that frame's 1 x 1).
  if (list != nullptr && frame == MagickFrame::kLastComposited) {
    ExceptionInfo* composing = AcquireExceptionInfo();
    Image* composited = CoalesceImages(list, composing);
    DestroyImageList(list);
    list = composited;
    if (list == nullptr) decoded.reason = MagickReason(composing);
    DestroyExceptionInfo(composing);
  }
  if (list != nullptr) {
    const Image* picked = PickFrame(list, frame);
    const size_t pixels = picked->columns * picked->rows;
    const int32_t bits = magick == "TIFF" && MagickReadTiffAsRgba(picked, bytes) ? 8 : 16;
    if (pixels > 0 && pixels <= static_cast<size_t>(kReferenceMostPixels)) {
      Image* image = CloneImage(picked, 0, 0, MagickTrue, exception);
      // The TGA coder keeps the rows in file order and says where the first
      // one belongs; every other reader puts them in place. Any other
      // coder's orientation is a tag the file carries (a JPEG's Exif
      // Orientation, a TIFF's), and ours places the rows as stored whatever
      // it says.
      if (image != nullptr && magick == "TGA" && image->orientation != UndefinedOrientation &&
          image->orientation != TopLeftOrientation) {
        Image* oriented = AutoOrientImage(image, image->orientation, exception);
        if (oriented != nullptr) {
          DestroyImage(image);
          image = oriented;
        }
      }
      if (image != nullptr) {
        // Inks and other models shown as sRGB, as every reader shows them
        // (their samples then are the conversion's, not the file's).
        const bool converted = image->colorspace != sRGBColorspace && image->colorspace != GRAYColorspace &&
                               image->colorspace != RGBColorspace;
        if (converted) TransformImageColorspace(image, sRGBColorspace);
        decoded.width = static_cast<int32_t>(image->columns);
        decoded.height = static_cast<int32_t>(image->rows);
        decoded.rgba.resize(pixels * 4);
        ExceptionInfo* exportException = AcquireExceptionInfo();
        const bool opaque = image->matte == MagickFalse;
        const bool exported = ExportImagePixels(image, 0, 0, image->columns, image->rows, "RGBA", ShortPixel,
                                                decoded.rgba.data(), exportException) != MagickFalse;
        DestroyExceptionInfo(exportException);
        DestroyImage(image);
        // Without a matte channel the picture is opaque, whatever the
        // opacity samples hold.
        if (exported && opaque) {
          for (size_t p = 0; p < pixels; ++p) decoded.rgba[4 * p + 3] = 65535;
        }
        decoded.bits = bits;
        decoded.fileSamplesOf16Bits = bits == 16 && picked->depth >= 16 && !converted;
        if (exported) decoded.outcome = decoded.damaged ? ReadOutcome::kPartial : ReadOutcome::kWhole;
      }
    }
    DestroyImageList(list);
  }
  if (decoded.outcome == ReadOutcome::kRefused) {
    decoded.width = 0;
    decoded.height = 0;
    decoded.rgba.clear();
  }
  DestroyImageInfo(info);
  DestroyExceptionInfo(exception);
  return decoded;
}

namespace {

// The MagickCore coder of each corpus format; the frame of files of several
// pictures that ours shows.
DecodedPicture MagickReader(const std::string& bytes, const std::string& format) {
  static const struct {
    const char* format;
    const char* coder;
  } kCoders[] = {{"pcx", "PCX"}, {"sgi", "SGI"},   {"dpx", "DPX"}, {"cin", "CIN"},   {"rle", "RLE"},
                 {"ico", "ICO"}, {"png", "PNG"},   {"jpeg", "JPEG"}, {"pcd", "PCD"}, {"pict", "PICT"},
                 {"tiff", "TIFF"}, {"gif", "GIF"}, {"bmp", "BMP"}, {"tga", "TGA"},  {"psd", "PSD"},
                 {"ppm", "PNM"}, {"pnm", "PNM"}};
  std::string coder;
  for (const auto& row : kCoders) {
    if (format == row.format) coder = row.coder;
  }
  MagickFrame frame = MagickFrame::kFirst;
  if (format == "gif") frame = MagickFrame::kLastComposited;
  if (format == "ico") frame = MagickFrame::kLargest;
  return ReadWithMagick(bytes, coder, frame);
}

// The JPEG coder decodes through libjpeg and the PNG coder through libpng,
// the libraries our JPEG and PNG readers decode with, and the icon coder
// hands a PNG entry to the PNG coder, as our icon reader hands it to our
// PNG reader.
bool MagickDecodesThroughOurLibrary(const std::string& format, const std::string& bytes) {
  if (format == "jpeg" || format == "png") return true;
  if (format != "ico") return false;
  const int32_t shown = form_facts::IcoShownEntry(bytes);
  return shown >= 0 && form_facts::Byte(bytes, form_facts::IcoBitmapAt(bytes, 6 + 16 * static_cast<size_t>(shown)).at) ==
                           0x89;
}

}  // namespace

const ReferenceReader kMagick{"magick",
                              MagickReader,
                              {"pcx", "sgi", "dpx", "cin", "rle", "ico", "png", "jpeg", "pcd", "pict", "tiff", "gif",
                               "bmp", "tga", "psd", "ppm"},
                              {"pcx", "sgi", "dpx", "cin", "rle", "ico", "png", "jpeg", "pcd", "pict", "tiff", "gif",
                               "bmp", "tga", "psd", "ppm"},
                              MagickDecodesThroughOurLibrary};
