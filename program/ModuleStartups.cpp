#include "program/ModuleStartups.h"

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcMemoryStream.h"

namespace {

using ModuleStartup = void (*)();

constexpr ModuleStartup kModuleStartups[] = {
    &ZcDateAndTimeUnitStartup,
    &ZcMemoryStreamUnitStartup,
};

}  // namespace

void RunModuleStartups() {
  for (ModuleStartup startup : kModuleStartups) startup();
}
