// stb_image's code, compiled once for the reference check. It is the
// reference, not code under test: built without the sanitizers (its own
// shifts of negative values are not our faults to find), and outside the
// unity batches (its implementation macro must come before its header).

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <vector>

// Declared in StbGifFrames.h, which this file cannot include a second time
// behind the implementation.
// stbi_load_gif_from_memory's loop, but for the picture a disposal to the
// previous one brings back: stb_image's loop hands its frame decoder a
// pointer two frames before the start of its buffer of frames (memory it
// does not own, read as that picture); here it is the frame before the
// last, which the loop means.
stbi_uc* StbLoadGifLastFrame(const stbi_uc* data, int size, int* width, int* height) {
  stbi__context s;
  stbi__start_mem(&s, data, size);
  if (!stbi__gif_test(&s)) return stbi__errpuc("not GIF", "Image was not as a gif type.");
  stbi__gif g;
  std::memset(&g, 0, sizeof g);
  std::vector<stbi_uc> beforeLast;
  std::vector<stbi_uc> last;
  int frames = 0;
  int components = 0;
  while (true) {
    stbi_uc* u = stbi__gif_load_next(&s, &g, &components, 4, frames >= 2 ? beforeLast.data() : nullptr);
    if (u == nullptr || u == reinterpret_cast<stbi_uc*>(&s)) break;
    beforeLast.swap(last);
    last.assign(u, u + static_cast<size_t>(g.w) * static_cast<size_t>(g.h) * 4);
    *width = g.w;
    *height = g.h;
    ++frames;
  }
  STBI_FREE(g.out);
  STBI_FREE(g.history);
  STBI_FREE(g.background);
  if (frames == 0) return nullptr;
  auto* picture = static_cast<stbi_uc*>(stbi__malloc(last.size()));
  if (picture != nullptr) std::memcpy(picture, last.data(), last.size());
  return picture;
}
