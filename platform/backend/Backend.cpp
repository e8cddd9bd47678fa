/*
 * Holds the backend in use as a bare pointer, null standing for the headless one.
 */
#include "platform/backend/Backend.h"

#include "platform/backend/headless/HeadlessBackend.h"

namespace {
ZbBackend* g_installedBackend = nullptr;
}  // namespace

ZbBackend& ZbCurrent() { return g_installedBackend ? *g_installedBackend : ZhHeadlessBackend::Instance(); }

// Deletes neither backend; passing the result back in, null included, restores the earlier state.
ZbBackend* ZbInstall(ZbBackend* backend) {
  ZbBackend* previous = g_installedBackend;
  g_installedBackend = backend;
  return previous;
}
