#pragma once
// The start-up step of the tiled and indexed images.

class ZcHookList;

// Enters the palette image's maker under "ZcImageIndexedColor" and each
// tiled class's under its type name ("ZcImageTiled<ZcRgba32Pixel>", ...) in
// the image core's maker table, for the factory. Tiled classes have no
// class-registry creator: object streams cannot make them.
void RegisterTiledImageMakers();
// Appends the palette image's class-registration hook, for object streams.
void AddTiledImageRegistrationHooks(ZcHookList& list);

// The unit's start-up step: both of the above, the hook on the global
// class-registration list.
void ZcTiledImageUnitStartup();
