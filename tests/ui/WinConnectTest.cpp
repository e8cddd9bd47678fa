// Connecting a window read from a layout block: its subscriptions, the
// current values copied into its fields, the picture part of UIpath, the
// title and the child taken over on SetChild; and DisconnectEvents.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcResourceImages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/RenderCountWin.h"
#include "tests/ui/SkinPictureSupport.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/skin/ZcUiImageCache.h"
#include "ui/win/ZcWin.h"
#include "ui/win/ZcWinEventData.h"

namespace {

using PayloadMaker = std::function<ZcPtr<ZcEventData>()>;

// The maker keeps its own copies of the arguments and builds a new T on each call, so a code asked
// more than once, as QTtl is by two windows in turn, gets a separate payload each time.
template <typename T, typename... Args>
PayloadMaker Answer(Args... args) {
  // Captured by value because the maker runs long after Answer has returned; references to the
  // parameters would dangle by the time a window asks. The lambda is not mutable, so T's
  // constructor receives the copies as const.
  return [=] { return ZcPtr<ZcEventData>::Adopt(new T(args...)); };
}

// Answers queries on its codes with what its table gives, and records each
// query it receives: the code, and whether the asking window was the sender
// and had subscribed anything yet.
class Answerer : public ZcEventRecipient {
 public:
  // Joins the event table on each code it has an answer for. An Answerer has to exist before the
  // window's body is read, since the queries come while the window connects.
  explicit Answerer(std::map<std::string, PayloadMaker> answers) : m_Answers(std::move(answers)) {
    // Walks the member, not the parameter, which has been moved from by this point.
    for (const auto& [code, answer] : m_Answers) ZcEventQue::Get()->AddRecipient(Code(code.c_str()), this, 5);
  }

  // An empty pointer as the result means no answer. The steps run in a fixed order: filter,
  // record, hook, then lookup, so a hook can still decide what the lookup will give.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    // Plain sends, and queries that already carry a payload, are passed over without a record, so
    // the exact lists the tests compare with asked hold bare queries alone.
    if (!query || payload) return ZcPtr<ZcEventData>();
    asked.push_back(CodeText(code));
    // Runs before the answer is made: TheChildAnswerEdgeCases fills in its payload here from the
    // asking window. The cast gives null for a sender that is not a ZcWin, and the hooks below use
    // the pointer unchecked, so they suit queries from windows.
    if (onQuery) onQuery(dynamic_cast<ZcWin*>(sender));
    const auto found = m_Answers.find(CodeText(code));
    // A code missing from the table and a code with an empty maker both end as no answer. The
    // second test matters because calling an empty std::function throws.
    return found == m_Answers.end() || !found->second ? ZcPtr<ZcEventData>() : found->second();
  }

  // Codes in the order the queries came, repeats included, so a test can check both the sequence
  // and that a code was asked just once.
  std::vector<std::string> asked;
  std::function<void(ZcWin*)> onQuery;

 private:
  std::map<std::string, PayloadMaker> m_Answers;
};

// Turns a colour into text so that two colours compare with one EXPECT_EQ and a failure prints the
// channels. Each has six decimals, 0.25 becoming "0.250000", so smaller differences do not show.
std::string Colour(const ZcRgbaFloats& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
         std::to_string(c.alpha);
}

ZcPtr<ZcImage> Image(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

// The priority the window holds on the code; -1 when it is not subscribed.
int SubscribedPriority(const ZcWin& window, const char* code) {
  // Stops at the window's first entry for the code. The recipient is compared by address, so the
  // window must be the very object that was connected, not an equal one.
  for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(Code(code))) {
    if (entry.recipient == &window) return entry.priority;
  }
  return -1;
}

