#pragma once
// stb_image's GIF frames composited, with the picture a disposal to the
// previous one brings back taken from stb_image's frame before the last
// (StbLibrary.cpp): its own loop reads that picture from memory before its
// buffer of frames.

#include <stb/stb_image.h>

// The last frame as stb_image composites it (4 samples a pixel, freed with
// stbi_image_free), or null with stbi_failure_reason() set. A frame after
// the first that stb_image cannot read ends the frames, its reason kept.
stbi_uc* StbLoadGifLastFrame(const stbi_uc* data, int size, int* width, int* height);
