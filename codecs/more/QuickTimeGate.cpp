/*
 * Starts the movie services on demand and keeps the outcome in one process-wide set of flags.
 * QuickTimeAvailable does the starting, QuickTimeNotInstalled goes through it before reading the
 * reason, and the shutdown hook ends both services in the reverse order.
 */
#include "codecs/more/QuickTimeGate.h"

#include <string>

#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"
#include "platform/quicktime/MovieServices.h"

namespace {
QuickTimeGateFlags g_quickTimeGate;
}  // namespace

bool QuickTimeAvailable() {
  if (g_quickTimeGate.tried) return g_quickTimeGate.started;
  g_quickTimeGate.tried = true;
  ZbMovieServices& services = ZbCurrentMovieServices();
  const OSErr layer = services.StartMediaLayer(0);
  if (layer != kZqNoErr) {
    // Any other error leaves notInstalled false, so a layer that is present but fails to start is
    // not reported as missing.
    g_quickTimeGate.notInstalled = layer == kZqNotInstalledErr;
    return false;
  }
  g_quickTimeGate.started = true;
  const OSErr toolbox = services.InitializeMovieToolbox();
  if (toolbox != kZqNoErr) {
    g_quickTimeGate.started = false;
    g_quickTimeGate.notInstalled = toolbox == kZqNotInstalledErr;
    services.EndMediaLayer();
  }
  return g_quickTimeGate.started;
}

bool QuickTimeNotInstalled() {
  QuickTimeAvailable();
  return g_quickTimeGate.notInstalled;
}

void ShowMediaLayerMissing(const char* what) {
  ShowMessage(ZcString(std::string(what) + " need a media layer that is not installed on this system"), ZcString(),
              kMessageAlert, 0);
}

bool QuickTimeShutdownHook(bool starting) {
  if (starting || !g_quickTimeGate.started) return false;
  ZbMovieServices& services = ZbCurrentMovieServices();
  services.EndMovieToolbox();
  services.EndMediaLayer();
  // tried stays set, so a later QuickTimeAvailable answers false without starting the services
  // again.
  g_quickTimeGate.started = false;
  return false;
}

QuickTimeGateFlags GetQuickTimeGateFlags() { return g_quickTimeGate; }

void SetQuickTimeGateFlags(const QuickTimeGateFlags& flags) { g_quickTimeGate = flags; }
