// The project object: its stream form through an object file in memory,
// copies, and the name following 'PRnm' only while its events are connected.

#include "app/ZcProject.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcTextEventData.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Notes the texts sent on 'PRnm'; answers nothing.
class NameWatcher : public ZcEventRecipient {
 public:
  NameWatcher() { ZcEventQue::Get()->AddRecipient(ZcProject::kNameEvent, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    const auto* text = ZcEventCast<ZcStringEventData>(payload);
    // A leading "?" marks a query, and "-" stands for a payload that is missing or holds no
    // string, so the tests can tell these from an empty name, which is noted as "".
    seen.push_back(std::string(query ? "?" : "") + (text ? text->text.StdCopy() : "-"));
    // Because the watcher never answers, a text returned by Send can come only from a connected
    // project.
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> seen;
};

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static's initialiser runs once per process, so the class is registered a single time
    // however many tests run. Local hook lists are used, which leaves the global ones as they were
    // for the test that counts them.
    static const bool registered = [] {
      ZcHookLists lists;
      lists.classRegistration.Add(&ZcProject::RegisterClass);
      lists.RunClassRegistration();
      return true;
    }();
    (void)registered;
  }

  static std::string Body(ZcInlineSerialization& object) {
    TestTextStream stream;
    object.Write(stream);
    return stream.Written();
  }
  // Sends the name code from outside the project; returns the reply's text
  // ("none" when nobody answered).
  static std::string Send(const ZcPtr<ZcEventData>& payload, bool query) {
    const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(ZcProject::kNameEvent, nullptr, payload, query);
    const auto* text = ZcEventCast<ZcStringEventData>(reply);
    return text ? text->text.StdCopy() : "none";
  }
  static ZcPtr<ZcEventData> Text(const char* text) { return ZcMake<ZcStringEventData>(ZcString(text)); }

  ZcShellCapture shell;
};

TEST_F(ProjectTest, ANewProjectIsAllDefaultAndWritesAnEmptyBody) {
  ZcProject project;
  EXPECT_TRUE(project.GetProjectName().IsEmpty());
  EXPECT_EQ(project.GetNameEvent(), ZcFourCC("PRnm"));
  EXPECT_TRUE(project.IsAllDefault());
  EXPECT_FALSE(project.GetFlag());
  // Members at their defaults are left out of the stream, so a new project has nothing between its
  // braces.
  EXPECT_EQ(Body(project), "{ }");
  EXPECT_EQ(project.GetClassName().Std(), "ZcProject");
}

TEST_F(ProjectTest, ANamedProjectRoundTripsThroughAnObjectFile) {
  ZcPtr<ZcProject> project = ZcMake<ZcProject>();
  project->SetProjectName("Tax papers, 2024 \"final\"");
  project->SetFlag(true);
  EXPECT_FALSE(project->IsAllDefault());
  // Commas and quotes inside the name are escaped with a backslash, as they would otherwise read
  // as part of the stream's syntax. The flag is set but does not appear.
  EXPECT_EQ(Body(*project), "{ ProjectName(\"Tax papers\\, 2024 \\\"final\\\"\") }");

  ZcMemoryStream stream;
  ZcCodecZst codec;
  ASSERT_TRUE(codec.Write(stream, project.Get(), NoStreamingInfo, nullptr));
  // Writing leaves the position behind the data, so reading has to start from the beginning again.
  stream.Seek(0);
  ZcPtr<ZcStreamable> result;
  ASSERT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr));
  auto* read = dynamic_cast<ZcProject*>(result.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetProjectName().Std(), "Tax papers, 2024 \"final\"");
  EXPECT_FALSE(read->GetFlag());  // never written
  EXPECT_FALSE(read->EventsConnected());
  EXPECT_TRUE(shell.Shown().empty());
}

// Clone makes a fresh object of the same class, while Duplicate carries the values over. Neither
// the name nor the flag may be expected from a clone, and a duplicate has to be connected
// separately before it follows events.
TEST_F(ProjectTest, CloneIsDefaultWhileDuplicateCopiesNameCodeAndFlag) {
  ZcProject project;
  project.SetProjectName("Archive");
  project.SetFlag(true);
  const ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(project.Clone());
  auto* fresh = dynamic_cast<ZcProject*>(clone.Get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->GetProjectName().IsEmpty());
  EXPECT_FALSE(fresh->GetFlag());

  const ZcPtr<ZcProject> copy = project.Duplicate();
  EXPECT_EQ(copy->GetProjectName().Std(), "Archive");
  EXPECT_EQ(copy->GetNameEvent(), ZcFourCC("PRnm"));
  EXPECT_TRUE(copy->GetFlag());
  EXPECT_FALSE(copy->EventsConnected());
}

TEST_F(ProjectTest, TheNameFollowsItsCodeOnlyWhileConnected) {
  ZcProject project;
  project.SetProjectName("Before");
  NameWatcher watcher;

  // Not connected: no answer, no change.
  EXPECT_EQ(Send(ZcPtr<ZcEventData>(), true), "none");
  Send(Text("Ignored"), false);
  EXPECT_EQ(project.GetProjectName().Std(), "Before");

  project.ConnectEvents();
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcProject::kNameEvent).size(), 2u);
  // The watcher has already noted the query and "Ignored" from before the connection; they are
  // dropped so that the next check sees one notification alone.
  watcher.seen.clear();
  Send(Text("After"), false);
  EXPECT_EQ(project.GetProjectName().Std(), "After");
  // Taking over a name from an event must not send it again, or the watcher would have noted
  // "After" twice.
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"After"});  // only the notification itself
  // A plain ZcEventData holds no text, and the project keeps its name rather than clearing it.
  Send(ZcMake<ZcEventData>(), false);                          // another payload changes nothing
  EXPECT_EQ(project.GetProjectName().Std(), "After");
  EXPECT_EQ(Send(ZcPtr<ZcEventData>(), true), "After");

  watcher.seen.clear();
  project.SendAll();
  project.ResetAll();
  EXPECT_TRUE(project.GetProjectName().IsEmpty());
  // SendAll announces the current name, and ResetAll announces the empty one it has just set. Both
  // reach the watcher as notifications, without the "?".
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"After", ""}));

  project.DisconnectEvents();
  Send(Text("Gone"), false);
  EXPECT_TRUE(project.GetProjectName().IsEmpty());
  // The remaining subscription is the watcher's. The project itself still exists but no longer
  // listens.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcProject::kNameEvent).size(), 1u);
}

TEST_F(ProjectTest, TheRegistrationHookRegistersOnlyAtStartAndNeverVetoes) {
  ZcHookLists& global = ZcHookLists::Global();
  // Counted relative to the present size, because other hooks may already stand in the global
  // list. Startup only adds the hook and does not run it.
  const uint32_t before = global.classRegistration.Count();
  ZcProjectUnitStartup();
  EXPECT_EQ(global.classRegistration.Count(), before + 1);
  const uint32_t registered = GetClassRegistry().Size();
  // False is both the quit-time call and the answer: nothing is registered then, and a hook that
  // returned true would veto the quit. The creation by name below works through the registration
  // made in SetUp.
  EXPECT_FALSE(ZcProject::RegisterClass(false));
  EXPECT_EQ(GetClassRegistry().Size(), registered);
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName("ZcProject"));
  EXPECT_NE(dynamic_cast<ZcProject*>(made.Get()), nullptr);
}

}  // namespace
