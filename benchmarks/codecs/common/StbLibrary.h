#pragma once
// stb_image and stb_image_write, the baselines the codec benchmarks run
// beside: their declarations, and the stb writers' output callback. One
// source file (StbLibrary.cpp) holds their code.

#include <string>

// The stb headers are not written for this project's warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// An stb writer's callback appending to the std::string its context points at.
void AppendStbBytes(void* context, void* data, int size);
