#pragma once
// The codec modules' start-up steps, in the order in which their codecs enter
// the codec list. That order decides every tie in the codec choice: the first
// codec that recognises a stream wins within a pass. The object-file codec
// comes first; each codec folder adds its rows here as its codecs are built.

#include <cstddef>

struct CodecStartup {
  const char* codecClass;  // the class name of the codec the step registers
  void (*startup)();
};

struct CodecStartupTable {
  const CodecStartup* entries;
  size_t count;
};

CodecStartupTable CodecStartups();

// Calls every codec module's start-up step, in table order.
void RunCodecStartups();
