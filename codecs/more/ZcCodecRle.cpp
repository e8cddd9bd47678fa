#include "codecs/more/ZcCodecRle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kRleIdentifyBytes = 40;
constexpr uint32_t kRleHeaderBytes = 15;
constexpr int32_t kRleAlphaChannelNumber = 255;
constexpr int16_t kRleAlphaChannel = 3;
// The current channel while it is one the header does not declare.
constexpr int16_t kRleUndeclaredChannel = -1;
// The one sample size the reader unpacks: a byte.
constexpr uint8_t kRleSampleBits = 8;
constexpr char kRleGammaText[] = "display_gamma=1";
constexpr size_t kRleGammaTextLength = sizeof kRleGammaText - 1;

// Operations, from the opcode byte with the long-form bit cleared.
constexpr uint8_t kRleLongForm = 0x40;
enum RleOperation : uint8_t {
  kRleSkipLines = 1,
  kRleSetChannel = 2,
  kRleSkipPixels = 3,
  kRleByteData = 5,
  kRleRunData = 6,
  kRleEndOfImage = 7,
};

template <typename T>
using RleBuffer = std::vector<T, ZcSecureAllocator<T>>;

// The fixed header, little-endian.
struct RleHeader {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t flags = 0;
  uint8_t colours = 0;
  uint8_t bits = 0;
  uint8_t mapChannels = 0;
};

int32_t RleInt16(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | bytes[1] << 8); }

// The background values; one value is grey.
ZcRgb24Pixel RleBackground(const uint8_t* values, uint8_t count) {
  ZcRgb24Pixel pixel;
  pixel.red = values[0];
  pixel.green = count == 1 ? values[0] : values[1];
  pixel.blue = count == 1 ? values[0] : values[2];
  return pixel;
}

// Why the reader does not unpack the file the header describes, as the
// user is told; empty when it does: one channel (grey) or three, of 8-bit
// samples, without a colour map (whose entries the samples would index).
std::string RleUndecodedReason(const RleHeader& header) {
  if (header.colours != 1 && header.colours != 3) {
    return "Utah RLE with " + std::to_string(header.colours) + " colour channels is not supported";
  }
  if (header.bits != kRleSampleBits) {
    return "Utah RLE with " + std::to_string(header.bits) + " bits a sample is not supported";
  }
  if (header.mapChannels != 0) return "Utah RLE with a colour map is not supported";
  return std::string();
}

// Whether the comment holds "display_gamma=1" with at least one byte after it.
bool RleGammaComment(const RleBuffer<uint8_t>& comment) {
  for (size_t at = 0; at + kRleGammaTextLength < comment.size(); ++at) {
    if (std::memcmp(comment.data() + at, kRleGammaText, kRleGammaTextLength) == 0) return true;
  }
  return false;
}

// The table of display gamma 1.0: trunc(pow(v / 255, 1 / 1.5) x 255).
void RleGammaTable(uint8_t table[256]) {
  const double exponent = 1.0 / (0.5 * 1.0 + 1.0);
  const double step = 1.0 / 255.0;
  for (int32_t v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(std::pow(v * step, exponent) * 255.0);
}

// Every pixel of `image` set to `pixel`.
template <typename P>
void RleFill(ZcTypedImage<P>& image, const P& pixel, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.Store(x, y, pixel);
  }
  image.MarkPixelsChanged();
}

// The instructions' state: where the next sample goes and into which image.
// Of a picture not cleared first it also keeps which pixels have had each
// colour channel written (a bit a channel), since only the instructions
// give them. A sample outside the picture (past a line's end, on a line
// past the top, or of a channel the header does not declare) is no pixel
// of it: it is dropped, and it leaves the picture partial (taken into the
// picture, it wrote over pixels the file had given: the bottom line, the
// line's first pixels, red or alpha).
class RleDecoder {
 public:
  RleDecoder(ZcStream& stream, const RleHeader& header, ZcPtr<ZcImage> image, const uint8_t* gamma)
      : m_Stream(stream), m_Header(header), m_Image(std::move(image)), m_Gamma(gamma) {}

