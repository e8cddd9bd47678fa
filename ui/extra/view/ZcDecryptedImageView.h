#pragma once
// The picture side of "View encrypted image file": the encryption tool lies
// below the image model and the windows, so the program installs this
// function as the tool's shower at start-up; the tool hands it the
// decrypted bytes, which are decoded from memory and shown in the Quick
// view.

#include <cstdint>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

// Decodes `plaintext` through the codec choice. When a picture comes out,
// shows the Quick view ('QVes' true, true, no sender), hands it the picture
// ('VWiM' from `component`, an empty name, fitted), and gives back its
// pixel-type name ("?" for a type without one), size and resolutions; answers
// false. Answers true, sending nothing and leaving the outputs alone, when
// no codec reads the bytes or the read fails. `recognised` is whether a
// codec recognised the bytes (true whenever a picture is shown); `reason`,
// for bytes recognised and refused, what became of the read (a picture
// only in part, none at all), for the alert of a codec that said nothing.
// The picture stays only with the windows that took it.
bool ShowDecryptedImage(ZcStream& plaintext, ZcEventRecipient* component, ZcString& depthText, int32_t& width,
                        int32_t& height, float& xRes, float& yRes, bool& recognised, ZcString& reason);
