#include "codecs/common/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>

#include "foundation/ZcStream.h"
#include "image/core/ZcColorTable.h"
#include "image/core/ZcPictureMemory.h"

namespace {

// giflib's output function: answers the bytes the stream took, so a short
// write fails the encoder. Nothing may throw through giflib's C frames.
int GifWriteToStream(GifFileType* gif, const GifByteType* data, int count) {
  try {
    auto* stream = static_cast<ZcStream*>(gif->UserData);
    if (count <= 0) return 0;
    return static_cast<int>(stream->WriteRaw(data, static_cast<uint32_t>(count)));
  } catch (...) {
    return 0;
  }
}

// Closes the encoder after a failed step and answers that step's error;
// the close's own error is dropped.
int32_t GifAbortWrite(GifFileType* gif) {
  const int32_t error = gif->Error != 0 ? gif->Error : E_GIF_ERR_WRITE_FAILED;
  int ignored = 0;
  EGifCloseFile(gif, &ignored);
  return error;
}

}  // namespace

int32_t GifBitsForColours(int32_t count) {
  int32_t n = 1;
  while (n < 8 && (1 << n) < count) ++n;
  return n;
}

int32_t GifWriteIndexedImage(const GifWriter& writer) {
  int error = 0;
  GifFileType* gif = EGifOpen(writer.stream, &GifWriteToStream, &error);
  if (gif == nullptr) return error != 0 ? error : E_GIF_ERR_NOT_ENOUGH_MEM;

  const int32_t bits = GifBitsForColours(writer.colourTable->GetColorCount());
  const ZcPictureVector<ZcRgba32Pixel>& palette = writer.colourTable->GetPalette();
  ZcPictureVector<GifColorType> colours(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
  for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) {
    colours[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) {
    gif->Error = E_GIF_ERR_NOT_ENOUGH_MEM;
    return GifAbortWrite(gif);
  }
  // giflib copies the map; the code size follows the screen's bits (at least 2).
  const bool described = EGifPutScreenDesc(gif, writer.width, writer.height, bits, 0, map) == GIF_OK &&
                         EGifPutImageDesc(gif, 0, 0, writer.width, writer.height, false, nullptr) == GIF_OK;
  GifFreeMapObject(map);
  if (!described) return GifAbortWrite(gif);

  // The encoder may change the line it is given; the table's indices stay.
  ZcPictureVector<GifPixelType> line(static_cast<size_t>(writer.width));
  const uint8_t* indices = writer.colourTable->GetIndexBuffer();
  for (int32_t y = 0; y < writer.height; ++y) {
    std::copy(indices + static_cast<size_t>(y) * writer.width, indices + static_cast<size_t>(y + 1) * writer.width,
              line.begin());
    if (EGifPutLine(gif, line.data(), writer.width) != GIF_OK) return GifAbortWrite(gif);
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) return error != 0 ? error : E_GIF_ERR_CLOSE_FAILED;
  return 0;
}