  // Keeps which pixels the colour samples reach; false when the mask could
  // not be had beside the picture.
  bool KeepWrittenPixels() {
    const int64_t pixels = ZcSizeProduct(m_Header.width, m_Header.height);
    if (!PicturesOfOneFileAllowed(ZcSizeProduct(pixels, 4 + 1))) return false;
    m_Written.assign(static_cast<size_t>(pixels), 0);
    return true;
  }

  // Whether a sample fell outside the picture.
  bool SampleDropped() const { return m_SampleDropped; }

  // Whether every pixel had each colour channel written (true when they
  // are not kept).
  bool EveryPixelWritten() const {
    const uint8_t all = static_cast<uint8_t>((1u << m_Header.colours) - 1);
    return std::all_of(m_Written.begin(), m_Written.end(), [all](uint8_t written) { return written == all; });
  }

  // Carries out the instructions; true when the end-of-image instruction
  // was reached, false when the data ended first, an operation the format
  // does not define came first, or the picture could not take an alpha
  // channel.
  bool Run() {
    for (;;) {
      uint8_t head[2];
      if (m_Stream.ReadRaw(head, sizeof head) != sizeof head) return false;
      const uint8_t operation = head[0] & static_cast<uint8_t>(~kRleLongForm);
      const bool longForm = (head[0] & kRleLongForm) != 0;
      // The format gives the long form (a 16-bit operand after the operand
      // byte) to the operations that count lines, pixels or samples. A
      // channel's number has none: where the instruction after one with the
      // bit starts is not known (other readers take it as two bytes), so the
      // data are damaged. Nor has the end of the image, after which nothing
      // is read.
      if (longForm && operation == kRleSetChannel) return false;
      if (operation == kRleEndOfImage) return true;
      uint32_t operand = head[1];
      if (longForm) {
        uint8_t word[2];
        if (m_Stream.ReadRaw(word, sizeof word) != sizeof word) return false;
        operand = static_cast<uint32_t>(word[0] | word[1] << 8);
      }
      switch (operation) {
        case kRleSkipLines:
          // Any line at or past the top acts alike: kept there, it cannot overflow.
          m_Line = std::min(m_Line + static_cast<int32_t>(operand), m_Header.height);
          // A new line starts at its first column (a full line's last sample
          // leaves the column at the width, past which nothing is written).
          m_Column = 0;
          break;
        case kRleSetChannel:
          if (!SetChannel(operand)) return false;
          break;
        case kRleSkipPixels:
          // Any column at or past the width acts alike: kept there, it cannot overflow.
          m_Column = std::min(m_Column + static_cast<int32_t>(operand), m_Header.width);
          break;
        case kRleByteData:
          if (!ByteData(operand + 1)) return false;
          break;
        case kRleRunData:
          if (!RunData(operand + 1)) return false;
          break;
        default:
          return false;  // an operation the format does not define: the data are damaged
      }
      if (m_Stream.AtEnd()) return false;
    }
  }

  const ZcPtr<ZcImage>& Image() const { return m_Image; }

 private:
  bool SetChannel(uint32_t number) {
    m_Channel = number == kRleAlphaChannelNumber                       ? kRleAlphaChannel
                : number < static_cast<uint32_t>(m_Header.colours) ? static_cast<int16_t>(number)
                                                                   : kRleUndeclaredChannel;
    m_Column = 0;
    if (number != kRleAlphaChannelNumber || m_Image->HasAlphaChannel()) return true;
    // The first alpha line of a header that declared none: the colours go
    // over to an image with alpha, opaque until alpha samples say otherwise.
    // Both pictures are held while one is copied into the other.
    const int64_t pixels = ZcSizeProduct(m_Header.width, m_Header.height);
    if (!PicturesOfOneFileAllowed(ZcSizeProduct(pixels, 3 + 4))) return false;
    ZcPtr<ZcImage> withAlpha = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(m_Header.width, m_Header.height);
    if (withAlpha->GetPixelBase() == nullptr) return false;
    withAlpha->CopyContentsFrom(*m_Image);
    m_Image = withAlpha;
    return true;
  }

