/*
 * Helpers shared by the picture codecs: bounded stream reading, results for still images, size
 * checks made before memory is taken, and narrowing of pixels to 8 bits. The size checks build on
 * each other, with a negative byte count standing for a size that could not be computed; it is
 * passed on to the final check, not treated as small. ZcStreamBlock hides from its user whether
 * bytes were borrowed from a memory stream or copied.
 */
#include "codecs/common/ZcCodecReading.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"

namespace {

constexpr double kStillFrameRate = 30.0;

}  // namespace

int64_t StreamBytesLeft(ZcStream& stream) {
  const int64_t size = stream.GetSize();
  const int64_t position = stream.Tell();
  // A position past the end gives 0, not a negative count: size 10 and position 12 leave nothing.
  return position < size ? size - position : 0;
}

uint32_t ReadBlockZeroFilled(ZcStream& stream, void* buffer, uint32_t count) {
  if (count == 0) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  uint32_t delivered = stream.ReadBytes(bytes, count);
  // Keeps the two subtractions below from wrapping around. When 100 bytes are asked for and 30
  // arrive, 70 are zeroed and 70 is the answer.
  if (delivered > count) delivered = count;
  std::memset(bytes + delivered, 0, count - delivered);
  return count - delivered;
}

const uint8_t* StreamBytesInMemory(ZcStream& stream) {
  const auto* memory = dynamic_cast<const ZcMemoryStream*>(&stream);
  return memory != nullptr ? memory->Block() : nullptr;
}

bool ZcStreamBlock::Take(ZcStream& stream, size_t count) {
  Release();
  const int64_t left = StreamBytesLeft(stream);
  const uint32_t position = stream.Tell();
  const uint8_t* memory = StreamBytesInMemory(stream);
  // Borrows the bytes without copying, so they stay valid only while the stream keeps its block in
  // place. A memory stream with too few bytes left takes the copying path instead, where the
  // shortfall is zeroed and counted in m_Missing.
  if (memory != nullptr && static_cast<uint64_t>(left) >= count) {
    m_Data = count > 0 ? memory + position : &kNoBytes;
    m_Size = count;
    // Nothing was read on this path, so the position is moved by hand to end up behind the block,
    // as a read would leave it.
    stream.Seek(static_cast<uint32_t>(position + count));
    return true;
  }
  // ReadBytes takes a 32-bit count. Failing here or at the allocation leaves the block empty, as
  // Release set it, and the stream where it was.
  if (count > UINT32_MAX) return false;
  m_Copy = NewPictureBlock(count);
  if (!m_Copy) return false;
  m_Missing = ReadBlockZeroFilled(stream, m_Copy.get(), static_cast<uint32_t>(count));
  m_Data = count > 0 ? m_Copy.get() : &kNoBytes;
  m_Size = count;
  return true;
}

void ZcStreamBlock::Release() {
  m_Copy.reset();
  m_Data = &kNoBytes;
  m_Size = 0;
  m_Missing = 0;
}

bool ImageTiledFlag(const ZcPtr<ZcStreamingInfo>& info) {
  const ZcImageStreamInfo* imageInfo = dynamic_cast<const ZcImageStreamInfo*>(info.Get());
  return imageInfo != nullptr && imageInfo->tiled;
}

void SetStillFrameResults(const ZcPtr<ZcStreamingInfo>& info, int32_t width, int32_t height) {
  if (!info) return;
  info->frameCount = 1;
  info->imageSize = ZcPoint(width, height);
  info->frameRate = kStillFrameRate;
  info->duration = 0.0;
  info->isSequence = false;
}

int64_t PictureBytes(int64_t width, int64_t height, int32_t bitsPerPixel) {
  // Rows are rounded up to whole bytes before the height is applied: 10 pixels of 1 bit take 2
  // bytes, so three rows take 6, not the 4 that 30 packed bits would need.
  const int64_t rowBits = ZcSizeProduct(width, bitsPerPixel < 1 ? 1 : bitsPerPixel);
  const int64_t rowBytes = rowBits < 0 ? -1 : (rowBits + 7) / 8;
  return ZcSizeProduct(rowBytes, height);
}

bool ImageSizeAllowed(int64_t width, int64_t height, int32_t bitsPerPixel) {
  // Tested before any product is formed, so PictureBytes gets only positive sides within the
  // limit.
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage),
                ZcString("The data gives an image of " + std::to_string(width) + " by " + std::to_string(height) +
                         " pixels; each side must be 1 to " + std::to_string(kMaxImageSide) + "."),
                kMessageAlert, 0);
    return false;
  }
  return ZcCheckPictureAllocation(width, height, PictureBytes(width, height, bitsPerPixel));
}

