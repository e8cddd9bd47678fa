/*
 * Runs the quit sequence against four hook lists filled with probes that note their list's number
 * in g_asked. A run asks the encryption tool first, then lists 4, 3, 2 and 1, and finally has the
 * system UI destroy the frame; the first refusal stops it and calls the refusal handler. Hooks and
 * handler are plain functions, so their state is global and SetUp has to reset it before each
 * test.
 */
#include "app/ZcQuitSequence.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/AppTestSupport.h"

namespace {

// Each probe hook appends its list's number when asked to quit; a list whose
// veto flag is set answers true.
std::string g_asked;
// Five entries let the list numbers 1 to 4 index directly; entry 0 belongs to no list.
bool g_veto[5] = {};

// A hook receives no context, so the list number is a template argument: each list gets a function
// of its own.
template <int List>
bool Probe(bool starting) {
  // Calls at start are not quit questions and must neither be noted nor veto.
  if (starting) return false;
  g_asked += static_cast<char>('0' + List);
  return g_veto[List];
}

int g_refusals = 0;
void CountRefusal() { ++g_refusals; }

class QuitSequenceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    g_asked.clear();
    for (bool& veto : g_veto) veto = false;
    g_refusals = 0;
    lists.early.Add(&Probe<1>);
    lists.classRegistration.Add(&Probe<2>);
    lists.startup.Add(&Probe<3>);
    lists.lateStartup.Add(&Probe<4>);
    sequence.SetRefusedHandler(&CountRefusal);
    FrameWindowHandle = FakeFrame();
  }
  bool FrameAlive() { return GetSystemUi().IsLiveWindow(FakeFrame()); }

  ZcHookLists lists;
  // Declared after lists, since it is built from them.
  ZcQuitSequence sequence{lists};
};

TEST_F(QuitSequenceTest, StepsAskListsFourThreeTwoOne) {
  const ZcQuitStep expected[kQuitStepCount] = {&ZcHookLists::QuitLateStartupOnce, &ZcHookLists::QuitStartup,
                                               &ZcHookLists::QuitClassRegistration, &ZcHookLists::QuitEarly};
  for (int i = 0; i < kQuitStepCount; ++i) EXPECT_TRUE(kQuitSteps[i] == expected[i]) << i;
}

TEST_F(QuitSequenceTest, QuitWithoutVetoDestroysTheFrame) {
  EXPECT_TRUE(sequence.Run());
  EXPECT_EQ(g_asked, "4321");
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_FALSE(FrameAlive());
  EXPECT_TRUE(sequence.FrameDestroyed());
  EXPECT_EQ(GetSystemUiDouble().DestroyedWindows(), std::vector<HWND>{FakeFrame()});
  EXPECT_EQ(g_refusals, 0);

  // The run is ending: a further request asks nobody and changes nothing.
  EXPECT_FALSE(sequence.Run());
  EXPECT_EQ(g_asked, "4321");
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_EQ(g_refusals, 0);
  EXPECT_EQ(GetSystemUiDouble().DestroyedWindows().size(), 1u);
}

TEST_F(QuitSequenceTest, VetoInListThreeKeepsTheFrameAndListFourIsAskedOnce) {
  g_veto[3] = true;
  EXPECT_FALSE(sequence.Run());
  EXPECT_EQ(g_asked, "43");
  EXPECT_TRUE(FrameAlive());
  EXPECT_EQ(g_refusals, 1);

  // Asked again: the tool and list 3 once more, list 4 no longer.
  g_asked.clear();
  // List 4 was passed before list 3 refused, and its step runs once per sequence, so later runs
  // begin with list 3 after the tool has been asked again.
  EXPECT_FALSE(sequence.Run());
  EXPECT_EQ(g_asked, "3");
  EXPECT_EQ(tool.quitQuestions, 2);
  EXPECT_EQ(g_refusals, 2);

  g_veto[3] = false;
  g_asked.clear();
  EXPECT_TRUE(sequence.Run());
  EXPECT_EQ(g_asked, "321");
  EXPECT_FALSE(FrameAlive());
}

