// ReadWithLibtiff: libtiff's RGBA interface over a file in memory.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/codecs/reference/support/ReferenceCheck.h"

namespace {

struct MemoryFile {
  const std::string* bytes;
  toff_t position = 0;
};

tsize_t MemoryRead(thandle_t handle, tdata_t buffer, tsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  const toff_t left = file->position < file->bytes->size() ? file->bytes->size() - file->position : 0;
  const auto count = static_cast<toff_t>(std::min<toff_t>(static_cast<toff_t>(size), left));
  std::memcpy(buffer, file->bytes->data() + file->position, count);
  file->position += count;
  return static_cast<tsize_t>(count);
}

tsize_t MemoryWrite(thandle_t, tdata_t, tsize_t) { return -1; }

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (whence == SEEK_CUR) offset += file->position;
  if (whence == SEEK_END) offset += file->bytes->size();
  file->position = offset;
  return offset;
}

int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes->size(); }
int MemoryMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemoryUnmap(thandle_t, tdata_t, toff_t) {}

// What libtiff said while reading one file.
struct Said {
  std::string text;
  bool damaged = false;  // an error or warning that speaks of damage
};

// libtiff's words for a form it does not read, as against data it finds
// wrong. Among them its own limit: without StripByteCounts it guesses the
// strips' sizes from where the directory's values lie, and gives up on an
// entry of a field type TIFF does not define (which a reader passes over).
bool SpeaksOfAForm(const std::string& message) {
  for (const char* words : {"Sorry", "not supported", "Not a TIFF", "Cannot read TIFF header", "not implemented", "Cannot handle", "can not handle",
                            "unsupported", "Unsupported", "Can not handle", "Cannot determine size of unknown tag type"}) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

// The fields, by libtiff's names, whose values shape the picture its RGBA
// interface gives or refuses: one it ignores leaves a picture of another
// form, or none. YCbCrPositioning is not among them: neither that interface
// nor our reader reads where the chroma samples sit (a subsampled YCbCr file
// gives the same picture under both positionings).
bool ShapesThePicture(const std::string& field) {
  for (const char* shaping :
       {"ImageWidth", "ImageLength", "BitsPerSample", "Compression", "PhotometricInterpretation", "FillOrder",
        "StripOffsets", "SamplesPerPixel", "RowsPerStrip", "StripByteCounts", "PlanarConfiguration", "Predictor",
        "ColorMap", "TileWidth", "TileLength", "TileOffsets", "TileByteCounts", "ExtraSamples", "SampleFormat",
        "MinSampleValue", "MaxSampleValue", "SMinSampleValue", "SMaxSampleValue", "YCbCrCoefficients",
        "YCbCrSubsampling", "ReferenceBlackWhite", "JPEGTables", "ImageDepth", "TileDepth"}) {
    if (field == shaping) return true;
  }
  return false;
}

// The field a warning of libtiff's says it ignored ("Incorrect count for
// \"CellLength\"; tag ignored"), or "".
std::string IgnoredField(const std::string& message) {
  const size_t end = message.rfind("\"; tag ignored");
  if (end == std::string::npos || end == 0) return "";
  const size_t start = message.rfind('"', end - 1);
  return start == std::string::npos ? "" : message.substr(start + 1, end - start - 1);
}

// The field libtiff would not set for an entry of no values ("Null count
// for \"ClipPath\""; an unknown tag is "Tag N"), or "".
std::string NullCountField(const std::string& message) {
  static const std::string kLead = "Null count for \"";
  const size_t start = message.find(kLead);
  if (start == std::string::npos) return "";
  const size_t end = message.find('"', start + kLead.size());
  return end == std::string::npos ? "" : message.substr(start + kLead.size(), end - start - kLead.size());
}

// What libtiff says of a field that does not shape the picture it gives: a
// directory whose tags are out of order, read in full all the same; an
// ASCII value with a zero byte inside it or none at its end, read up to
// that byte or given one (a text tag); an unknown tag of a field type TIFF
// does not define, passed over; anything of the fields that only describe
// the picture (texts, the resolution's unit, the kind of page), which it
// ignores when they are malformed (the resolutions too, which size no
// pixel); an Orientation outside 1 to 8 or of a count but 1, ignored
// and the rows taken in their stored order (as ours places every
// picture's); any field that does not shape the picture (ShapesThePicture)
// which it ignores, for its count, type or value or for a value past the
// file: an InkSet (the inks taken as CMYK, as ours takes them), a
// TransferFunction (neither reader applies one), a NumberOfInks (inks are
// four by PhotometricInterpretation; one of another value than
// SamplesPerPixel it calls an error and does not keep), a CellLength; a
// single strip's byte count past the file,
// replaced by the rows' size (rows the file then lacks are an error of
// their own); the chain of directories after the first, which MagickCore's
// TIFF coder walks to count the pages (TIFFAdvanceDirectory) where the
// picture both readers show is the first directory's; the names of the inks
// (text), of a count that differs from the samples; an entry of no value of
// a field that does not shape the picture, or of a tag it does not know
// (which it names "Tag N"), not set and passed over, as is one of
// a tag it does not know in BigTIFF's 64-bit types whose value does not fit
// in 32 bits (which it will not keep in a classic TIFF).
bool HarmlessToThePicture(const std::string& message) {
  const std::string ignored = IgnoredField(message);
  if (!ignored.empty() && !ShapesThePicture(ignored)) return true;
  const std::string empty = NullCountField(message);
  if (!empty.empty() && !ShapesThePicture(empty)) return true;
  if (message.find("for \"Tag ") != std::string::npos &&
      message.find(" in ClassicTIFF. Tag won't be written to file") != std::string::npos) {
    return true;
  }
  for (const char* harmless : {"tags are not sorted", "contains null byte in value", "does not end in null byte",
                               "is TIFF_SETGET_UNDEFINED", "\"Orientation\"", "\"ResolutionUnit\"",
                               "\"ImageDescription\"", "\"DocumentName\"", "\"Make\"", "\"Model\"",
                               "\"Software\"", "\"DateTime\"", "\"Artist\"", "\"PageName\"", "\"SubfileType\"",
                               "\"XResolution\"", "\"YResolution\"",
                               "Bogus \"StripByteCounts\" field, ignoring and calculating from imagelength",
                               "TIFFAdvanceDirectory", "Tag InkNames", "\"InkNames\"", "Tag NumberOfInks"}) {
    if (message.find(harmless) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// libtiff's warnings that say the data is cut or wrong (its errors all do,
// but for the forms above and the fields that do not shape the picture).
bool LibtiffWarnsOfDamage(const std::string& message) {
  if (HarmlessToThePicture(message)) return false;
  for (const char* words : {"Premature", "premature", "corrupt", "Corrupt", "truncat", "Truncat", "Read error",
                            "Not enough data", "Bad code", "Incorrect count", "Line length mismatch",
                            "Invalid", "Bogus"}) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

bool LibtiffErrsOfDamage(const std::string& message) {
  return !SpeaksOfAForm(message) && !HarmlessToThePicture(message);
}

namespace {

int CaptureError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* said = static_cast<Said*>(user);
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  const std::string message = std::string(module != nullptr ? module : "") + ": " + text;
  said->text += (said->text.empty() ? "" : "\n") + ("error " + message);
  if (LibtiffErrsOfDamage(message)) said->damaged = true;
  return 1;
}

int CaptureWarning(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* said = static_cast<Said*>(user);
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  const std::string message = std::string(module != nullptr ? module : "") + ": " + text;
  said->text += (said->text.empty() ? "" : "\n") + ("warning " + message);
  if (LibtiffWarnsOfDamage(message)) said->damaged = true;
  return 1;
}

// libtiff prints what reaches its global handlers; the captured handlers
// above take every message of an open made with them, and these take the
// rest silently.
void Silence(const char*, const char*, va_list) {}

// libtiff's global handlers and tag extender are the process's, and
// MagickCore's TIFF coder puts its own there when it starts: it hears
// libtiff's errors through those handlers, and its extender makes two tags
// of its own known to every directory read. A read here runs with neither
// (its messages go to the handlers given to its open, the rest nowhere)
// and leaves them as it found them. Before, it set its silent handlers for
// good, so that MagickCore, asked after it, heard none of libtiff's
// errors: a strip cut short, refused by MagickCore in a process that had
// read no TIFF with libtiff, was read whole with no word in one that had,
// and a differential target's finding did not replay alone.
class LibtiffGlobalsSetAside {
 public:
  LibtiffGlobalsSetAside()
      : m_Error(TIFFSetErrorHandler(Silence)),
        m_Warning(TIFFSetWarningHandler(Silence)),
        m_ErrorExt(TIFFSetErrorHandlerExt(nullptr)),
        m_WarningExt(TIFFSetWarningHandlerExt(nullptr)),
        m_Extender(TIFFSetTagExtender(nullptr)) {}
  ~LibtiffGlobalsSetAside() {
    TIFFSetErrorHandler(m_Error);
    TIFFSetWarningHandler(m_Warning);
    TIFFSetErrorHandlerExt(m_ErrorExt);
    TIFFSetWarningHandlerExt(m_WarningExt);
    TIFFSetTagExtender(m_Extender);
  }
  LibtiffGlobalsSetAside(const LibtiffGlobalsSetAside&) = delete;
  LibtiffGlobalsSetAside& operator=(const LibtiffGlobalsSetAside&) = delete;

 private:
  const TIFFErrorHandler m_Error;
  const TIFFErrorHandler m_Warning;
  const TIFFErrorHandlerExt m_ErrorExt;
  const TIFFErrorHandlerExt m_WarningExt;
  const TIFFExtendProc m_Extender;
};

}  // namespace

DecodedPicture ReadWithLibtiff(const std::string& bytes) {
  const LibtiffGlobalsSetAside setAside;
  DecodedPicture decoded;
  Said said;
  MemoryFile file{&bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, CaptureError, &said);
  TIFFOpenOptionsSetWarningHandlerExtR(options, CaptureWarning, &said);
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                                 MemoryMap, MemoryUnmap, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr) {
    decoded.reason = said.text;
    decoded.damaged = said.damaged;
    return decoded;
  }
  uint32_t width = 0;
  uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  char why[1024] = "";
  // Pictures past this are not the tests' small ones: left unread.
  if (width == 0 || height == 0 || uint64_t{width} * height > static_cast<uint64_t>(kReferenceMostPixels) ||
      !TIFFRGBAImageOK(tiff, why)) {
    decoded.reason = said.text + (said.text.empty() ? "" : "\n") + why;
    decoded.damaged = said.damaged;
    TIFFClose(tiff);
    return decoded;
  }
  // Ours places the rows as stored, whatever Orientation says (a baseline
  // reader need not turn a picture): libtiff is asked for the orientation
  // the file gives, which it then leaves as stored. (Of ORIENTATION_TOPLEFT
  // it would mirror 2 to 4 and take 5 to 8 as 1 to 4 mirrored.)
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
  std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
  const int read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), orientation, 1);
  TIFFClose(tiff);
  decoded.reason = said.text;
  decoded.damaged = said.damaged;
  // Nothing read, and nothing said or a form refused ("Sorry, can not
  // handle image" once the strips' layout is set up): no picture.
  if (read == 0 && (said.text.empty() || SpeaksOfAForm(said.text))) return decoded;
  decoded.outcome = read != 0 && !said.damaged ? ReadOutcome::kWhole : ReadOutcome::kPartial;
  decoded.width = static_cast<int32_t>(width);
  decoded.height = static_cast<int32_t>(height);
  decoded.premultiplied = true;
  decoded.rgba.resize(raster.size() * 4);
  for (size_t p = 0; p < raster.size(); ++p) {
    const uint32_t v = raster[p];
    decoded.rgba[4 * p] = static_cast<uint16_t>(TIFFGetR(v) * 257);
    decoded.rgba[4 * p + 1] = static_cast<uint16_t>(TIFFGetG(v) * 257);
    decoded.rgba[4 * p + 2] = static_cast<uint16_t>(TIFFGetB(v) * 257);
    decoded.rgba[4 * p + 3] = static_cast<uint16_t>(TIFFGetA(v) * 257);
  }
  return decoded;
}

namespace {
DecodedPicture LibtiffReader(const std::string& bytes, const std::string&) { return ReadWithLibtiff(bytes); }
}  // namespace

const ReferenceReader kLibtiff{"libtiff", LibtiffReader, {"tiff"}, {"tiff"}, nullptr};
