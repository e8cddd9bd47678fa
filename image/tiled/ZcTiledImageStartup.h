#pragma once
// The start-up step of the tiled and indexed images.

// Enters the palette image's maker under "ZcImageIndexedColor" in the image
// core's maker table (the factory's palette images) and appends its
// class-registration hook (object streams).
void ZcTiledImageUnitStartup();
