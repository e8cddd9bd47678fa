#include "filetools/ZcFileModule.h"

#include <new>

#include "app/ZcApp.h"
#include "app/ZcFileDialogFilter.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcFileInfoList.h"
#include "filetools/ZcFileSpider.h"
#include "foundation/ZcHookList.h"

namespace {

ZcReferenceCounted* NewApplicationFileList() { return new (std::nothrow) ZcFileInfoList(); }

}  // namespace

const ZcString& AnyFileClassName() {
  static const ZcString name(kAnyFileClassName);
  return name;
}

void ZcFileModuleUnitStartup() {
  AnyFileClassName();
  ZcApp::SetFileListMaker(&NewApplicationFileList);
  AddClassRegistrationHook(&RegisterFileInfoClass);
  AddClassRegistrationHook(&RegisterFileSpiderClass);
}
