#pragma once
// The rich-text module's process-wide objects and its start-up step.
//
//  - the measuring image: the surface on which a rich text without a scratch
//    image of its own is measured;
//  - the scratch-image cache (ZcScratchImageCache.h);
//  - the font cache: one platform record per face text looked up
//    (ZcLogFont::SetFace), in the order of the first lookups.
//
// They are made on first use and released at exit in the reverse order:
// the font cache, the scratch images from the sixth entry to the first, the
// measuring image. Every access goes through Get, which answers null once
// they have been released, so a rich text that ends later still ends cleanly.

#include <vector>

#include "foundation/ZcHookList.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"
#include "platform/win32/Gdi32.h"
#include "text/ZcScratchImageCache.h"

class ZcRichTextModule {
 public:
  // The process-wide objects, or null after they were released at exit.
  static ZcRichTextModule* Get();

  // Empty objects. The process has one (Get); a test may make its own.
  ZcRichTextModule();
  ZcRichTextModule(const ZcRichTextModule&) = delete;
  ZcRichTextModule& operator=(const ZcRichTextModule&) = delete;
  ~ZcRichTextModule() = default;

  // Built in this order, so released in the reverse one.
  ZcPtr<ZcImage> measuringImage;
  ZcScratchImageCache scratchImages;
  std::vector<LOGFONTA> fontCache;
};

// Appends the class registrations of the character, the font and the rich
// text, in this order, to `list`.
void AddRichTextRegistrationHooks(ZcHookList& list);