class WinConnectTest : public WinHostTest {
 protected:
  // A window read from the body and so connected; under the host it gets
  // its native window while it connects.
  ZcPtr<RenderCountWin> Read(const std::string& body, bool underHost = true) {
    ZcPtr<RenderCountWin> window = ZcMake<RenderCountWin>();
    // Has to be set before the body is read, because the native window is made during that
    // reading. Just the parent link is set: the host's child list does not hold the window, so the
    // returned pointer keeps it alive.
    if (underHost) window->Parent() = host.Get();
    ReadBodyFrom(*window, body);
    return window;
  }
};

// The 21 code keywords, each given a code of its own.
const std::vector<std::pair<const char*, const char*>>& AllCodeKeywords() {
  // Built on the first call and shared from then on. The codes must stay different from one
  // another, or the priority found for one keyword could come from another's subscription.
  static const std::vector<std::pair<const char*, const char*>> keywords = {
      {"SetTextID", "Kt01"},   {"SetTextSize", "Kt02"}, {"SetTextColor", "Kt03"}, {"SetImage", "Kt04"},
      {"SetBack", "Kt05"},     {"RedrawEvent", "Kt06"}, {"FitEvent", "Kt07"},     {"InterpEvent", "Kt08"},
      {"ReduceEvent", "Kt09"}, {"SizeEvent", "Kt10"},   {"ClickEvent", "Kt11"},   {"RightClickEvent", "Kt12"},
      {"ShowEvent", "Kt13"},   {"DrawEvent", "Kt14"},   {"StartTimer", "Kt15"},   {"ZoomEvent", "Kt16"},
      {"ReportID", "Kt17"},    {"SetChild", "Kt18"},    {"Replace", "Kt19"},      {"SetTitle", "Kt20"},
      {"Unreg", "Kt21"},
  };
  return keywords;
}

TEST_F(WinConnectTest, EveryCodeKeywordIsSubscribedWithItsPriorityAndTheOwnCodeOnlyAsked) {
  // The first name in Resignal is the code relayed to and is not subscribed; the names after it
  // are the codes listened for, at priority 7.
  std::string body = "{ Event(KtEv) Resignal(AAAA,BBBB,CCCC)";
  for (const auto& [keyword, code] : AllCodeKeywords()) body += std::string(" ") + keyword + "(" + code + ")";
  body += " }";
  Answerer own({{"KtEv", Answer<ZcStringEventData>(ZcString("ignored"))}});
  // Stays at -1 if the query never comes, so the 0 expected below proves two things: the window
  // asked, and it had joined none of the keyword codes by then.
  int subscribedWhenAsked = -1;
  own.onQuery = [&](ZcWin* window) {
    subscribedWhenAsked = 0;
    for (const auto& keyword : AllCodeKeywords()) {
      if (SubscribedPriority(*window, keyword.second) >= 0) ++subscribedWhenAsked;
    }
  };

  ZcPtr<RenderCountWin> window = Read(body, false);
  // Asked once, first of all, and its answer taken nowhere.
  EXPECT_EQ(own.asked, std::vector<std::string>{"KtEv"});
  // Asking before subscribing is the order checked here. If the window joined its codes first, the
  // count would be up to 21.
  EXPECT_EQ(subscribedWhenAsked, 0);
  EXPECT_EQ(window->Text().Value().Std(), "");
  EXPECT_EQ(SubscribedPriority(*window, "KtEv"), -1);

  for (const auto& [keyword, code] : AllCodeKeywords()) {
    // ShowEvent is the one keyword with a priority of its own, 4; the other twenty share 5.
    EXPECT_EQ(SubscribedPriority(*window, code), std::string(keyword) == "ShowEvent" ? 4 : 5) << keyword;
  }
  EXPECT_EQ(SubscribedPriority(*window, "AAAA"), -1);
  EXPECT_EQ(SubscribedPriority(*window, "BBBB"), 7);
  EXPECT_EQ(SubscribedPriority(*window, "CCCC"), 7);

  // Leaving takes the window off every code it joined.
  window->DisconnectEvents();
  ZcEventQue* table = ZcEventQue::Get();
  // Goes through the whole table instead of the keyword list, so that the relayed codes BBBB and
  // CCCC, and any other code joined on the way, are covered too.
  for (uint32_t i = 0; i < table->CodeCount(); ++i) {
    for (const ZcEventQue::Subscription& entry : table->SubscriptionsOf(table->CodeAt(i))) {
      EXPECT_NE(entry.recipient, window.Get()) << CodeText(table->CodeAt(i));
    }
  }
}

