#pragma once
// The picture side of "View encrypted image file": the encryption tool lies
// below the image model and the windows, so the program installs this
// function as the tool's shower at start-up; the tool hands it the
// decrypted bytes, which are decoded from memory and shown in the Quick
// view.

#include <cstdint>
#include <functional>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

// What the view makes of decrypted bytes before it shows anything.
struct ZcDecryptedImageRead {
  // Whether a codec recognised the bytes, and the first that did (its type
  // code; 0 for none).
  bool recognised = false;
  uint32_t codecType = 0;
  // The picture the read left, whole or in part; null for none.
  ZcPtr<ZcImage> image;
  // The read answered whole and left a picture: the only one shown.
  bool whole = false;
  // For recognised bytes that are not shown, what became of the read ("Only
  // part of the picture could be read", "No picture could be read from it"),
  // for the alert of a codec that said nothing.
  ZcString reason;
};

// Decodes `plaintext` through the codec choice, as the view does: the first
// codec that recognises the bytes is the one named, the choice then reads
// them (ZcCodec::ReadAny for a picture), and a layered document gives its
// merged picture, titled with the stream's name. `tiled` asks the reader
// for a tiled image. Nothing is sent or shown.
ZcDecryptedImageRead DecodeDecryptedImage(ZcStream& plaintext, bool tiled = false);

// Decodes `plaintext` (DecodeDecryptedImage), then calls `bytesRead`, where
// the caller lets the bytes go: nothing reads them again, and the picture
// is shown without them. When a whole picture came out, shows the Quick
// view ('QVes' true, true, no sender), hands it the
// picture ('VWiM' from `component`, an empty name, fitted), and gives back
// its pixel-type name ("?" for a type without one), size and resolutions;
// answers false. Answers true, sending nothing and leaving the outputs
// alone, when no codec reads the bytes or the read is not whole.
// `recognised` is whether a codec recognised the bytes (true whenever a
// picture is shown); `reason`, for bytes recognised and refused, what became
// of the read, for the alert of a codec that said nothing. The picture stays
// only with the windows that took it.
bool ShowDecryptedImage(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* component,
                        ZcString& depthText, int32_t& width, int32_t& height, float& xRes, float& yRes,
                        bool& recognised, ZcString& reason);
