#include "platform/backend/Backend.h"

#include "platform/backend/headless/HeadlessBackend.h"

namespace {
ZbBackend* g_installed = nullptr;
}  // namespace

ZbBackend& ZbCurrent() { return g_installed ? *g_installed : ZhHeadlessBackend::Instance(); }

ZbBackend* ZbInstall(ZbBackend* backend) {
  ZbBackend* previous = g_installed;
  g_installed = backend;
  return previous;
}
