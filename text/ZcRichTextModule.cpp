#include "text/ZcRichTextModule.h"

#include "image/typed/ZcOffscreenImage.h"
#include "text/ZcCharFontPair.h"
#include "text/ZcLogFont.h"
#include "text/ZcRichText.h"

namespace {

constexpr ZcHook kRichTextRegistrationHooks[] = {
    &RegisterZcCharFontPair,
    &RegisterZcLogFont,
    &RegisterZcRichText,
};

// Constant-initialised, so it holds before any initialiser runs and after
// every destructor.
bool g_ModuleReleased = false;

// The process-wide objects; marks them released when they end at exit.
struct ProcessModule {
  ZcRichTextModule module;
  ~ProcessModule() { g_ModuleReleased = true; }
};

}  // namespace

ZcRichTextModule::ZcRichTextModule() {
  // The images this module keeps give their bitmaps and contexts back to the
  // platform when they end. Having the platform's drawing state made first
  // (one offscreen image does it) lets that state end after them at exit.
  ZcPtr<ZcImage> probe = CreateOffscreenImage(1, 1, 24);
}

ZcRichTextModule* ZcRichTextModule::Get() {
  if (g_ModuleReleased) return nullptr;
  static ProcessModule process;
  return &process.module;
}

void AddRichTextRegistrationHooks(ZcHookList& list) {
  for (ZcHook hook : kRichTextRegistrationHooks) list.Add(hook);
}
