// The file module in the started program: its records are created by name
// and the host's application object holds the application's file list.

#include <gtest/gtest.h>

#include "app/ZcProgress.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcFileInfoList.h"
#include "filetools/ZcFileSpider.h"
#include "tests/program/HostTestSupport.h"

namespace {

TEST_F(HostTest, TheFileModuleRegistersItsRecordAndGivesTheApplicationItsFileList) {
  ZcHookList& list = ZcHookLists::Global().classRegistration;
  // An index left at -1 fails the checks below: -1 is greater than no index, and recordAt + 1 is
  // at least 0. With the record's hook at 7, the walker's must be at 8.
  int32_t shellAt = -1;
  int32_t recordAt = -1;
  int32_t walkerAt = -1;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    if (list.At(i) == &ZcProgress::RegisterClass) shellAt = static_cast<int32_t>(i);
    if (list.At(i) == &RegisterFileInfoClass) recordAt = static_cast<int32_t>(i);
    if (list.At(i) == &RegisterFileSpiderClass) walkerAt = static_cast<int32_t>(i);
  }
  EXPECT_GT(recordAt, shellAt);
  EXPECT_EQ(walkerAt, recordAt + 1);
  // The cast of a null pointer is null, so the one check fails both for no object and for one of
  // another class.
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFileInfo")));
  EXPECT_NE(dynamic_cast<ZcFileInfo*>(made.Get()), nullptr);
  ZcPtr<ZcStreamable> walker = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFileSpider")));
  EXPECT_NE(dynamic_cast<ZcFileSpider*>(walker.Get()), nullptr);

  // InitInstance is not called, so the list must be there once the constructor has run.
  CMainApp app(hooks);
  auto* files = dynamic_cast<ZcFileInfoList*>(app.App().fileList.Get());
  ASSERT_NE(files, nullptr);
  EXPECT_TRUE(files->empty());
  // The raw pointer adds no reference; the one counted is the application's.
  EXPECT_EQ(files->RefCount(), 1u);
}

}  // namespace
