// ReadWithGiflib: giflib's DGifSlurp over a file in memory, the frames
// composited as a GIF is shown.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceCheck.h"

namespace {

struct GifMemory {
  const std::string* bytes;
  size_t position = 0;
};

int GifMemoryRead(GifFileType* gif, GifByteType* buffer, int size) {
  auto* memory = static_cast<GifMemory*>(gif->UserData);
  const size_t left = memory->bytes->size() - memory->position;
  const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), left);
  std::memcpy(buffer, memory->bytes->data() + memory->position, count);
  memory->position += count;
  return static_cast<int>(count);
}

// giflib's errors that say the data is cut or wrong, as against a file
// that is no GIF or memory it could not have.
bool GifErrorIsDamage(int error) {
  return error != D_GIF_ERR_NOT_GIF_FILE && error != D_GIF_ERR_NOT_ENOUGH_MEM && error != D_GIF_ERR_OPEN_FAILED &&
         error != D_GIF_SUCCEEDED;
}

std::string GifErrorText(int error) {
  const char* text = GifErrorString(error);
  return std::string("giflib: ") + (text != nullptr ? text : "error " + std::to_string(error));
}

// The last of the control blocks giflib kept before a frame, how many
// there were, and the transparent colours their bytes could name to a
// reader that takes a control's fields from any of its sub-blocks (index 3
// of each of 4 bytes or more; any colour where one is shorter, whose
// fourth byte a reader takes from what it read before).
struct FrameControls {
  GraphicsControlBlock nearest;
  int count = 0;
  std::vector<int> namedColours;
  bool anyColour = false;
};

// What one control block asks for: nothing where its data is not the 4
// bytes of a control (giflib then leaves the record alone), as ours reads
// it.
GraphicsControlBlock ControlOf(const ExtensionBlock& block) {
  GraphicsControlBlock control;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  DGifExtensionToGCB(static_cast<size_t>(block.ByteCount), block.Bytes, &control);
  return control;
}

FrameControls ControlsBefore(const SavedImage& image) {
  FrameControls controls;
  controls.nearest.TransparentColor = NO_TRANSPARENT_COLOR;
  controls.nearest.DisposalMode = DISPOSAL_UNSPECIFIED;
  bool inControl = false;
  for (int e = 0; e < image.ExtensionBlockCount; ++e) {
    const ExtensionBlock& block = image.ExtensionBlocks[e];
    if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
      controls.nearest = ControlOf(block);
      ++controls.count;
      inControl = true;
    } else if (block.Function != CONTINUE_EXT_FUNC_CODE) {
      inControl = false;
    }
    if (!inControl) continue;
    if (block.ByteCount >= 4) {
      controls.namedColours.push_back(block.Bytes[3]);
    } else {
      controls.anyColour = true;
    }
  }
  return controls;
}

// The disposal a control asks for where it changes the picture: to the
// background or to the previous picture; none for the others (0 and 1 leave
// the frame in place, and so do the reserved 4 to 7, by our rule).
int Disposes(const GraphicsControlBlock& control) {
  const bool changes = control.DisposalMode == DISPOSE_BACKGROUND || control.DisposalMode == DISPOSE_PREVIOUS;
  return changes ? control.DisposalMode : DISPOSE_DO_NOT;
}