bool ImageDataWithinFile(int64_t dataBytes, int64_t bytesLeft, int64_t largestRatio, int64_t pictureBytes) {
  constexpr int64_t kPartHeld = 4;  // a quarter of the data
  // Small images cost too little to refuse whatever their file holds; a
  // picture of little data may still be a large one.
  constexpr int64_t kAlwaysAllowed = 1 << 20;
  if (dataBytes >= 0 && pictureBytes >= 0 && std::max(dataBytes, pictureBytes) <= kAlwaysAllowed) return true;
  // With a largest ratio of 100, one stored byte may account for 400 bytes of data; 8,000,000
  // bytes of data then need at least 20,000 bytes left in the file. The division rounds up, so
  // that any data at all needs one byte.
  const int64_t perStoredByte = std::max<int64_t>(largestRatio, 1) * kPartHeld;
  const int64_t needed = dataBytes < 0 || pictureBytes < 0 ? -1 : (dataBytes + perStoredByte - 1) / perStoredByte;
  // Pictures of no data (layers without area) need no byte of the file.
  if (needed == 0) return true;
  return ZcCheckAllocation(needed, std::max<int64_t>(bytesLeft, 0), ZcAllocationKind::kImage);
}

bool PicturesOfOneFileAllowed(int64_t dataBytes, int64_t storedBytes, int64_t largestRatio, int64_t heldBytes) {
  // The held memory is checked only once the file has proved large enough for the data.
  return ImageDataWithinFile(dataBytes, storedBytes, largestRatio, heldBytes) &&
         ZcCheckHeldTogether(heldBytes, ZcAllocationKind::kImage);
}

bool PicturesOfOneFileAllowed(int64_t heldBytes) { return ZcCheckHeldTogether(heldBytes, ZcAllocationKind::kImage); }

bool PixelDataInFile(ZcStream& stream, int64_t dataStart) {
  return dataStart >= 0 && dataStart < int64_t{stream.GetSize()};
}

void SeekWithinStream(ZcStream& stream, int64_t position) {
  const int64_t size = stream.GetSize();
  // In a stream of 100 bytes, -5 goes to 0 and 250 to 100. Clamping in 64 bits comes before the
  // cast, which would turn a negative position into a huge one.
  stream.Seek(static_cast<uint32_t>(std::max<int64_t>(0, std::min(position, size))));
}

namespace {

// The pixel kinds of 16-bit samples the model narrows by their high bytes:
// grey and colour (the depth and coordinate maps of 16 bits are no samples
// of light, and keep the model's own conversion).
bool HasSixteenBitSamples(const ZcImage& image) {
  const uint32_t family = image.GetPixelFamily();
  return image.GetBitsPerChannel() == 16 && (family == ZcFourCC("Rgba") || family == ZcFourCC("GraB"));
}

}  // namespace

// The pixel format is examined once here, so At only tests a flag for each pixel.
ZcPixelsInBytes::ZcPixelsInBytes(ZcImage& image) : m_Image(image), m_Narrows(HasSixteenBitSamples(image)) {}

ZcRgba32Pixel ZcPixelsInBytes::At(int32_t x, int32_t y) const {
  if (!m_Narrows) return m_Image.GetPixelRgba32(x, y);
  const ZcRgba64Pixel wide = m_Image.GetPixelRgba64(x, y);
  ZcRgba32Pixel pixel;
  pixel.red = SixteenBitsToByte(wide.red);
  pixel.green = SixteenBitsToByte(wide.green);
  pixel.blue = SixteenBitsToByte(wide.blue);
  pixel.alpha = SixteenBitsToByte(wide.alpha);
  return pixel;
}

void ZcPixelsInBytes::CopyInto(ZcImage& to) const {
  int32_t width = 0;
  int32_t height = 0;
  m_Image.GetSize(width, height);
  int32_t toWidth = 0;
  int32_t toHeight = 0;
  to.GetSize(toWidth, toHeight);
  // Only the shared top left area is copied, without scaling: 10 by 10 into 8 by 20 fills 8 by 10
  // and leaves the rest of the target alone.
  width = std::min(width, toWidth);
  height = std::min(height, toHeight);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) to.PutPixelRgba32(At(x, y), x, y);
  }
}
