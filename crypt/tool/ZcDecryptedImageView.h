#pragma once
// How "View encrypted image file" decodes and shows the decrypted bytes. The
// image model, its codecs and the windows lie above the encryption tool, so
// the program installs the shower at start-up; until then the command is
// not built in and says so, decrypting nothing.
//
// A shower decodes the picture from `plaintext` (read in place, never
// written anywhere), then calls `bytesRead`, whatever became of the read,
// before it shows anything: the caller lets the decrypted bytes go there
// (cleared), as nothing reads them again, so that the picture is never
// shown beside them. When the read succeeded it shows the picture: the
// image view is shown and handed the picture (`component` as its sender).
// It then gives back the picture's pixel-type name ("?" for a type without
// one), its size and its two resolutions (0 where its file gives none). It
// answers false when the picture is shown, true when the bytes are not a
// picture it can read (nothing is shown then). `recognised` tells, whatever
// the answer, whether a codec recognised the bytes: one that recognised and
// refused them has said why through the message path where it had a
// reason; where none said anything, `reason` tells what became of the read
// ("Only part of the picture could be read").

#include <cstdint>
#include <functional>
#include <vector>

#include "crypt/ZcByteBuffer.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

using ZcDecryptedImageShower = bool (*)(ZcStream& plaintext, const std::function<void()>& bytesRead,
                                        ZcEventRecipient* component, ZcString& depthText, int32_t& width,
                                        int32_t& height, float& xRes, float& yRes, bool& recognised,
                                        ZcString& reason);

// The installed shower; null while none is.
ZcDecryptedImageShower InstalledDecryptedImageShower();
// Installs `shower` (null restores the default, none); returns the previous
// one, null when that was the default.
ZcDecryptedImageShower InstallDecryptedImageShower(ZcDecryptedImageShower shower);

// What the view makes of a picture's bytes, before it tells anything.
struct ZcDecryptedImageOutcome {
  // The shower showed the picture; its texts' facts follow.
  bool shown = false;
  ZcString depthText;
  int32_t width = 0;
  int32_t height = 0;
  float xRes = 0.0F;
  float yRes = 0.0F;
  // Whether a codec recognised the bytes.
  bool recognised = false;
  // What the codecs said besides their failures, as they said it: shown
  // whatever the outcome.
  std::vector<ZcShownMessage> notes;
  // For a picture not shown, why, before the file's path: the first failure
  // a codec told (codecs that tried after it tell of the same picture),
  // else what became of the read; empty for bytes no codec recognised.
  ZcString reason;
};

// Hands `plaintext` (its content: never the spare bytes behind it, which
// would make a cut file look whole) to `shower` as the file `path`, the
// codecs' messages caught, as "View encrypted image file" does, and lets it
// go (cleared) once the shower has read it, before the picture is shown: at
// most the picture and the one copy of the plaintext are held at once. The
// plaintext is empty afterwards. A tool that judges a picture's bytes goes
// through here too, so that it judges them on the user's path.
ZcDecryptedImageOutcome ReadDecryptedImage(ZcByteBuffer& plaintext, const ZcString& path,
                                           ZcDecryptedImageShower shower, ZcEventRecipient* component);
// The same for `size` bytes the caller holds in memory of its own, read
// only (a tool's file mapped into memory): `letGo` is called where the
// plaintext is let go, once the shower has read them, and again, harmless,
// after it.
ZcDecryptedImageOutcome ReadDecryptedImage(const uint8_t* bytes, size_t size, const std::function<void()>& letGo,
                                           const ZcString& path, ZcDecryptedImageShower shower,
                                           ZcEventRecipient* component);

// The alert's text for a picture not shown: the reason and the path ("Only
// part of the picture could be read: /home/ann/cut.bmp.zcx"), the path alone
// without a reason.
ZcString DecryptedImageRefusalText(const ZcDecryptedImageOutcome& outcome, const ZcString& path);

// The resolution text's number: the larger of the two resolutions (the
// horizontal one unless the vertical one is larger), truncated toward zero
// and held to the 32-bit range; NaN gives 0.
int32_t ResolutionNumber(float xRes, float yRes);