// A second subscription to the same code does not change the first. SetTextID before ShowEvent
// leaves 5, ShowEvent before Unreg leaves 4, and a relay, which would bring 7, changes neither a 5
// nor a 4.
TEST_F(WinConnectTest, ACodeNamedTwiceKeepsThePriorityOfItsFirstSubscription) {
  struct Case {
    const char* body;
    int priority;
  };
  const Case cases[] = {
      {"{ SetTextID(Dup1) ShowEvent(Dup1) }", 5},
      {"{ ShowEvent(Dup1) Unreg(Dup1) }", 4},
      {"{ SizeEvent(Dup1) Resignal(Targ,Dup1) }", 5},
      {"{ ShowEvent(Dup1) Resignal(Targ,Dup1) }", 4},
      // Relayed entries are taken as they stand: one naming no code too.
      {"{ Resignal(Dup1) }", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ZcPtr<RenderCountWin> window = Read(c.body, false);
    EXPECT_EQ(SubscribedPriority(*window, "Dup1"), c.priority);
    EXPECT_EQ(SubscribedPriority(*window, "Targ"), -1);
  }
  // The relayed 0 is subscribed like a code with a name, so the window turns up under kNilID as
  // well as under Dup1.
  ZcPtr<RenderCountWin> window = Read("{ Resignal(Targ,Dup1,0) }", false);
  EXPECT_EQ(SubscribedPriority(*window, "Dup1"), 7);
  bool zeroSubscribed = false;
  for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(kNilID)) {
    zeroSubscribed = zeroSubscribed || entry.recipient == window.Get();
  }
  EXPECT_TRUE(zeroSubscribed);
}

// Shared by the next two tests. The layout values differ from the answers of the first test,
// Shown(N) against true and 12 against 20, so a result shows whether it came from the layout or
// from an answer.
const char kValueBody[] =
    "{ Size(200,40) Shown(N) ShowEvent(QShw) SetTextID(QTxt) SetTextSize(QSiz) SetTextColor(QCol) FitEvent(QFit) "
    "InterpEvent(QInt) ReduceEvent(QRed) SizeEvent(QHrs) SetImage(QImg) Text(\"Layout\") FontSize(12) Fit(A) }";

TEST_F(WinConnectTest, AnsweredValuesGoStraightIntoTheFieldsWithoutARender) {
  const ZcPtr<ZcImage> picture = Image(5, 4);
  Answerer owner({
      {"QShw", Answer<ZcBoolPairEventData>(true, false)},
      {"QTxt", Answer<ZcStringPointEventData>(ZcString("Hello"), ZcPoint(1, 1))},
      {"QSiz", Answer<ZcInt32EventData>(20)},
      {"QCol", Answer<ZcRgbaEventData>(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f))},
      {"QFit", Answer<ZcInt32EventData>(3)},
      {"QInt", Answer<ZcInt32EventData>(261)},
      {"QRed", Answer<ZcTableSelectData>(7)},
      {"QHrs", Answer<ZcInt32EventData>(114)},
      {"QImg", [picture] { return ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(picture)); }},
  });
  ZcPtr<RenderCountWin> window = Read(kValueBody);

  // The order of the queries is part of the check, with the show state first and the image last.
  EXPECT_EQ(owner.asked, (std::vector<std::string>{"QShw", "QTxt", "QSiz", "QCol", "QFit", "QInt", "QRed", "QHrs",
                                                    "QImg"}));
  // The payload holds the pair true, false, and the window ends up shown: the first of the two is
  // the value taken.
  EXPECT_TRUE(window->Shown().Value());
  EXPECT_EQ(window->Text().Value().Std(), "Hello");
  EXPECT_EQ(window->FontSize().Value(), 20);
  EXPECT_EQ(Colour(window->TextColor().Value()), Colour(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f)));
  EXPECT_EQ(window->Fit().Value(), ZcImageFitting::kCover);
  // Just the low byte of the answer counts: 261 is 256 + 5, so the method stored is 5.
  EXPECT_EQ(static_cast<int>(window->Interp().Value()), 5);
  EXPECT_EQ(static_cast<int>(window->Reduction().Value()), 7);
  EXPECT_EQ(window->HResize().Value(), ZcViewSizing::kResize);
  EXPECT_EQ(window->DisplayImage().Get(), picture.Get());
  // Connected and created, yet nothing drawn: the values wait for the
  // first paint.
  EXPECT_NE(window->NativeWindow(), nullptr);
  EXPECT_EQ(window->RenderCount(), 0);
}

