// The folder set in the program's module order: its start-up hook ends hook
// list 3 (after the modules whose preferences it must not disturb) and its
// class is registered by hook list 2.

#include <gtest/gtest.h>

#include "filetools/ZcFolderHandler.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "tests/program/ProgramTestSupport.h"

namespace {

TEST(FolderSetStartup, ItsStartUpHookIsTheLastOfListThreeAndItsClassIsRegistered) {
  StartModulesOnce();
  const ZcHookList& startup = ZcHookLists::Global().startup;
  ASSERT_GT(startup.Count(), 0u);
  EXPECT_EQ(startup.At(startup.Count() - 1), &InstallFolderHandler);
  for (uint32_t i = 0; i + 1 < startup.Count(); ++i) EXPECT_NE(startup.At(i), &InstallFolderHandler) << i;

  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFolderHandler")));
  ASSERT_NE(made.Get(), nullptr);
  EXPECT_EQ(made->GetClassName().Std(), "ZcFolderHandler");
  EXPECT_NE(dynamic_cast<ZcFolderHandler*>(made.Get()), nullptr);
}

}  // namespace
