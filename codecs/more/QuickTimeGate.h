#pragma once
// The gate in front of the movie services: they are started the first time
// anything asks whether they can be used, never at program start, and ended
// by a hook of hook list 2 when the quit query asks it with false. Without
// the media layer the gate answers false, once tried, for the whole run.

// Whether the movie services are started and usable. The first call starts
// the media layer (flags 0) and then the movie toolbox; when the toolbox
// fails, the media layer is ended again. Later calls answer the remembered
// result without calling the services. Nothing is shown.
bool QuickTimeAvailable();

// Whether the gate stayed closed because the media layer or the movie
// toolbox answered "not installed" (it tries first, as QuickTimeAvailable).
bool QuickTimeNotInstalled();

// Tells the user that the media layer is missing: the alert "`what` need a
// media layer that is not installed on this system" ("Movies need a media
// layer ...", "PICT pictures need a media layer ..."). For the codecs that
// claim a movie or picture file they cannot read here.
void ShowMediaLayerMissing(const char* what = "Movies");

// Hook list 2's hook: with true it does nothing; with false (the quit query)
// it ends the movie toolbox and the media layer when they are started, so
// the gate answers false from then on. Always false: it never vetoes a quit.
bool QuickTimeShutdownHook(bool starting);

// The gate's two process-wide flags, for tests that put them back.
struct QuickTimeGateFlags {
  bool tried = false;
  bool started = false;
  bool notInstalled = false;
};
QuickTimeGateFlags GetQuickTimeGateFlags();
void SetQuickTimeGateFlags(const QuickTimeGateFlags& flags);
