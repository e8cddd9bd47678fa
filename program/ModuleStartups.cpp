#include "program/ModuleStartups.h"

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcMemoryStream.h"

namespace {

using ModuleStartup = void (*)();

constexpr ModuleStartup kModuleStartups[] = {
    &ZcDateAndTimeUnitStartup,
    &ZcMemoryStreamUnitStartup,
    &ZcFileStreamUnitStartup,
};

}  // namespace

void RunModuleStartups() {
  for (ModuleStartup startup : kModuleStartups) startup();
}
