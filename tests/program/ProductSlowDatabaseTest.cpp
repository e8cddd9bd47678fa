// The program started while the user database is slow to say who is in the
// group that may write in the settings folder (a network directory's
// first look): the window comes, and the settings, once the database has
// answered, are taken as a start takes them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "app/ZcUserMessages.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "platform/kernel/DatabaseLooks.h"
#include "platform/testing/Waits.h"
#include "platform/win32/User32.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/support/SlowUserDatabase.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcTextBox.h"

namespace {

constexpr char kNotUsed[] = "The settings folder is not used: another user could change it.";

class ProductSlowDatabaseTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    // A desktop's "~/.config", its group the user's private one, which the
    // database must say is hers before the folder is used.
    const std::string config = home.Path() + "/.config";
    ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(config.c_str(), 0775), 0);
    m_Limit = ZkSetDatabaseLookupMs(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)));
  }
  void TearDown() override {
    ProductTest::TearDown();
    static_cast<void>(ZkSetDatabaseLookupMs(m_Limit));
  }

  std::string SaltBox() {
    ZcWin* window = FindWindowByEvent(*root, ZcFourCC("UTso"));
    auto* box = dynamic_cast<ZcTextBox*>(window);
    EXPECT_NE(box, nullptr);
    return box ? ControlText(box->NativeWindow()) : std::string();
  }

 private:
  uint32_t m_Limit = 0;
};

// The group's look held past its limit as the program starts, with a salt an
// earlier run stored: no box stands alone before the window, which shows and
// says in its alerts line that the settings folder is not used for now. Once
// the database has answered, the next use of the salt (Copy salt) takes the
// stored one as a start would, into its box, and says nothing of another
// copy, for none ran. (A start that waited on the database in a modal box
// would leave that box the only window after the answer came, and a first
// read of the salt taken for a change would make Copy salt say "The salt was
// changed in another copy of the program".)
TEST_F(ProductSlowDatabaseTest, AStartTheDatabaseHoldsBackShowsTheWindowAndTakesTheSettingsOnceHeard) {
  std::string stored;
  {
    const ZcSlowUserDatabase database(home.Path());
    ASSERT_NO_FATAL_FAILURE(Start());
    stored = VaultrixSingleton()->SaltText().StdCopy();
    Quit();
  }
  ASSERT_EQ(stored.size(), 66u) << "the first run stored no salt";
  ZcVaultrix::SaltGeneratedThisRun() = false;  // a run of its own

  ZcSlowUserDatabase database(home.Path());
  database.Hold(ZcSlowUserDatabase::Looks::kGroups);
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(ZhScaledMs(100))));
  driver.Backend().ClearBoxes();
  const size_t from = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(driver.Boxes().size(), 0u) << (driver.Boxes().empty() ? "" : driver.Boxes()[0].text);
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(Titles(from), std::vector<std::string>{kNotUsed});
  EXPECT_EQ(SaltBox(), "");

  database.Answer();
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs))));
  // Once the answer is in: each use of the settings looks again until then.
  ASSERT_TRUE(ZhWaitFor([] {
    ZcString path;
    GetPrefsFilePath(path);
    return !path.IsEmpty();
  }));
  ZcEventQue::Get()->Send(ZcFourCC("UTcs"), nullptr, nullptr, false);
  driver.RunUntilIdle();
  EXPECT_EQ(Titles(from), std::vector<std::string>{kNotUsed});
  EXPECT_EQ(SaltBox(), stored);
  EXPECT_EQ(VaultrixSingleton()->SaltText().StdCopy(), stored);
  EXPECT_EQ(driver.Boxes().size(), 0u);
  Quit();
}

}  // namespace