  bool ByteData(uint32_t count) {
    m_Samples.resize(std::max<size_t>(m_Samples.size(), count + 1));
    const uint32_t got = m_Stream.ReadRaw(m_Samples.data(), count + (count & 1));
    // A sample the data do not hold is not written.
    for (uint32_t i = 0; i < std::min(got, count); ++i) Put(m_Samples[i]);
    return got == count + (count & 1);
  }

  bool RunData(uint32_t count) {
    uint8_t word[2];
    if (m_Stream.ReadRaw(word, sizeof word) != sizeof word) return false;
    const uint8_t sample = Gamma(word[0]);
    for (uint32_t i = 0; i < count; ++i) PutAsIs(sample);
    return true;
  }

  uint8_t Gamma(uint8_t sample) const { return m_Gamma != nullptr ? m_Gamma[sample] : sample; }
  void Put(uint8_t sample) { PutAsIs(Gamma(sample)); }
  // A column at or past the width, a line at or past the top, or a channel
  // the header does not declare writes nothing, and the column stays where
  // it is. The one channel of a grey file is red, green and blue alike.
  void PutAsIs(uint8_t sample) {
    if (m_Column >= m_Header.width || m_Line >= m_Header.height || m_Channel == kRleUndeclaredChannel) {
      m_SampleDropped = true;
      return;
    }
    const int32_t row = m_Header.height - 1 - m_Line;
    m_Image->PutChannelValue(&sample, m_Column, row, m_Channel);
    if (!m_Written.empty() && m_Channel < m_Header.colours) {
      m_Written[static_cast<size_t>(row) * static_cast<size_t>(m_Header.width) + static_cast<size_t>(m_Column)] |=
          static_cast<uint8_t>(1u << m_Channel);
    }
    if (m_Header.colours == 1 && m_Channel == 0) {
      m_Image->PutChannelValue(&sample, m_Column, row, 1);
      m_Image->PutChannelValue(&sample, m_Column, row, 2);
    }
    ++m_Column;
  }

  ZcStream& m_Stream;
  const RleHeader& m_Header;
  ZcPtr<ZcImage> m_Image;
  const uint8_t* m_Gamma;
  int16_t m_Channel = 0;
  int32_t m_Column = 0;
  int32_t m_Line = 0;
  bool m_SampleDropped = false;
  RleBuffer<uint8_t> m_Samples;
  std::vector<uint8_t> m_Written;
};

}  // namespace

CodecFileTypes ZcCodecRle::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Utah RLE"), ZcString("rle"), kTypeCode, kTypeCode}};
}

