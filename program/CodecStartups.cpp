#include "program/CodecStartups.h"

#include "foundation/ZcCodecZst.h"

namespace {

constexpr CodecStartup kCodecStartups[] = {
    {"ZcCodecZst", &ZcCodecZstUnitStartup},
};

}  // namespace

CodecStartupTable CodecStartups() { return {kCodecStartups, sizeof kCodecStartups / sizeof kCodecStartups[0]}; }

void RunCodecStartups() {
  for (const CodecStartup& entry : kCodecStartups) entry.startup();
}