TEST_F(WinConnectTest, AnswersOfAnotherClassChangeNothing) {
  const ZcPtr<ZcImage> kept = Image(3, 3);
  Answerer owner({
      {"QShw", Answer<ZcInt32EventData>(1)},
      {"QTxt", Answer<ZcInt32EventData>(5)},
      {"QSiz", Answer<ZcFloatEventData>(20.0)},
      {"QCol", Answer<ZcStringEventData>(ZcString("red"))},
      {"QFit", Answer<ZcBoolEventData>(true)},
      {"QInt", Answer<ZcFloatEventData>(1.0)},
      {"QRed", Answer<ZcStringEventData>(ZcString("7"))},
      // Another window sharing the SizeEvent code answers with its size.
      {"QHrs", Answer<ZcPointEventData>(ZcPoint(30, 40))},
      // An image answer without an image keeps the one the window shows.
      {"QImg", Answer<ZcImageEventData>(ZcPtr<ZcImage>())},
  });
  // Made by hand instead of through Read, because the image has to be in place before the body is
  // read. Without a parent the window connects but gets no native window.
  ZcPtr<RenderCountWin> window = ZcMake<RenderCountWin>();
  window->DisplayImage() = kept;
  ReadBodyFrom(*window, kValueBody);

  // Each field keeps what the layout gave it, or its default where the body names none, as with
  // the text colour and the two interpolation methods. An integer 1 does not pass for a bool, nor
  // a float 20.0 for a font size.
  EXPECT_FALSE(window->Shown().Value());
  EXPECT_EQ(window->Text().Value().Std(), "Layout");
  EXPECT_EQ(window->FontSize().Value(), 12);
  EXPECT_EQ(Colour(window->TextColor().Value()), Colour(ZcRgbaFloats(0, 0, 0, 1)));
  EXPECT_EQ(window->Fit().Value(), ZcImageFitting::kAuto);
  EXPECT_EQ(window->Interp().Value(), ZcInterpolationMethod::kBilinear);
  EXPECT_EQ(window->Reduction().Value(), ZcInterpolationMethod::kBilinear);
  EXPECT_EQ(window->HResize().Value(), ZcViewSizing::kNone);
  EXPECT_EQ(window->DisplayImage().Get(), kept.Get());
}

TEST_F(WinConnectTest, TheTitleAnswerRetitlesTheNativeWindowWhenThereIsOne) {
  Answerer owner({{"QTtl", Answer<ZcStringEventData>(ZcString("Report"))}});
  for (const bool underHost : {true, false}) {
    SCOPED_TRACE(underHost ? "created" : "not created");
    ZcPtr<RenderCountWin> window = Read("{ FrameStyle(w) Title(\"Layout\") SetTitle(QTtl) }", underHost);
    EXPECT_EQ(window->Title().Value().Std(), "Report");
    // Guards the call below: without a native window there is no title bar to read, and the check
    // of the Title field is all that applies.
    ASSERT_EQ(window->NativeWindow() != nullptr, underHost);
    if (!underHost) continue;
    char text[32] = {};
    GetWindowTextA(window->NativeWindow(), text, sizeof text);
    EXPECT_STREQ(text, "Report");
  }
}