// Paints the frames onto the screen: each frame's opaque pixels over what
// is there. A frame whose control asks to dispose of it to the background
// leaves its rectangle transparent for the next, and one that asks for the
// previous picture leaves its rectangle as it was before the frame; the
// reserved methods 4 to 7 leave the frame in place, as 0 and 1 do. Pixels
// no frame drew are transparent. Each pixel's flag in `decoded.ruledByOurs`
// says whether a rule of ours decided it: one no frame drew, or a disposal
// to the background cleared (transparent, where another reader shows the
// background colour); where a rule of ours chose a frame's control and
// giflib's own rule (DGifSavedExtensionToGCB: the first control, none
// where its data are not 4 bytes) chooses otherwise, or chooses none
// where the frame has a control block ours reads otherwise (of several,
// the nearest; a control of another size, nothing; a reserved disposal,
// none), what that choice decides: whether the frame's pixels of a colour
// either choice (or a reader's) could make transparent show, and, where
// the disposal is in doubt, all of the frame's rectangle the next frame
// finds. The frame's other pixels show its colours by every choice: they
// are giflib's. A frame with no control block before it has none by
// giflib's own rule as by ours, whatever an earlier frame's asked for (a
// control covers the one image after it, as the format says): its pixels
// are giflib's too, and giflib speaks for ours against a reader that
// carries an earlier transparent colour or disposal on to it.
void Composite(const GifFileType* gif, DecodedPicture& decoded) {
  const int32_t width = decoded.width;
  const int32_t height = decoded.height;
  decoded.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  std::vector<uint8_t>& ruled = decoded.ruledByOurs;
  ruled.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 1);
  const auto forRect = [&](const GifImageDesc& desc, auto visit) {
    for (int32_t y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, height); ++y) {
      for (int32_t x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, width); ++x) visit(x, y);
    }
  };
  const auto at = [width](int32_t x, int32_t y) {
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  };
  // The last frame's rectangle as it was before the frame, for a disposal
  // to it: four samples and the flag a pixel.
  std::vector<uint16_t> before;
  int previousDisposal = DISPOSAL_UNSPECIFIED;
  int lastTransparentColour = NO_TRANSPARENT_COLOR;
  // The last frame's disposal was ours to choose.
  bool disposalRuled = false;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i > 0 && (previousDisposal == DISPOSE_BACKGROUND || previousDisposal == DISPOSE_PREVIOUS)) {
      size_t k = 0;
      forRect(gif->SavedImages[i - 1].ImageDesc, [&](int32_t x, int32_t y) {
        const size_t p = at(x, y);
        for (size_t s = 4 * p; s < 4 * p + 4; ++s) {
          decoded.rgba[s] = previousDisposal == DISPOSE_PREVIOUS ? before[k++] : 0;
        }
        ruled[p] = previousDisposal == DISPOSE_PREVIOUS ? static_cast<uint8_t>(before[k++]) : 1;
      });
    }
    // What the last frame left, where its disposal was ours to choose.
    if (i > 0 && disposalRuled) {
      forRect(gif->SavedImages[i - 1].ImageDesc, [&](int32_t x, int32_t y) { ruled[at(x, y)] = 1; });
    }
    // The control block nearest the image is its own, as ours and
    // MagickCore take it, and asks for nothing where its data are not 4
    // bytes. giflib keeps every block before the image, and its own rule,
    // DGifSavedExtensionToGCB, takes the first, and gives none where that
    // one's data are not 4 bytes or the image has none: where the image has
    // a block ours passes over, its pixels are then ours to decide wherever
    // another reader could decide them otherwise (that block, an earlier
    // image's control that asked for something), and so are they where
    // giflib's control asks otherwise than ours. Of an image with no block,
    // giflib's "none" is its own reading.
    const FrameControls controls = ControlsBefore(image);
    const GraphicsControlBlock& control = controls.nearest;
    GraphicsControlBlock own;
    const bool giflibAnswers = DGifSavedExtensionToGCB(const_cast<GifFileType*>(gif), i, &own) == GIF_OK;
    const bool ours = !giflibAnswers && controls.count > 0;
    // The colours whose pixels show or not by our choice of the control.
    std::vector<int> chosen;
    bool anyColourChosen = false;
    if (giflibAnswers && own.TransparentColor != control.TransparentColor) {
      chosen = {own.TransparentColor, control.TransparentColor};
    } else if (ours) {
      chosen = controls.namedColours;
      chosen.push_back(control.TransparentColor);
      chosen.push_back(lastTransparentColour);
      anyColourChosen = controls.anyColour;
    }
    const auto colourChosen = [&](int index) {
      return anyColourChosen || std::find(chosen.begin(), chosen.end(), index) != chosen.end();
    };
    disposalRuled = (giflibAnswers ? Disposes(own) != Disposes(control) : ours) ||
                    control.DisposalMode > DISPOSE_PREVIOUS;
    if (controls.count > 0) lastTransparentColour = control.TransparentColor;
    previousDisposal = control.DisposalMode;
    const GifImageDesc& desc = image.ImageDesc;
    if (previousDisposal == DISPOSE_PREVIOUS) {
      before.clear();
      forRect(desc, [&](int32_t x, int32_t y) {
        const size_t p = at(x, y);
        before.insert(before.end(), decoded.rgba.begin() + static_cast<std::ptrdiff_t>(4 * p),
                      decoded.rgba.begin() + static_cast<std::ptrdiff_t>(4 * p + 4));
        before.push_back(ruled[p]);
      });
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (image.RasterBits == nullptr) continue;
    forRect(desc, [&](int32_t x, int32_t y) {
      const size_t p = at(x, y);
      const int index = image.RasterBits[static_cast<size_t>(y - desc.Top) * static_cast<size_t>(desc.Width) +
                                         static_cast<size_t>(x - desc.Left)];
      if (colourChosen(index)) ruled[p] = 1;
      if (index == control.TransparentColor) return;
      // Indices beyond the colour table (or without one) show black.
      GifColorType colour{0, 0, 0};
      if (map != nullptr && index < map->ColorCount) colour = map->Colors[index];
      decoded.rgba[4 * p] = static_cast<uint16_t>(colour.Red * 257);
      decoded.rgba[4 * p + 1] = static_cast<uint16_t>(colour.Green * 257);
      decoded.rgba[4 * p + 2] = static_cast<uint16_t>(colour.Blue * 257);
      decoded.rgba[4 * p + 3] = 65535;
      ruled[p] = colourChosen(index) ? 1 : 0;
    });
  }
}

}  // namespace

