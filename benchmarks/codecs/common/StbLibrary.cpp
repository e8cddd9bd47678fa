// The stb libraries' code, compiled once for every codec benchmark.

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "benchmarks/codecs/common/StbLibrary.h"

void AppendStbBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
