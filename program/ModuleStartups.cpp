#include "program/ModuleStartups.h"

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcFileStream.h"

namespace {

using ModuleStartup = void (*)();

constexpr ModuleStartup kModuleStartups[] = {
    &ZcDateAndTimeUnitStartup,
    &ZcFileStreamUnitStartup,
};

}  // namespace

void RunModuleStartups() {
  for (ModuleStartup startup : kModuleStartups) startup();
}
