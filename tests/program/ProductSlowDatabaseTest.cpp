// The program started while the user database is slow to say who is in the
// group that may write in the settings folder (a network directory's
// first look): the window comes, and the settings, once the database has
// answered, are taken as a start takes them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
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
    ZcVaultrix::SaltGeneratedThisRun() = false;  // a run of its own
    static_cast<void>(SetStartDatabaseWaitMs(kStartDatabaseWaitMs));  // the program's own
  }
  void TearDown() override {
    ProductTest::TearDown();
    static_cast<void>(ZkSetDatabaseLookupMs(m_Limit));
  }

  // The window's clock a look of its watch over a held notice further on,
  // and what is ready then dispatched: the window's look at the folder.
  void WatchTick() {
    driver.Advance(kSettingsFolderLookMs);
    driver.RunUntilIdle();
  }

  // Whether `step` ends while `database` holds its looks: a step that waits
  // for them ends only once the test gives up on it and lets them answer.
  static bool BeforeTheAnswer(ZcSlowUserDatabase& database, const std::function<void()>& step) {
    std::atomic<bool> ended{false};
    std::atomic<bool> answered{false};
    std::thread givingUp([&database, &ended, &answered] {
      if (ZhWaitFor([&ended] { return ended.load(); })) return;
      answered = true;
      database.Answer();
    });
    step();
    ended = true;
    givingUp.join();
    return !answered;
  }

  std::string AlertsLineText() {
    ZcWin* line = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
    EXPECT_NE(line, nullptr);
    return line ? ControlText(line->NativeWindow()) : std::string();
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

// The group's look held as the program starts, with a salt an earlier run
// stored, and a limit far past the test: the window shows at once (the
// start waits for the database no longer than a working one takes), no box
// stands alone before it, and nothing is said while the database has not
// answered. Once it has, the window's own looks take the folder as the
// start would have: nothing is said of it, and the next use of the salt
// (Copy salt) takes the stored one into its box, saying nothing of another
// copy, for none ran. (A start that waited on the database held the window
// back 2 s; a first read of the salt taken for a change would make Copy
// salt say "The salt was changed in another copy of the program".)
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
  // Past every wait of the test: a start that waited for the database
  // would map the window only once the test gave up and let it answer.
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(2 * ZhScaledMs(kZhGiveUpMs))));
  driver.Backend().ClearBoxes();
  const size_t from = MessageHistory().size();
  EXPECT_TRUE(BeforeTheAnswer(database, [this] { ASSERT_NO_FATAL_FAILURE(Start()); }))
      << "the window waited for the database's answer";
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(driver.Boxes().size(), 0u) << (driver.Boxes().empty() ? "" : driver.Boxes()[0].text);
  EXPECT_TRUE(IsWindowVisible(frame));
  for (int look = 0; look < 3; ++look) WatchTick();
  EXPECT_EQ(Titles(from), std::vector<std::string>{}) << "said before the database answered";
  EXPECT_EQ(SaltBox(), "");

  database.Answer();
  ASSERT_TRUE(ZhWaitFor([this] {
    WatchTick();
    return !SettingsFolderNoticeWatched();
  }));
  ZcEventQue::Get()->Send(ZcFourCC("UTcs"), nullptr, nullptr, false);
  driver.RunUntilIdle();
  EXPECT_EQ(Titles(from), std::vector<std::string>{});
  EXPECT_EQ(SaltBox(), stored);
  EXPECT_EQ(VaultrixSingleton()->SaltText().StdCopy(), stored);
  EXPECT_EQ(driver.Boxes().size(), 0u);
  Quit();
}

// The group's look, held as the program starts, fails (an error of the
// directory's), and the look asked again is held too: the window's looks
// at the folder, which ask it again, do not wait for it; once it answers
// the folder is used and nothing is said.
TEST_F(ProductSlowDatabaseTest, TheWindowsLooksDoNotWaitForAQuestionAskedAgain) {
  ZcSlowUserDatabase database(home.Path());
  database.Hold(ZcSlowUserDatabase::Looks::kGroups);
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(2 * ZhScaledMs(kZhGiveUpMs))));
  const size_t from = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(SettingsFolderNoticeWatched());
  database.FailHeld(ZcSlowUserDatabase::Looks::kGroups);
  ASSERT_TRUE(ZhWaitFor([&database] { return database.Waiting(ZcSlowUserDatabase::Looks::kGroups) == 0; }));
  // The window looks until it has asked again: a look that waited for the
  // answer would end only once the test let the database answer.
  EXPECT_TRUE(BeforeTheAnswer(database, [this, &database] {
    EXPECT_TRUE(ZhWaitFor([this, &database] {
      WatchTick();
      return database.Waiting(ZcSlowUserDatabase::Looks::kGroups) > 0;
    }));
  })) << "a look of the window waited for the database's answer";
  EXPECT_EQ(Titles(from), std::vector<std::string>{});
  database.Answer();
  ASSERT_TRUE(ZhWaitFor([this] {
    WatchTick();
    return !SettingsFolderNoticeWatched();
  }));
  EXPECT_EQ(Titles(from), std::vector<std::string>{});
  ZcString path;
  GetPrefsFilePath(path);
  EXPECT_FALSE(path.IsEmpty());
  Quit();
}

// A database that does not answer: the window shows at once and says
// nothing while the database's limit lasts; then the notice that the
// settings folder is not used for now comes in its alerts line, naming
// what the database did not say. Once the database answers, a save uses
// the folder.
TEST_F(ProductSlowDatabaseTest, TheNoticeOfADatabaseThatDoesNotAnswerComesInTheWindowAtItsLimit) {
  ZcSlowUserDatabase database(home.Path());
  database.Hold(ZcSlowUserDatabase::Looks::kGroups);
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(ZhScaledMs(500))));
  driver.Backend().ClearBoxes();
  const size_t from = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(Titles(from), std::vector<std::string>{}) << "said before the window looked";
  ASSERT_TRUE(ZhWaitFor([this, from] {
    WatchTick();
    return !Titles(from).empty();
  }));
  EXPECT_EQ(Titles(from), std::vector<std::string>{kNotUsed});
  EXPECT_EQ(driver.Boxes().size(), 0u) << (driver.Boxes().empty() ? "" : driver.Boxes()[0].text);
  std::string shown;
  for (const std::string& line : ZcBoxTextLines(AlertsLineText())) shown += (shown.empty() ? "" : " ") + line;
  EXPECT_EQ(shown.rfind(kNotUsed, 0), 0u) << shown;
  EXPECT_NE(MessageHistory().back().text.StdCopy().find("did not say in time who is in it"), std::string::npos)
      << MessageHistory().back().text.StdCopy();
  for (int look = 0; look < 3; ++look) WatchTick();
  EXPECT_EQ(Titles(from).size(), 1u) << "said again";

  database.Answer();
  static_cast<void>(ZkSetDatabaseLookupMs(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs))));
  // The answer reaches the question given up on as its thread gets to it:
  // the save at the end is made once the folder is seen used.
  ASSERT_TRUE(ZhWaitFor([] {
    ZcString path;
    GetPrefsFilePath(path);
    return !path.IsEmpty();
  })) << "the folder is not used once the database has answered";
  Quit();
  EXPECT_NE(ReadText(PrefsFilePath()).find("Obj(MWin)"), std::string::npos) << "the settings were not saved";
}

}  // namespace
