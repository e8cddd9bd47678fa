// The list, point, colour and window preferences: their events, defaults,
// placement operations and stream form.

#include <cmath>
#include <string>
#include <vector>

#include "app/ZcGeometryPrefs.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

using GeometryPrefsTest = PrefsTest;

// Counts every delivery on the codes it joins, whatever the code, the sender or the query flag,
// and answers with a null payload. A count of zero therefore means that nothing at all reached
// those codes.
class Counter : public ZcEventRecipient {
 public:
  explicit Counter(std::initializer_list<ZcID> codes) {
    for (ZcID code : codes) ZcEventQue::Get()->AddRecipient(code, this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
    ++calls;
    return ZcPtr<ZcEventData>();
  }
  int calls = 0;
};

// Returns the list a query on `code` is answered with. The marker {-999} stands for no answer or
// one of another payload type, so a caller can tell that apart from a real but empty list.
std::vector<int32_t> ListAnswer(const char* code) {
  const ZcPtr<ZcEventData> reply = QueryEvent(code);
  const auto* list = ZcEventCast<ZcIntVectorEventData>(reply);
  return list ? list->values : std::vector<int32_t>{-999};
}

TEST_F(GeometryPrefsTest, AnIntegerListIsAtItsDefaultExactlyWhenEmpty) {
  auto* list = Add<ZcIntVectorPref>("Columns", "ZcIntVectorPref", "TScl");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsAllDefault());
  // Asking for the field to be written regardless of its content must not alter what counts as
  // default: emptiness alone decides. The flag is put back before the event checks.
  list->ValField().SetAlwaysWrite(true);
  EXPECT_TRUE(list->IsAllDefault());
  list->ValField().SetAlwaysWrite(false);
  EXPECT_EQ(ListAnswer("TScl"), std::vector<int32_t>{});

