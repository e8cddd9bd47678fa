// The text search in the program's module order: hook list 3 ends with the
// search, the program update and the folder set, after the preferences'
// defaults and the encryption tool's settings; the search's class is
// registered by list 2, and the browse-node words are in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "filetools/ZcBrowseNode.h"
#include "crypt/tool/ZcVaultrix.h"
#include "filetools/ZcFolderHandler.h"
#include "filetools/ZcProgramUpdate.h"
#include "filetools/ZcSearch.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "tests/program/ProgramTestSupport.h"

namespace {

int64_t PositionIn(const ZcHookList& list, ZcHook hook) {
  int64_t found = -1;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    if (list.At(i) != hook) continue;
    EXPECT_EQ(found, -1) << "the hook is in the list twice";
    found = i;
  }
  return found;
}

TEST(SearchStartup, ListThreeEndsWithTheSearchTheProgramUpdateAndTheFolderSet) {
  StartModulesOnce();
  const ZcHookList& startup = ZcHookLists::Global().startup;
  const int64_t count = startup.Count();
  const int64_t search = PositionIn(startup, &ZcSearch::Install);
  ASSERT_GE(count, 3);
  EXPECT_EQ(search, count - 3);
  EXPECT_EQ(PositionIn(startup, &ZcProgramUpdate::Install), count - 2);
  EXPECT_EQ(PositionIn(startup, &InstallFolderHandler), count - 1);
  const int64_t defaults = PositionIn(startup, &RegisterDefaultPrefs);
  const int64_t encryption = PositionIn(startup, &ZcVaultrix::RegisterPrefs);
  ASSERT_GE(defaults, 0);
  EXPECT_GT(encryption, defaults);
  EXPECT_GT(search, encryption);

  // The program tests of this process that start the whole program have run
  // list 3 (and list 2) again: the component they left is put aside.
  ZcSearch::Instance().Reset();
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcSearch")));
  ASSERT_NE(dynamic_cast<ZcSearch*>(made.Get()), nullptr);
  EXPECT_EQ(made->GetClassName().Std(), "ZcSearch");
  EXPECT_FALSE(ZcSearch::Instance()) << "only the start-up hook creates the component";

  // Each run of list 2 adds the six words once more.
  std::vector<std::string> words;
  for (const ZcString& word : BrowseNodeWords()) words.push_back(word.StdCopy());
  ASSERT_GE(words.size(), 6u);
  EXPECT_EQ(words.size() % 6, 0u);
  EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 6),
            (std::vector<std::string>{"Right", "Bridge", "Index", "Plat", "Map", "Pet"}));
}

}  // namespace
