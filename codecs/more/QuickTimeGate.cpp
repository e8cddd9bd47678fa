#include "codecs/more/QuickTimeGate.h"

#include "platform/quicktime/MovieServices.h"

namespace {
QuickTimeGateFlags g_quickTimeGate;
}  // namespace

bool QuickTimeAvailable() {
  if (g_quickTimeGate.tried) return g_quickTimeGate.started;
  g_quickTimeGate.tried = true;
  ZbMovieServices& services = ZbCurrentMovieServices();
  if (services.StartMediaLayer(0) != kZqNoErr) return false;
  g_quickTimeGate.started = true;
  if (services.InitializeMovieToolbox() != kZqNoErr) {
    g_quickTimeGate.started = false;
    services.EndMediaLayer();
  }
  return g_quickTimeGate.started;
}

bool QuickTimeShutdownHook(bool starting) {
  if (starting || !g_quickTimeGate.started) return false;
  ZbMovieServices& services = ZbCurrentMovieServices();
  services.EndMovieToolbox();
  services.EndMediaLayer();
  g_quickTimeGate.started = false;
  return false;
}

QuickTimeGateFlags GetQuickTimeGateFlags() { return g_quickTimeGate; }

void SetQuickTimeGateFlags(const QuickTimeGateFlags& flags) { g_quickTimeGate = flags; }