  SendEvent("TScl", Payload<ZcIntVectorEventData>(std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list->Value(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(list->IsChanged());
  EXPECT_FALSE(list->IsAllDefault());
  // The flag has to be cleared first, because the earlier send left it set; only then does the
  // repeated {1, 2, 3} show that equal content does not mark the preference.
  list->SetChanged(false);
  SendEvent("TScl", Payload<ZcIntVectorEventData>(std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(list->IsChanged());
  // The new list is a prefix of the stored one, so a comparison that looked only at the shared
  // elements would miss the change.
  SendEvent("TScl", Payload<ZcIntVectorEventData>(std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(list->IsChanged());
  EXPECT_EQ(ListAnswer("TScl"), (std::vector<int32_t>{1, 2}));

  // The answer is a copy: changing it leaves the preference alone.
  ZcPtr<ZcEventData> reply = QueryEvent("TScl");
  ZcEventCast<ZcIntVectorEventData>(reply)->values.push_back(9);
  EXPECT_EQ(list->Value().size(), 2u);
}

TEST_F(GeometryPrefsTest, ColourNotificationsWithinTheToleranceChangeNothing) {
  auto* colour = Add<ZcColorPref>("BackColor", "ZcColorPref", "SEbc");
  ASSERT_NE(colour, nullptr);
  const ZcRgbaFloats start(0.2f, 0.4f, 0.6f, 1.0f);
  // The checks below expect an unchanged preference with no SetChanged(false) in between, so they
  // also rely on SetValue leaving the flag alone here.
  colour->SetValue(start);

  // Red and green are each off by 0.000005, inside the tolerance. The stored red must stay exactly
  // 0.2f: a near-equal colour is dropped, not quietly taken over.
  SendEvent("SEbc", Payload<ZcRgbaEventData>(ZcRgbaFloats(0.200005f, 0.399995f, 0.6f, 1.0f)));
  EXPECT_FALSE(colour->IsChanged());
  EXPECT_EQ(colour->Value().red, 0.2f);

  // A NaN channel counts as equal.
  SendEvent("SEbc", Payload<ZcRgbaEventData>(ZcRgbaFloats(0.2f, 0.4f, 0.6f, std::nanf(""))));
  EXPECT_FALSE(colour->IsChanged());

  // Red moves by 0.0001 and alpha by 0.001, which together must count as a real change.
  const ZcRgbaFloats moved(0.2001f, 0.4f, 0.6f, 0.999f);
  SendEvent("SEbc", Payload<ZcRgbaEventData>(moved));
  EXPECT_TRUE(colour->IsChanged());
  EXPECT_EQ(colour->Value().red, moved.red);  // all four channels taken
  EXPECT_EQ(colour->Value().alpha, moved.alpha);

  const ZcPtr<ZcEventData> reply = QueryEvent("SEbc");
  ASSERT_NE(ZcEventCast<ZcRgbaEventData>(reply), nullptr);
  EXPECT_EQ(ZcEventCast<ZcRgbaEventData>(reply)->colour.alpha, 0.999f);
}

TEST_F(GeometryPrefsTest, AColourNearlyAtItsDefaultStaysOutOfTheFile) {
  auto* colour = Add<ZcColorPref>("BackColor", "ZcColorPref");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->Value().alpha, 1.0f);
  // The default is opaque black. Alpha is 0.000005 above it, so the default test has to use a
  // tolerance too, not exact equality.
  colour->SetValue(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.000005f));
  EXPECT_TRUE(colour->IsAllDefault());
  colour->SetValue(ZcRgbaFloats(0.5f, 0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(colour->IsAllDefault());
  Store().SetInstanceName(ZcString("Preferences"));
  // The preference was added without an event code, so its line carries no Event entry.
  EXPECT_EQ(ObjectFileText(&Store()), PrefsFileText("\t\tZcColorPref { Obj(BackColor) Val(0.5,0,0,1) }\r\n"));
}

TEST_F(GeometryPrefsTest, PointAndWindowPreferencesAnswerAndSendNothing) {
  auto* point = Add<ZcPointPref>("Spot", "ZcPointPref", "TSpt");
  auto* window = Add<ZcWindowPref>("MWin", "ZcWindowPref", "TSwi");
  auto* list = Add<ZcIntVectorPref>("Silent", "ZcIntVectorPref");
  auto* colour = Add<ZcColorPref>("Quiet", "ZcColorPref");
  ASSERT_TRUE(point && window && list && colour);
  EXPECT_EQ(QueryEvent("TSpt"), nullptr);
  EXPECT_EQ(QueryEvent("TSwi"), nullptr);
  // A boolean sent to the window's code must not be read as a show or hide request.
  SendEvent("TSwi", Payload<ZcBoolEventData>(false));
  EXPECT_TRUE(window->IsShown());
  EXPECT_FALSE(window->IsChanged());

  // Without an event code the list and colour preferences send nothing;
  // the point and window preferences never do.
  Counter counter({kNilID, CodeOf("TSpt"), CodeOf("TSwi")});
  // The list and the colour have no code of their own, so the counter also listens on kNilID,
  // where a send under the empty code would show up.
  list->SendValue();
  colour->SendValue();
  point->SendValue();
  window->SendValue();
  EXPECT_EQ(counter.calls, 0);
}

TEST_F(GeometryPrefsTest, WindowPlacementOperations) {
  auto* window = Add<ZcWindowPref>("MWin", "ZcWindowPref");
  ASSERT_NE(window, nullptr);
  // Reads the rectangle anew on each call, so one helper serves the checks after every operation.
  const auto rect = [window] {
    const ZcRect& r = window->GetRect();
    return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
  };
  EXPECT_EQ(rect(), (std::vector<int32_t>{0, 0, 1023, 767}));
  EXPECT_TRUE(window->IsShown());
  EXPECT_FALSE(window->IsMaximized());

  window->SetMaximized(false);
  EXPECT_FALSE(window->IsChanged());
  // Edges are inclusive: width 1024 from left 0 gives right 0 + 1024 - 1 = 1023, the edge already
  // stored, so nothing is marked.
  window->SetSize(1024, 768);
  EXPECT_FALSE(window->IsChanged());
  window->SetShown(true);  // marks even when nothing differs
  EXPECT_TRUE(window->IsChanged());
  // At its defaults a window preference stays out of the file, changed or not.
  EXPECT_TRUE(window->IsAllDefault());

  window->SetChanged(false);
  window->SetSize(800, 600);
  EXPECT_EQ(rect(), (std::vector<int32_t>{0, 0, 799, 599}));
  EXPECT_TRUE(window->IsChanged());
  window->AssignRect(ZcRect(0, 0, 1023, 767));
  // Moving keeps the size: right becomes 1023 + 10 = 1033 and bottom 767 + 20 = 787.
  window->MoveTo(10, 20);
  EXPECT_EQ(rect(), (std::vector<int32_t>{10, 20, 1033, 787}));
  window->SetChanged(false);
  window->SetRect(10, 20, 1033, 787);
  EXPECT_FALSE(window->IsChanged());
  window->SetRect(-5, 0, 100, 100);
  EXPECT_TRUE(window->IsChanged());
  window->SetMaximized(true);
  EXPECT_TRUE(window->IsMaximized());

  // Extreme stored edges do not overflow.
  window->AssignRect(ZcRect(0, 0, 2147483000, 10));
  // 2147483000 + 1000 would pass the int32_t maximum, so the right edge stops at 2147483647 while
  // left still becomes 1000, as the copy below confirms.
  window->MoveTo(1000, 0);
  EXPECT_EQ(window->GetRect().right, 2147483647);

  // Adopt takes over the reference that Duplicate hands out, so the copy is released with this
  // pointer.
  ZcPtr<ZcWindowPref> copy = ZcPtr<ZcWindowPref>::Adopt(window->Duplicate());
  EXPECT_EQ(copy->GetRect().left, 1000);
  EXPECT_TRUE(copy->IsMaximized());
  EXPECT_EQ(copy->GetKey().Std(), "MWin");
}

TEST_F(GeometryPrefsTest, AStoredPlacementIsHeldOnTheScreen) {
  // The expected rectangles are built from the actual screen size. The first case is kept only on
  // a screen of at least 900 by 650 pixels.
  const int32_t width = GetSystemMetrics(SM_CXSCREEN);
  const int32_t height = GetSystemMetrics(SM_CYSCREEN);
  const int32_t kMax = 2147483647;
  // Written this way because 2147483648 itself does not fit an int32_t.
  const int32_t kMin = -kMax - 1;
  struct Case {
    ZcRect stored;
    ZcRect expected;
  };
  // Sizes count both edges: -300 to 499 is 800 pixels, hence 0 to 799 after the move. From kMin to
  // 100 is 2147483749 pixels, more than an int32_t holds, so the width has to be worked out
  // without wrapping before it is cut to the screen.
  const Case cases[] = {
      {ZcRect(100, 50, 899, 649), ZcRect(100, 50, 899, 649)},                     // on the screen: kept
      {ZcRect(-300, -20, 499, 579), ZcRect(0, 0, 799, 599)},                      // moved, size kept
      {ZcRect(width - 100, height - 10, width + 699, height + 589),               // off the far corner
       ZcRect(width - 800, height - 600, width - 1, height - 1)},
      {ZcRect(kMin, 0, 100, 100), ZcRect(0, 0, width - 1, 100)},                  // wider than any screen
      {ZcRect(kMax - 47, kMax - 47, kMax, kMax), ZcRect(width - 48, height - 48, width - 1, height - 1)},
      {ZcRect(kMin, kMin, kMax, kMax), ZcRect(0, 0, width - 1, height - 1)},
      {ZcRect(500, 400, 100, 100), ZcRect(500, 400, 500, 400)},                   // edges crossed: one pixel
  };
  for (const Case& c : cases) {
    const ZcRect placed = PlacementOnScreen(c.stored);
    // The message prints both rectangles, since the loop alone would not tell which case failed.
    EXPECT_EQ(placed, c.expected) << c.stored.left << "," << c.stored.top << "," << c.stored.right << ","
                                  << c.stored.bottom << " -> " << placed.left << "," << placed.top << ","
                                  << placed.right << "," << placed.bottom;
  }
}

TEST_F(GeometryPrefsTest, TheStreamFormReadsBack) {
  auto* list = Add<ZcIntVectorPref>("Columns", "ZcIntVectorPref", "TScl");
  auto* point = Add<ZcPointPref>("Spot", "ZcPointPref");
  auto* colour = Add<ZcColorPref>("BackColor", "ZcColorPref");
  auto* window = Add<ZcWindowPref>("MWin", "ZcWindowPref");
  ASSERT_TRUE(list && point && colour && window);
  list->ValField().Value() = {4, -5, 6};
  point->ValField().Value() = ZcPoint(7, -8);
  // These channel values are exact in binary, so the short decimals in the text read back to the
  // same floats.
  colour->SetValue(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f));
  window->SetRect(10, 20, 809, 619);
  window->SetShown(false);
  window->SetMaximized(true);
  Store().SetInstanceName(ZcString("Preferences"));

  const std::string text = ObjectFileText(&Store());
  // Entries appear in the order the preferences were added, and only the list, which has a code,
  // writes an Event entry.
  EXPECT_EQ(text, PrefsFileText("\t\tZcIntVectorPref { Obj(Columns) Event(TScl) Val(4,-5,6) }\r\n"
                                "\t\tZcPointPref { Obj(Spot) Val(7,-8) }\r\n"
                                "\t\tZcColorPref { Obj(BackColor) Val(0.25,0.5,0.75,1) }\r\n"
                                "\t\tZcWindowPref { Obj(MWin) Pos(10,20,809,619) Shown(N) Max(Y) }\r\n"));

  // `root` owns the object read; `store` and the preferences found in it are borrowed and valid
  // only while `root` lives.
  ZcPtr<ZcStreamable> root = ReadObjectFileText(text);
  auto* store = dynamic_cast<ZcPrefs*>(root.Get());
  ASSERT_NE(store, nullptr);
  store->SetInstanceName(ZcString("Preferences"));
  EXPECT_EQ(ObjectFileText(store), text);
  auto* readList = ZcPrefCast<ZcIntVectorPref>(store->FindPref(ZcString("Columns")));
  ASSERT_NE(readList, nullptr);
  // Reading the Event entry must also subscribe the new list, not just restore its code.
  EXPECT_EQ(SubscriptionPriority("TScl", readList), 5);

  // A symbol where the list should stand reads as an empty list.
  ZcPtr<ZcStreamable> symbolic = ReadObjectFileText(PrefsFileText("\t\tZcIntVectorPref { Obj(Columns) Val(#none) }\r\n"));
  auto* symbolStore = dynamic_cast<ZcPrefs*>(symbolic.Get());
  ASSERT_NE(symbolStore, nullptr);
  auto* empty = ZcPrefCast<ZcIntVectorPref>(symbolStore->FindPref(ZcString("Columns")));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Value().empty());
}

}  // namespace