TEST_F(QuitSequenceTest, EachListCanVeto) {
  for (int list : {4, 2, 1}) {
    SCOPED_TRACE(list);
    // Fresh lists and a fresh sequence for each round, because list 4 is asked only once per set.
    ZcHookLists own;
    own.early.Add(&Probe<1>);
    own.classRegistration.Add(&Probe<2>);
    own.startup.Add(&Probe<3>);
    own.lateStartup.Add(&Probe<4>);
    ZcQuitSequence quit(own);
    g_asked.clear();
    for (bool& veto : g_veto) veto = false;
    g_veto[list] = true;
    EXPECT_FALSE(quit.Run());
    // The expected text ends with the list that refuses: for list 2 the length is 5 - 2 = 3, which
    // gives "432".
    EXPECT_EQ(g_asked, std::string("4321").substr(0, static_cast<size_t>(5 - list)));
    EXPECT_TRUE(FrameAlive());
  }
}

TEST_F(QuitSequenceTest, RefusalByTheEncryptionToolAsksNoHook) {
  tool.refuse = true;
  EXPECT_FALSE(sequence.Run());
  EXPECT_EQ(g_asked, "");
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_TRUE(FrameAlive());
  EXPECT_EQ(g_refusals, 1);
}

TEST_F(QuitSequenceTest, FrameClosedAnotherWayEndsQuitRequests) {
  GetSystemUiDouble().DestroyFrame(FakeFrame());
  EXPECT_FALSE(sequence.Run());
  EXPECT_EQ(g_asked, "");
  EXPECT_EQ(tool.quitQuestions, 0);
}

TEST_F(QuitSequenceTest, WithoutAFrameTheHooksAreAskedAndNothingIsDestroyed) {
  FrameWindowHandle = nullptr;
  EXPECT_TRUE(sequence.Run());
  EXPECT_EQ(g_asked, "4321");
  EXPECT_TRUE(GetSystemUiDouble().DestroyedWindows().empty());
  // Run succeeds here, yet FrameDestroyed stays false because there was no frame to destroy.
  EXPECT_FALSE(sequence.FrameDestroyed());
}

// A frame whose destruction runs a handler that asks to quit again.
ZcQuitSequence* g_sequence = nullptr;
// Starts true so that the false expected later can only come from the nested Run.
bool g_nestedQuit = true;
class QuitWhileDestroying : public ZcSystemUiDouble {
 public:
  void DestroyFrame(HWND window) override {
    // Called before the window is taken down, so the sequence cannot rely on the frame being gone
    // to recognise the nested request.
    g_nestedQuit = g_sequence->Run();
    ZcSystemUiDouble::DestroyFrame(window);
  }
};

TEST_F(QuitSequenceTest, QuitRequestedWhileTheFrameGoesDownDoesNothing) {
  QuitWhileDestroying ui;
  ui.SetEcho(false);
  ZcSystemUi* previous = InstallSystemUi(&ui);
  g_sequence = &sequence;
  EXPECT_TRUE(sequence.Run());
  // Put back before ui leaves scope, or the installed pointer would dangle.
  InstallSystemUi(previous);
  EXPECT_FALSE(g_nestedQuit);
  EXPECT_EQ(g_asked, "4321");
  EXPECT_EQ(tool.quitQuestions, 1);
}

TEST_F(QuitSequenceTest, ProgramSequenceUsesTheGlobalRefusalHandler) {
  tool.refuse = true;
  const ZcQuitRefusedHandler previous = SetQuitRefusedHandler(&CountRefusal);
  // The tool refuses, so the run ends before the program's own hook lists are asked.
  QuitApplication();
  SetQuitRefusedHandler(previous);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_TRUE(FrameAlive());
}

}  // namespace