TEST_F(WinConnectTest, TheAnsweredWindowBecomesTheOnlyChild) {
  // The offered window still sits in another parent's list.
  const ZcPtr<ZcWin> former = ZcMake<ZcWin>();
  const ZcPtr<ZcWin> offered = ZcMake<ZcWin>();
  offered->Pos().Value() = ZcPoint(5, 6);
  offered->Size().Value() = ZcPoint(100, 50);
  former->ChildWindows().List().push_back(offered);
  offered->Parent() = former.Get();

  Answerer owner({{"QChd", [offered] { return ZcPtr<ZcEventData>::Adopt(new ZcWinEventData(offered)); }}});
  std::vector<ZcPtr<ZcWin>> oldChildren;
  // Copies the list while the window is asking, before the old children are let go. The copies
  // keep those children alive so that their state can be looked at afterwards.
  owner.onQuery = [&](ZcWin* window) { oldChildren = window->ChildWindows().List(); };
  ZcPtr<RenderCountWin> window = Read(
      "{ Size(10,10) SetChild(QChd) ResizeToChild(Y) ChildWindows { ZcWin { Pos(1,1) } ZcWin { Pos(2,2) } } }");

  ASSERT_EQ(oldChildren.size(), 2u);
  for (const ZcPtr<ZcWin>& old : oldChildren) {
    EXPECT_FALSE(old->Shown().Value());
    EXPECT_EQ(old->Parent(), nullptr);
    EXPECT_EQ(old->RefCount(), 1u);  // only this test holds it now
  }
  ASSERT_EQ(window->ChildWindows().List().size(), 1u);
  EXPECT_EQ(window->ChildWindows().List()[0].Get(), offered.Get());
  EXPECT_EQ(offered->Parent(), window.Get());
  EXPECT_TRUE(former->ChildWindows().List().empty());
  // Taken over as it is: not created, not shown anew.
  EXPECT_EQ(offered->NativeWindow(), nullptr);
  // ResizeToChild makes the window reach the child's far corner: 5 + 100 = 105 across and 6 + 50 =
  // 56 down, in place of the 10 x 10 from the layout.
  EXPECT_EQ(window->Size().Value(), ZcPoint(105, 56));
}

