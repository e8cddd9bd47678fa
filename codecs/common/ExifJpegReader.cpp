#include "codecs/common/ExifJpegReader.h"

#include <cstring>
#include <memory>
#include <new>

#include "codecs/common/ExifDirectory.h"
#include "codecs/common/ExifWarning.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/Files.h"

namespace {

constexpr int kMarkerSoi = 0xD8;
constexpr int kMarkerEoi = 0xD9;
constexpr int kMarkerSos = 0xDA;
constexpr int kMarkerApp0 = 0xE0;
constexpr int kMarkerApp1 = 0xE1;
constexpr int kMarkerCom = 0xFE;
// 0xFF bytes that may come before a marker code, its own prefix among them.
constexpr int kMaxMarkerPadding = 6;
// A comment is taken from the section's bytes before this place: at most
// 1998 characters after the two length bytes.
constexpr uint32_t kCommentEnd = 2000;
constexpr uint32_t kFrameHeaderSize = 8;
constexpr uint32_t kExifIdSize = 6;  // the length bytes and "Exif"

// The marker codes of the frame headers: SOF0 to SOF15 but DHT (0xC4), JPG
// (0xC8) and DAC (0xCC).
bool IsFrameHeader(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// One read of the marker sections: the file, the record and what the read
// keeps for itself.
class SectionReader {
 public:
  SectionReader(ZcStream& stream, uint32_t readMode, ExifImageInfo& info, bool listing)
      : m_Stream(stream), m_ReadMetadata((readMode & kExifReadMetadata) != 0), m_Listing(listing), m_Info(info) {}

  // True when the start of scan was reached; otherwise the reason is in
  // ErrorText.
  bool Read();

 private:
  // The next byte of the file, -1 at its end (which is no 0xFF).
  int ReadByte();
  bool Fail(const char* message);
  // True when the section is held (counts toward the limit).
  bool Act(int marker, const uint8_t* section, uint32_t length);
  void ReadFrameHeader(int marker, const uint8_t* section, uint32_t length);
  void ReadComment(const uint8_t* section, uint32_t length);

  ZcStream& m_Stream;
  const bool m_ReadMetadata;
  const bool m_Listing;
  ExifImageInfo& m_Info;
  int m_HeldSections = 0;
  bool m_CommentTaken = false;
  bool m_ScanReached = false;
};

int SectionReader::ReadByte() {
  uint8_t byte = 0;
  return m_Stream.ReadRaw(&byte, 1) == 1 ? byte : -1;
}

bool SectionReader::Fail(const char* message) {
  m_Info.ErrorText.AppendText(message);
  return false;
}

bool SectionReader::Read() {
  if (ReadByte() != 0xFF || ReadByte() != kMarkerSoi) return Fail("Unrecognized type");
  for (;;) {
    if (m_HeldSections == kExifMaxSections) return Fail("Too many sections in jpg file");
    int marker = 0xFF;
    for (int i = 0; i <= kMaxMarkerPadding && marker == 0xFF; ++i) marker = ReadByte();
    if (marker == 0xFF) return Fail("too many padding bytes!");
    const int high = ReadByte();
    const int low = ReadByte();
    if (high < 0 || low < 0) return Fail("invalid marker");
    const uint32_t length = static_cast<uint32_t>(high << 8 | low);
    if (length < 2) return Fail("invalid marker");
    std::unique_ptr<uint8_t[]> section(new (std::nothrow) uint8_t[length]);
    if (!section) return Fail("Could not allocate memory");
    section[0] = static_cast<uint8_t>(high);
    section[1] = static_cast<uint8_t>(low);
    if (m_Stream.ReadRaw(section.get() + 2, length - 2) != length - 2) return Fail("Premature end of file?");
    if (marker == kMarkerEoi) return Fail("No image in jpeg!");
    if (Act(marker, section.get(), length)) ++m_HeldSections;
    if (m_ScanReached) return true;
  }
}

bool SectionReader::Act(int marker, const uint8_t* section, uint32_t length) {
  if (IsFrameHeader(marker)) {
    ReadFrameHeader(marker, section, length);
    return true;
  }
  switch (marker) {
    case kMarkerSos:
      m_ScanReached = true;
      return true;
    case kMarkerApp0:
      return false;
    case kMarkerApp1:
      if (length < kExifIdSize) {
        ExifWarning("APP1 section too short");
        return false;
      }
      if (!m_ReadMetadata || std::memcmp(section + 2, "Exif", 4) != 0) return false;
      ExifParseHeader(section, length, m_Info, m_Listing);
      return true;
    case kMarkerCom:
      if (!m_ReadMetadata || m_CommentTaken) return false;
      m_CommentTaken = true;
      ReadComment(section, length);
      return true;
    default:
      return true;
  }
}

// Every frame header overwrites the four fields: the last one wins.
void SectionReader::ReadFrameHeader(int marker, const uint8_t* section, uint32_t length) {
  if (length < kFrameHeaderSize) {
    ExifWarning("Frame header too short");
    return;
  }
  m_Info.ImageHeight = section[3] << 8 | section[4];
  m_Info.ImageWidth = section[5] << 8 | section[6];
  m_Info.IsColor = section[7] == 3 ? 1 : 0;
  m_Info.FrameMarker = marker;
}

// A CR directly followed by LF is dropped; printable ASCII, tab and LF pass;
// every other byte becomes '?'.
void SectionReader::ReadComment(const uint8_t* section, uint32_t length) {
  const uint32_t end = length < kCommentEnd ? length : kCommentEnd;
  for (uint32_t i = 2; i < end; ++i) {
    const uint8_t c = section[i];
    if (c == '\r' && i + 1 < length && section[i + 1] == '\n') continue;
    const bool passes = (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n';
    m_Info.Comment.AppendChar(passes ? static_cast<char>(c) : '?');
  }
}

// The plain part starts from zero for every read; the caller's listing
// option stays.
void ResetKeepingListOption(ExifImageInfo& info) {
  const uint8_t listTagNumbers = info.ListTagNumbers;
  info.Reset();
  info.ListTagNumbers = listTagNumbers;
}

}  // namespace

bool ReadExifFromJpegStream(ZcStream& stream, uint32_t readMode, ExifImageInfo& info, bool listing) {
  ResetKeepingListOption(info);
  return !SectionReader(stream, readMode, info, listing).Read();
}

bool ReadExifFromJpegFile(const ZcString& fileName, uint32_t readMode, ExifImageInfo& info, bool listing) {
  ZcFileStream stream(fileName);
  if (!IsRegularFile(fileName) || stream.Open(ZcFileStream::kModeRead, true)) {
    ResetKeepingListOption(info);
    info.ErrorText.AppendText("Cannot open: ");
    info.ErrorText.Append(fileName);
    return false;
  }
  const bool failed = ReadExifFromJpegStream(stream, readMode, info, listing);
  stream.Close();
  return failed;
}

void ReadJpegExifText(const ZcString& path, ZcString& text) {
  ExifImageInfo info;
  ReadExifFromJpegFile(path, kExifReadMetadata, info, false);
  ExifAppendTextFields(info, text);
}
