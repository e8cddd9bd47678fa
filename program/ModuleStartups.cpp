#include "program/ModuleStartups.h"

#include "foundation/ZcDateAndTime.h"

namespace {

using ModuleStartup = void (*)();

constexpr ModuleStartup kModuleStartups[] = {
    &ZcDateAndTimeUnitStartup,
};

}  // namespace

void RunModuleStartups() {
  for (ModuleStartup startup : kModuleStartups) startup();
}