// No window empties the list; a current child is let go and taken again, and stays hidden from its
// removal; the parent would close a cycle, so it is refused with one debug report and both
// children stay.
TEST_F(WinConnectTest, TheChildAnswerEdgeCases) {
  struct Case {
    const char* name;
    // The window answered, from the connecting window.
    std::function<ZcPtr<ZcWin>(ZcWin&)> offer;
    size_t children;
    bool firstChildShown;
    bool refused;
  };
  const Case cases[] = {
      {"no window", [](ZcWin&) { return ZcPtr<ZcWin>(); }, 0, false, false},
      {"one of its children",
       [](ZcWin& window) { return window.ChildWindows().List()[0]; }, 1, false, false},
      {"its own parent", [](ZcWin& window) { return ZcPtr<ZcWin>(window.Parent()); }, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    // Declared before the Answerer, whose maker refers to it, and filled at query time, because
    // what is offered depends on the window that is connecting.
    ZcPtr<ZcEventData> answer;
    Answerer owner({{"QChd", [&answer] { return answer; }}});
    owner.onQuery = [&](ZcWin* window) { answer = ZcPtr<ZcEventData>::Adopt(new ZcWinEventData(c.offer(*window))); };
    ZcPtr<RenderCountWin> window =
        Read("{ SetChild(QChd) ChildWindows { ZcWin { Pos(1,1) } ZcWin { Pos(2,2) } } }");
    const auto& children = window->ChildWindows().List();
    ASSERT_EQ(children.size(), c.children);
    // With an empty list there is no child to look at, so the flag of the "no window" case is not
    // read.
    if (!children.empty()) {
      EXPECT_EQ(children[0]->Shown().Value(), c.firstChildShown);
    }
    EXPECT_TRUE(window->Shown().Value());
    EXPECT_EQ(window->Parent(), host.Get());
    EXPECT_EQ(reports.Reports().size(), c.refused ? 1u : 0u);
  }
}

TEST_F(WinConnectTest, TheUIpathPictureIsAppendedAfterTheBackground) {
  ZcTestHome home;
  SkinCodecScope codecs;
  // The cache is shared by the whole process. It is emptied first, so that no picture kept by an
  // earlier test stands in for the file written here, and again at the end, so that this one is
  // not left behind.
  ZcUiImageCache::Global().Reset();
  const std::string folder = home.Path() + "/Documents/PelloryResources";
  std::filesystem::create_directories(folder);
  ZcWriteTestFile(folder + "/Pane.png",
                  ZcReadTestFile(ZcTestSourceDir() + "/codecs/common/corpus/png-rgba8-17x13.png"));
  Answerer owner({{"QBck", Answer<ZcRgbaEventData>(ZcRgbaFloats(1, 0, 0, 1))}});

  struct Case {
    const char* body;
    size_t members;
    // The last part's picture size ((0, 0) for none) and placement letter.
    ZcPoint picture;
    char letter;
  };
  const Case cases[] = {
      {"{ SetBack(QBck) UIpath(\"./Pane.png\") }", 2, ZcPoint(17, 13), 'L'},
      {"{ UIpath(\"./Pane.png\") }", 1, ZcPoint(17, 13), 'L'},
      // A skin of its own wins over the file: only the background part.
      {"{ SetBack(QBck) UI(Gray) UIpath(\"./Pane.png\") }", 1, ZcPoint(64, 64), 'T'},
      // A file that cannot be read still gives the part, without a picture.
      {"{ UIpath(\"./Missing.png\") }", 1, ZcPoint(), 'L'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ZcPtr<RenderCountWin> window = Read(c.body, false);
    const ZcUiTiles& tiles = window->Tiles();
    // An assertion that ends the test, because back() on an empty list below would be undefined.
    ASSERT_EQ(tiles.size(), c.members);
    const ZcUiMember& last = tiles.back();
    // Null when the part has no picture, which the comparison below counts as (0, 0), as for
    // Missing.png.
    const ZcImage* picture = last.ElementImage.Get();
    EXPECT_EQ(picture ? picture->GetSizePoint() : ZcPoint(), c.picture);
    EXPECT_EQ(last.HTiling, c.letter);
    EXPECT_EQ(last.VTiling, c.letter);
    // The background answer stays the centre part.
    if (c.members == 2) {
      EXPECT_EQ(tiles.front().ElementImage->GetSizePoint(), ZcPoint(64, 64));
    }
  }
  ZcUiImageCache::Global().Reset();
  GetSystemUiDouble().Forget();
}

TEST_F(WinConnectTest, OnlyAWindowWithoutAFrameOfItsOwnIsMarkedEmbedded) {
  // A std::string and not a bare literal, whose closing zero would be walked as one more letter.
  for (const char letter : std::string("TtCI")) {
    ZcPtr<RenderCountWin> window = Read(std::string("{ FrameStyle(") + letter + ") }", false);
    EXPECT_TRUE(window->CopyParentBackground()) << letter;
  }
  for (const char letter : std::string("MWqwrcP")) {
    ZcPtr<RenderCountWin> window = Read(std::string("{ FrameStyle(") + letter + ") }", false);
    EXPECT_FALSE(window->CopyParentBackground()) << letter;
  }
  EXPECT_TRUE(Read("{ }", false)->CopyParentBackground());
}

}  // namespace
