#pragma once
// The file module's start-up: the wildcard class name of the file choosers,
// the application's file list, and the class registrations of the records
// the module defines.

#include "foundation/ZcString.h"

// "ZcAnyFile": no class bears this name. A caller of a file chooser passes
// it to ask for any file rather than for the files of one class.
const ZcString& AnyFileClassName();

// The unit's start-up step: makes every application object built from now
// on hold a ZcFileInfoList, and appends the registrations of "ZcFileInfo"
// and then "ZcFileSpider" to hook list 2.
void ZcFileModuleUnitStartup();
