#include "app/ZcApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/Environment.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class AppTest : public ShellTest {};

TEST_F(AppTest, GetCreatesAnInstanceUntilTheHostInstallsItsOwn) {
  ZcApp* const before = ZcApp::Installed();
  ZcApp::Install(nullptr);

  ZcApp* created = ZcApp::Get();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(ZcApp::Get(), created);
  EXPECT_EQ(created->host, nullptr);

  {
    ZcApp embedded;
    ZcApp::Install(&embedded);
    EXPECT_EQ(ZcApp::Get(), &embedded);
    EXPECT_EQ(ZcApp::Installed(), &embedded);
    // The heap instance lives on, held only by the process-wide owner.
    EXPECT_EQ(created->RefCount(), 1u);
    ZcApp::Install(nullptr);
  }
  ZcApp::Install(before);
}

TEST_F(AppTest, StartupNumbersComeFromTheLocalGenerator) {
  struct Case {
    uint32_t seed;
    int32_t value;
  };
  const Case cases[] = {{0, 38}, {1, 41}, {12345, 7584}, {0xFFFFFFFFu, 35}};
  for (const Case& c : cases) EXPECT_EQ(ZcStartupRandom(c.seed), c.value) << c.seed;

  ZcApp app;
  const ZcDateAndTime& t = app.GetStartTime();
  EXPECT_GE(t.Year(), 2000);  // the whole year: the start time was taken now
  const uint32_t millis = ((t.Hour() * 60u + t.Minute()) * 60u + t.Second()) * 1000u + t.Millis();
  const uint32_t day = static_cast<uint32_t>(t.Day() + DaysBeforeMonth[t.Month() - 1]);
  EXPECT_EQ(app.GetStartRandom(0), ZcStartupRandom(millis));
  EXPECT_EQ(app.GetStartRandom(1), ZcStartupRandom(millis + static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&app))));
  EXPECT_EQ(app.GetStartRandom(2), ZcStartupRandom(day + millis));
  EXPECT_EQ(app.GetStartRandom(3), app.GetStartRandom(0));
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(app.GetStartRandom(i), 0);
    EXPECT_LE(app.GetStartRandom(i), 32767);
  }
}

TEST_F(AppTest, ProgramFolderAndFileNameComeFromTheExecutable) {
  ZcApp app;
  EXPECT_EQ(app.programFolder.Std() + "/" + app.programFileName.Std(), ZkProgramFilePath());
  EXPECT_EQ(app.GetAppFileName().Std(), "tests_app");
  EXPECT_EQ(GetProgramFolder().Std(), ZcApp::Get()->programFolder.Std());
}

TEST_F(AppTest, AppFileNameDropsTheLastExtension) {
  struct Case {
    const char* file;
    const char* name;
  };
  const Case cases[] = {{"PellorySafe.exe", "PellorySafe"},
                        {"Pellory.Safe.exe", "Pellory.Safe"},
                        {"PellorySafe", "PellorySafe"},
                        {"", ""}};
  for (const Case& c : cases) {
    ZcApp app;
    app.programFileName = ZcString(c.file);
    EXPECT_EQ(app.GetAppFileName().Std(), c.name) << c.file;
  }

  // An empty name is worked out again on the next call; a name once made is kept.
  ZcApp app;
  app.programFileName = ZcString();
  EXPECT_TRUE(app.GetAppFileName().IsEmpty());
  app.programFileName = ZcString("Later.bin");
  EXPECT_EQ(app.GetAppFileName().Std(), "Later");
  app.programFileName = ZcString("Other.bin");
  EXPECT_EQ(app.GetAppFileName().Std(), "Later");
}

TEST_F(AppTest, AppFileNameWithoutAnInstalledInstanceIsEmpty) {
  ZcApp* const before = ZcApp::Installed();
  ZcApp::Install(nullptr);
  ZcDebugReportCapture reports;
  EXPECT_TRUE(GetAppFileName().IsEmpty());
  EXPECT_TRUE(reports.Saw("AppSingleton != nil"));
  ZcApp::Install(before);
}

TEST_F(AppTest, ProcessWideStrings) {
  ZcApp app;
  EXPECT_EQ(UserProfilePlaceholder().Std(), "%UserProfile%");
  EXPECT_EQ(ResourcesFolder().Std(), "%UserProfile%/Documents/PelloryResources");
  ZcApp second;
  EXPECT_EQ(ResourcesFolder().Std(), "%UserProfile%/Documents/PelloryResources");
  EXPECT_TRUE(TitleSuffix().IsEmpty());
}

TEST_F(AppTest, EnvironmentValuesIgnoreTheCaseOfTheName) {
  setenv("ZcAppTestVariable", "C:/Users/someone", 1);
  EXPECT_EQ(GetEnvironmentValue(ZcString("zcapptestvariable")).Std(), "C:/Users/someone");
  unsetenv("ZcAppTestVariable");
  EXPECT_TRUE(GetEnvironmentValue(ZcString("ZcAppTestVariable")).IsEmpty());
}

TEST_F(AppTest, UpdateTitleSendsTheFixedTitleInItsOwnName) {
  ZcApp app;
  ProbeRecipient mainWindow({"MWst"});
  app.UpdateTitle();
  EXPECT_EQ(mainWindow.received, std::vector<std::string>{"MWst=PellorySafe - "});
  EXPECT_EQ(mainWindow.lastSender, static_cast<ZcEventRecipient*>(&app));
}

TEST_F(AppTest, SkinMapTakesAReferenceBeforeDroppingTheOldOne) {
  ZcApp app;
  ZcPtr<StandInObject> map = ZcMake<StandInObject>();
  app.SetUIMap(map.Get());
  EXPECT_EQ(map->RefCount(), 2u);
  app.SetUIMap(map.Get());  // the map already installed is kept
  EXPECT_EQ(map->RefCount(), 2u);
  EXPECT_EQ(app.skinMap.Get(), map.Get());
  app.SetUIMap(nullptr);
  EXPECT_FALSE(app.skinMap);
  EXPECT_EQ(map->RefCount(), 1u);
}

TEST_F(AppTest, DestructionReleasesWhatTheObjectHolds) {
  ZcPtr<StandInObject> map = ZcMake<StandInObject>();
  ZcPtr<StandInObject> window = ZcMake<StandInObject>();
  {
    ZcApp app;
    app.SetUIMap(map.Get());
    app.mainWindow = window;
    EXPECT_EQ(window->RefCount(), 2u);
  }
  EXPECT_EQ(map->RefCount(), 1u);
  EXPECT_EQ(window->RefCount(), 1u);
}

TEST_F(AppTest, ConfirmQuitAsksTheEncryptionTool) {
  ZcApp app;
  EXPECT_TRUE(app.ConfirmQuit());
  tool.refuse = true;
  EXPECT_FALSE(app.ConfirmQuit());
  EXPECT_EQ(tool.quitQuestions, 2);

  // Until the tool installs its link the quit is allowed.
  InstallEncryptionToolLink(nullptr);
  EXPECT_TRUE(app.ConfirmQuit());
  EXPECT_FALSE(GetEncryptionToolLink().EditorHoldsProtectedText());
}

}  // namespace