bool ZcCodecRle::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kRleIdentifyBytes);
  if (head == nullptr || head[0] != 0x52 || head[1] != 0xCC) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecRle::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecRle::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  uint8_t fixed[kRleHeaderBytes];
  if (stream.ReadRaw(fixed, sizeof fixed) != sizeof fixed) return false;
  // The magic number, left and bottom are not used: the picture starts at
  // the bottom left whatever they say. Nor is the colour map's length: a
  // file with a colour map is refused.
  RleHeader header;
  header.width = RleInt16(fixed + 6);
  header.height = RleInt16(fixed + 8);
  header.flags = fixed[10];
  header.colours = fixed[11];
  header.bits = fixed[12];
  header.mapChannels = fixed[13];
  if (header.width < 1 || header.height < 1) return false;
  const std::string undecoded = RleUndecodedReason(header);
  if (!undecoded.empty()) {
    ShowMessage(ZcString(undecoded), stream.PathRef(), kMessageAlert, 0);
    return false;
  }

  // The background values and their filler byte (one filler byte alone
  // without a background).
  const bool background = (header.flags & kNoBackground) == 0;
  const uint32_t backgroundBytes = background ? header.colours + (header.colours % 2 == 0 ? 1u : 0u) : 1u;
  uint8_t backgroundValues[256] = {};
  if (stream.ReadRaw(backgroundValues, backgroundBytes) != backgroundBytes) return false;
  const ZcRgb24Pixel fill = background ? RleBackground(backgroundValues, header.colours) : ZcRgb24Pixel();

  bool gammaInUse = false;
  if ((header.flags & kComment) != 0) {
    uint8_t length[2];
    if (stream.ReadRaw(length, sizeof length) != sizeof length) return false;
    const int32_t commentBytes = RleInt16(length);
    const uint32_t withFiller = static_cast<uint32_t>(commentBytes + (commentBytes & 1));
    if (commentBytes < 0 || withFiller > StreamBytesLeft(stream)) return false;
    RleBuffer<uint8_t> comment(withFiller);
    stream.ReadRaw(comment.data(), withFiller);
    comment.resize(static_cast<size_t>(commentBytes));
    gammaInUse = RleGammaComment(comment);
  }
  uint8_t gamma[256];
  if (gammaInUse) RleGammaTable(gamma);

  // Alpha from the start for a file without background and for a header
  // that declares alpha; otherwise colour, switched to alpha by an alpha
  // line. Transparent from the start without a background and for the
  // flags byte 0x0D exactly; opaque until alpha samples say otherwise for
  // every other header.
  const bool clearFirst = (header.flags & kClearFirst) != 0;
  const bool alphaDeclared = (header.flags & kAlpha) != 0;
  const bool withAlpha = !background || alphaDeclared;
  const bool transparent =
      alphaDeclared && (!background || header.flags == (kClearFirst | kAlpha | kComment));
  // Without clear first every pixel comes from the instructions; cleared,
  // the background paints a picture of any size.
  if (!clearFirst &&
      !ImageDataWithinFile(ZcSizeProduct(header.width, header.height), StreamBytesLeft(stream),
                           kUtahRunLargestRatio, PictureBytes(header.width, header.height, withAlpha ? 32 : 24))) {
    return false;
  }
  if (!ImageSizeAllowed(header.width, header.height, withAlpha ? 32 : 24)) return false;
  // The instructions follow: a file cut before them holds no pixel.
  if (!PixelDataInFile(stream, stream.Tell())) return false;
  ZcPtr<ZcImage> image;
  if (withAlpha) {
    ZcPtr<ZcTypedImage<ZcRgba32Pixel>> rgba = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(header.width, header.height);
    if (rgba->GetPixelBase() == nullptr) return false;
    ZcRgba32Pixel start(clearFirst ? fill : ZcRgb24Pixel());
    start.alpha = transparent ? 0 : 255;
    if (clearFirst || start.alpha != 0) RleFill(*rgba, start, header.width, header.height);
    image = rgba;
  } else {
    ZcPtr<ZcTypedImage<ZcRgb24Pixel>> rgb = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(header.width, header.height);
    if (rgb->GetPixelBase() == nullptr) return false;
    if (clearFirst) RleFill(*rgb, fill, header.width, header.height);
    image = rgb;
  }

  RleDecoder decoder(stream, header, image, gammaInUse ? gamma : nullptr);
  if (!clearFirst && !decoder.KeepWrittenPixels()) return false;
  // Not cleared first, a pixel no instruction wrote has no colour from the
  // file: the picture is partial; so it is where the file holds samples
  // outside it.
  const bool whole = decoder.Run() && decoder.EveryPixelWritten() && !decoder.SampleDropped();
  result = decoder.Image();
  SetStillFrameResults(info, header.width, header.height);
  return whole;
}

bool ZcCodecRle::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecRle::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecRle"), &ZcCodecRle::CreateDefault);
  return false;
}

bool ZcCodecRle::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecRle>(starting); }

void ZcCodecRleUnitStartup() { StartImageCodecUnit<ZcCodecRle>(); }