DecodedPicture ReadWithGiflib(const std::string& bytes) {
  DecodedPicture decoded;
  GifMemory memory{&bytes};
  int error = D_GIF_SUCCEEDED;
  GifFileType* gif = DGifOpen(&memory, GifMemoryRead, &error);
  if (gif == nullptr) {
    decoded.reason = GifErrorText(error);
    decoded.damaged = GifErrorIsDamage(error);
    return decoded;
  }
  const bool slurped = DGifSlurp(gif) == GIF_OK;
  if (!slurped) {
    decoded.reason = GifErrorText(gif->Error);
    decoded.damaged = GifErrorIsDamage(gif->Error);
  }
  // Our reader grows the screen to hold every frame that has pixels, so
  // that none is cut off.
  int32_t width = gif->SWidth;
  int32_t height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
    if (desc.Width <= 0 || desc.Height <= 0) continue;
    width = std::max(width, desc.Left + desc.Width);
    height = std::max(height, desc.Top + desc.Height);
  }
  // Screens past this are not the tests' small ones: left unread.
  const int64_t pixels = int64_t{width} * height;
  if (gif->ImageCount > 0 && pixels > 0 && pixels <= kReferenceMostPixels) {
    decoded.outcome = slurped ? ReadOutcome::kWhole : ReadOutcome::kPartial;
    decoded.width = width;
    decoded.height = height;
    decoded.sizeRuledByOurs = width != gif->SWidth || height != gif->SHeight;
    Composite(gif, decoded);
  } else if (slurped) {
    decoded.reason = gif->ImageCount == 0 ? "giflib: no image in the file" : "giflib: screen too large to compare";
  }
  int closeError = 0;
  DGifCloseFile(gif, &closeError);
  return decoded;
}

namespace {
DecodedPicture GiflibReader(const std::string& bytes, const std::string&) { return ReadWithGiflib(bytes); }
}  // namespace

const ReferenceReader kGiflib{"giflib", GiflibReader, {"gif"}, {"gif"}, nullptr};
