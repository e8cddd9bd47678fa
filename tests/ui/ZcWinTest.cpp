// The base window: its member table and keywords, defaults, text form,
// copies, registration, teardown and event disconnection, the child-window
// list, and the child-window procedure.

#include "ui/win/ZcWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcControlRegistry.h"
#include "foundation/ZcEventQue.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWinEventData.h"

namespace {

class WinTest : public UiTest {};

// Adopt takes over the reference a new window starts with, so its count stays 1 and the window
// ends with the last ZcPtr that holds it.
ZcPtr<ZcWin> NewWin() { return ZcPtr<ZcWin>::Adopt(new ZcWin()); }

// Goes through the subscriptions of one code and compares addresses only. The recipient is not
// dereferenced here, so a caller may ask about a window that has already ended.
bool Lists(ZcID code, const ZcEventRecipient* recipient) {
  for (const auto& entry : ZcEventQue::Get()->SubscriptionsOf(code)) {
    if (entry.recipient == recipient) return true;
  }
  return false;
}

TEST_F(WinTest, TheKeywordsAreTheWindowsSeventyFiveInTheirOrder) {
  const std::vector<std::string> expected = {
      "Pos", "Size", "Min", "WindowID", "Event", "SetTextID", "SetTextSize", "SetTextColor", "SetImage", "ShowEvent",
      "DrawEvent", "StartTimer", "ShowHScroll", "ShowVScroll", "SetBack", "Font", "FontSize", "TextColor", "Text",
      "Bold", "Italic", "Underline", "TextInset", "Alias", "Justify", "Transparent", "Shown", "NeverDraw",
      "FrameStyle", "Title", "HScroll", "VScroll", "Full", "VExtent", "VSpan", "VPos", "HExtent", "HSpan", "HPos",
      "Max", "Overlap", "Style", "UI", "ImageInset", "UIpath", "TileR", "ChildWindows", "HideTop", "HideBase",
      "HResize", "VResize", "WindowPref", "SizeEvent", "RedrawEvent", "Composite", "FullResize", "Fit", "Interp",
      "Reduction", "FitEvent", "InterpEvent", "ReduceEvent", "ClickEvent", "RightClickEvent", "ZoomEvent",
      "ReportID", "ResizeParent", "ResizeToChild", "YBorder", "SetChild", "Replace", "SetTitle", "Unreg",
      "Resignal", "PopupHelp"};
  // The count is checked on its own first, so dropping a keyword from both this list and the table
  // still fails.
  ASSERT_EQ(expected.size(), 75u);
  const std::vector<std::string> table(ZcWin::KeywordNames().begin(), ZcWin::KeywordNames().end());
  EXPECT_EQ(table, expected);
  // The field list, and so the written order, is the table's.
  const ZcPtr<ZcWin> window = NewWin();
  EXPECT_EQ(FieldNames(*window), expected);
  // TimerCode is a member with an accessor but no field, so no block can set it and it is not
  // written out. The clone test has to set it in code.
  EXPECT_FALSE(window->FindField(ZcString("TimerCode")));
}

TEST_F(WinTest, AFreshWindowHoldsTheDefaults) {
  const ZcPtr<ZcWin> window = NewWin();
  const ZcWin& w = *window;
  EXPECT_EQ(w.Font().Value().Std(), "Arial");
  EXPECT_EQ(w.FontSize().Value(), 12);
  EXPECT_EQ(w.TextColor().Value(), ZcRgbaFloats(0, 0, 0, 1));
  EXPECT_EQ(w.Justify().Value(), ZcJustification::kLeft);
  EXPECT_TRUE(w.Transparent().Value());
  EXPECT_TRUE(w.Shown().Value());
  EXPECT_EQ(w.VExtent().Value(), 1000.0);
  EXPECT_EQ(w.HExtent().Value(), 1000.0);
  EXPECT_EQ(w.VSpan().Value(), 100.0);
  EXPECT_EQ(w.HSpan().Value(), 100.0);
  EXPECT_EQ(w.Fit().Value(), ZcImageFitting::kAuto);
  EXPECT_EQ(w.Interp().Value(), ZcInterpolationMethod::kBilinear);
  EXPECT_EQ(w.Reduction().Value(), ZcInterpolationMethod::kBilinear);
  EXPECT_EQ(w.FrameStyle().Value(), ZcWindowFrameStyle::kNone);
  EXPECT_EQ(w.YBorder().Value(), 28);
  EXPECT_EQ(w.Zoom(), 1.0);
  EXPECT_EQ(w.Style().Value(), kNilID);
  EXPECT_EQ(w.UI().Value(), kNilID);
  for (const ZcSerialID* code : {&w.WindowID(), &w.Event(), &w.SetTextID(), &w.ShowEvent(), &w.ReportID(),
                                 &w.SetChild(), &w.Unreg(), &w.ClickEvent()}) {
    // The field's own name is printed on failure, because the loop variable alone would not tell
    // which of the codes was set.
    EXPECT_EQ(code->Value(), kNilID) << code->GetName().Std();
  }
  EXPECT_EQ(w.ShowHScroll().EventCode(), kNilID);
  EXPECT_EQ(w.ShowVScroll().EventCode(), kNilID);
  EXPECT_EQ(w.DirtyRect(), kEmptyRect);
  EXPECT_EQ(w.ImageBounds(), kEmptyRect);
  EXPECT_EQ(w.GetPos(), ZcPoint(0, 0));
  EXPECT_EQ(w.GetSize(), ZcPoint(0, 0));
  EXPECT_FALSE(w.AcceptsFocus());
  EXPECT_FALSE(w.Created());
  EXPECT_EQ(w.NativeWindow(), nullptr);
  EXPECT_EQ(w.Parent(), nullptr);
  EXPECT_EQ(w.RefCount(), 1u);
  // A new window does not count as all default, although it writes an empty body. An owner that
  // asks this before leaving out an element would therefore still write the window, as the
  // ChildWindows test expects.
  EXPECT_FALSE(w.IsAllDefault());
}

TEST_F(WinTest, ABlockIsReadByExactKeywordAndWrittenInTableOrder) {
  const ZcPtr<ZcWin> window = NewWin();
  // The block has Size before Pos and spells one keyword "min". Fields are matched by name and not
  // by position, so the order in the input does not matter.
  ReadBody(*window,
           "{ Size(196,22) Pos(6,40) min(5,5) Event(SFiA) Transparent(n) Justify(C) TextInset(0,3) FontSize(14) "
           "Text(\"Select file\") UI(Butn) }");
  // "min" is not the keyword Min, so its (5,5) is passed over and the default stays. The fields
  // after it are still read.
  EXPECT_EQ(window->Min().Value(), ZcPoint(0, 0));
  EXPECT_EQ(window->Event().Value(), ZcFourCC("SFiA"));
  // Pos comes out before Size, as in the table, and "n" comes out as "N". Only values that differ
  // from their defaults appear.
  EXPECT_EQ(Flat(BodyText(*window)),
            "{ Pos(6,40) Size(196,22) Event(SFiA) FontSize(14) Text(Select file) TextInset(0,3) Justify(C) "
            "Transparent(N) UI(Butn) }");

  // A fresh window writes an empty body.
  EXPECT_EQ(Flat(BodyText(*NewWin())), "{ }");
}

TEST_F(WinTest, EnumerationsAndValuesReadBackAsTheirTextSays) {
  struct Case {
    const char* block;
    const char* written;
  };
  // Each pair gives the text read and the text written back. Values equal to their defaults
  // vanish: VExtent(1000) and YBorder(28) leave nothing, while YBorder(3) stays. An enumeration
  // given as a number stays a number, as Justify(1) does, and "Lx" is cut to its first letter.
  const Case cases[] = {
      {"{ Justify(1) }", "{ Justify(1) }"},
      {"{ Justify(L) FrameStyle(0) VExtent(1000) Title(\"\") }", "{ }"},
      {"{ FrameStyle(W) }", "{ FrameStyle(W) }"},
      {"{ Fit(Lx) }", "{ Fit(L) }"},
      {"{ VExtent(2.50) }", "{ VExtent(2.5) }"},
      {"{ Shown(0) Overlap(y) YBorder(3) }", "{ Shown(N) Overlap(Y) YBorder(3) }"},
      {"{ Reduction(5) SetImage('Ms01') }", "{ SetImage('Ms01') Reduction(5) }"},
      // The event, child and help keywords: a relay list stays on the line,
      // one beginning with '#' reads as empty.
      {"{ PopupHelp(\"Close Document View\") Resignal(TTTT,AAAA,'Ab12') ResizeToChild(y) YBorder(28) Unreg(Wunr) }",
       "{ ResizeToChild(Y) Unreg(Wunr) Resignal(TTTT,AAAA,'Ab12') PopupHelp(Close Document View) }"},
      {"{ Resignal(#) SetChild(Wsch) Replace(Wrep) SetTitle(MWst) ReportID(PUrp) ZoomEvent(IMzz) YBorder(30) }",
       "{ ZoomEvent(IMzz) ReportID(PUrp) YBorder(30) SetChild(Wsch) Replace(Wrep) SetTitle(MWst) }"},
  };
  for (const Case& c : cases) {
    const ZcPtr<ZcWin> window = NewWin();
    ReadBody(*window, c.block);
    EXPECT_EQ(Flat(BodyText(*window)), c.written) << c.block;
  }
}

TEST_F(WinTest, FramedStylesAreTheSixLettersAndTheMainWindowWhenAsked) {
  for (char letter : std::string("WqwrcP")) {
    EXPECT_TRUE(IsFramedStyle(static_cast<ZcWindowFrameStyle>(letter), false)) << letter;
  }
  for (char letter : std::string("CItTM")) {
    EXPECT_FALSE(IsFramedStyle(static_cast<ZcWindowFrameStyle>(letter), false)) << letter;
  }
  // The second argument lets the main window count as framed. It does not do so for a window
  // without a style.
  EXPECT_FALSE(IsFramedStyle(ZcWindowFrameStyle::kNone, true));
  EXPECT_TRUE(IsFramedStyle(ZcWindowFrameStyle::kMain, true));
}

TEST_F(WinTest, ChildWindowsReadAsAListAndAreLinkedToTheirParent) {
  const ZcPtr<ZcWin> parent = NewWin();
  // The block holds three elements, but ZcIDString is no window, so the list ends up with two
  // children and the last ZcWin moves to index 1.
  ReadBody(*parent,
           "{ Pos(1,1) ChildWindows { ZcWin { Pos(2,2) } ZcIDString { ID(Ms01) } "
           "ZcWin(1000000) { Pos(3,3) } } }");
  // This is a reference to the live list and not a copy, so it also shows the child added by the
  // second read below.
  const auto& children = parent->ChildWindows().List();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->Pos().Value(), ZcPoint(2, 2));
  EXPECT_EQ(children[1]->Pos().Value(), ZcPoint(3, 3));
  for (const auto& child : children) EXPECT_EQ(child->Parent(), parent.Get());

  // A second block appends; the old children stay first.
  ReadBody(*parent, "{ ChildWindows { ZcWin { Pos(4,4) } } }");
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[2]->Pos().Value(), ZcPoint(4, 4));

  // A window is written even among entries that leave out all-default ones.
  const ZcPtr<ZcWin> holder = NewWin();
  // The child is put into the list directly, without reading, and has nothing but defaults. It is
  // the case that leaving out default elements would drop.
  holder->ChildWindows().List().push_back(NewWin());
  holder->ChildWindows().SetOmitDefaultElements(true);
  EXPECT_EQ(Flat(BodyText(*holder, false)), "{ ChildWindows { ZcWin { } } }");
}

TEST_F(WinTest, AnElementDroppedAfterItWasNumberedLeavesTheObjectTable) {
  // The numbers in parentheses are the indexes under which the parser keeps the objects. The
  // stream is made here, and not through ReadBody, so that its parser can be asked afterwards.
  TestTextStream stream("{ ChildWindows { ZcIDString(3) { ID(Ms01) } ZcWin(4) { Pos(5,5) } } }");
  const ZcPtr<ZcWin> parent = NewWin();
  parent->Read(stream);
  ASSERT_EQ(parent->ChildWindows().List().size(), 1u);
  // The ZcIDString was entered under 3 before the list turned it down. Its entry has to be
  // cleared, or a later lookup of 3 would reach an object the list did not keep.
  EXPECT_EQ(stream.GetParser()->ObjectAtIndex(3), nullptr);
  EXPECT_EQ(stream.GetParser()->ObjectAtIndex(4), parent->ChildWindows().List()[0].Get());
}

TEST_F(WinTest, AnUnclosedChildWindowsBlockEndsWithTheInput) {
  const ZcPtr<ZcWin> parent = NewWin();
  ReadBody(*parent, "{ Pos(1,1) ChildWindows { ZcWin { Pos(2,2) } ZcWin { Pos(3,3)");
  EXPECT_EQ(parent->Pos().Value(), ZcPoint(1, 1));
  // Only the first child is certain, because its block was closed. Whether the second, cut off
  // after Pos(3,3), is kept is left open here.
  ASSERT_GE(parent->ChildWindows().List().size(), 1u);
  EXPECT_EQ(parent->ChildWindows().List()[0]->Pos().Value(), ZcPoint(2, 2));
}

TEST_F(WinTest, ACloneCopiesEachMemberItsWayAndSharesTheChildren) {
  const ZcPtr<ZcWin> source = NewWin();
  ReadBody(*source,
           "{ Pos(6,40) Size(196,22) Event(SFiA) Text(\"Go\") Transparent(n) UI(Butn) Justify(C) Title(T) "
           "Resignal(AAAA,BBBB) ChildWindows { ZcWin { } ZcWin { } ZcWin { } } }");
  source->ShowHScroll() = true;
  source->ShowHScroll().SetEventCode(ZcFourCC("HScr"));
  // The default becomes kRight, which differs from the built-in kLeft, so the copy's default shows
  // whether the whole field was carried over.
  source->Justify().Assign(ZcSerialEnum<ZcJustification>(ZcJustification::kRight, ZcString("Justify")));
  // The value stays "T" and only the default changes. "T" differs from "Other" and from the empty
  // default, so Title is written by source and copy alike, and the texts can still be compared.
  source->Title().SetDefault(ZcString("Other"));
  source->TimerCode() = ZcFourCC("Tick");
  source->DirtyRect() = ZcRect(1, 2, 3, 4);
  source->Zoom() = 2.5;
  source->Created() = true;
  source->NativeWindow() = reinterpret_cast<HWND>(0x1);  // never used: a copy takes no native window
  source->Buffer() = ZcPtr<ZcImage>();

  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(source->Clone());
  // The made-up handle is taken back before source ends, since a window that ends destroys the
  // native window it holds.
  source->NativeWindow() = nullptr;
  source->Created() = false;

  EXPECT_EQ(copy->ClassName().Std(), "ZcWin");
  EXPECT_EQ(copy->RefCount(), 1u);
  // Comparing the two texts covers the fields that are written. The members without a keyword,
  // such as TimerCode, DirtyRect and Zoom, need the separate checks below.
  EXPECT_EQ(Flat(BodyText(*copy, false)), Flat(BodyText(*source, false)));
  // Whole fields take the default too; value fields keep their own.
  EXPECT_EQ(copy->Justify().Default(), ZcJustification::kRight);
  EXPECT_EQ(copy->Title().Default().Std(), "");
  EXPECT_TRUE(copy->ShowHScroll().Value());
  EXPECT_EQ(copy->ShowHScroll().EventCode(), ZcFourCC("HScr"));
  EXPECT_EQ(copy->TimerCode(), ZcFourCC("Tick"));
  EXPECT_EQ(copy->DirtyRect(), ZcRect(1, 2, 3, 4));
  EXPECT_EQ(copy->Zoom(), 2.5);
  EXPECT_EQ(copy->NativeWindow(), nullptr);
  EXPECT_FALSE(copy->Created());
  // Its field list is its own.
  EXPECT_EQ(copy->FindField(ZcString("Pos")), &copy->Pos());

  const auto& mine = source->ChildWindows().List();
  const auto& theirs = copy->ChildWindows().List();
  ASSERT_EQ(theirs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(theirs[i].Get(), mine[i].Get());
    // One reference is held by each list. The children are not cloned, and they keep source as
    // their parent, so a change to a child shows through both windows.
    EXPECT_EQ(theirs[i]->RefCount(), 2u);
    EXPECT_EQ(theirs[i]->Parent(), source.Get());
  }
}

TEST_F(WinTest, AChildThatOutlivesItsParentLinksToNoParent) {
  ZcPtr<ZcWin> parent = NewWin();
  ReadBody(*parent, "{ ChildWindows { ZcWin { Pos(1,1) } ZcWin { } } }");
  const ZcPtr<ZcWin> kept = parent->ChildWindows().List()[0];
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(parent->Clone());
  ASSERT_EQ(kept->Parent(), parent.Get());
  parent.Reset();
  // The child holds a plain link to its parent, so the parent has to clear it on its way out.
  // Otherwise the child would be left pointing at a window that is gone.
  EXPECT_EQ(kept->Parent(), nullptr);
  // The copy still holds the children, and so does the payload it hands on.
  EXPECT_EQ(copy->ChildWindows().List()[0].Get(), kept.Get());
  const ZcWinEventData payload(kept);
  // The three references are kept, the copy's list and the payload. The one from the parent's list
  // went with the parent.
  EXPECT_EQ(kept->RefCount(), 3u);
}

// A window that records the order its children end in.
class EndingWin : public ZcWin {
 public:
  EndingWin(std::vector<int>* ends, int number) : m_Ends(ends), m_Number(number) {}
  ~EndingWin() override { m_Ends->push_back(m_Number); }

 private:
  // Not owned. The vector must outlive the window, as the destructor writes to it; the test below
  // declares it before the parent for that reason.
  std::vector<int>* m_Ends;
  int m_Number;
};

TEST_F(WinTest, AWindowReleasesItsChildrenFromTheLastToTheFirst) {
  std::vector<int> ends;
  ZcPtr<ZcWin> parent = NewWin();
  // The list takes the only reference to each child, so the child's destructor runs at the moment
  // the parent releases it, and the numbers show the order.
  for (int n = 1; n <= 3; ++n) parent->ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(new EndingWin(&ends, n)));
  parent.Reset();
  EXPECT_EQ(ends, (std::vector<int>{3, 2, 1}));
}

TEST_F(WinTest, DisconnectingLeavesTheCodesConnectSubscribes) {
  ZcPtr<ZcWin> window = NewWin();
  ReadBody(*window,
           "{ Event(Evnt) SetTextID(STid) ShowEvent(Show) SetChild(Chld) Unreg(Unrg) ReportID(Rprt) "
           "ClickEvent(STid) Resignal(Targ,Fwd1,Fwd2) }");
  // Ten values are read but only nine codes result, because ClickEvent repeats the code of
  // SetTextID.
  const std::vector<ZcID> codes = {ZcFourCC("Evnt"), ZcFourCC("STid"), ZcFourCC("Show"), ZcFourCC("Chld"),
                                   ZcFourCC("Unrg"), ZcFourCC("Rprt"), ZcFourCC("Targ"), ZcFourCC("Fwd1"),
                                   ZcFourCC("Fwd2")};
  // The window is subscribed by hand to each of the codes, so what is missing afterwards was
  // removed by DisconnectEvents.
  for (ZcID code : codes) ZcEventQue::Get()->AddRecipient(code, window.Get(), 5);

  window->DisconnectEvents();
  window->DisconnectEvents();  // harmless the second time
  for (ZcID code : codes) {
    // The code in Event and the first code of the Resignal list stay subscribed. The other seven
    // go, among them Fwd1 and Fwd2 from the rest of that list.
    const bool stays = code == ZcFourCC("Evnt") || code == ZcFourCC("Targ");
    EXPECT_EQ(Lists(code, window.Get()), stays) << CodeChars(code);
  }

  // Whatever still lists the window, its end takes it out.
  const ZcEventRecipient* gone = window.Get();
  window.Reset();
  for (ZcID code : codes) EXPECT_FALSE(Lists(code, gone)) << CodeChars(code);
}

TEST_F(WinTest, TheRegistrationHookAddsZcWinOnlyAtStartUp) {
  // Both calls answer false, so the answer does not tell whether the class was added. Creating an
  // object by name is what proves it.
  EXPECT_FALSE(ZcWin::RegisterClass(false));
  EXPECT_FALSE(ZcWin::RegisterClass(true));
  const ZcPtr<ZcStreamable> created = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcWin")));
  auto* window = dynamic_cast<ZcWin*>(created.Get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Flat(BodyText(*window)), "{ }");
}

TEST_F(WinTest, VisibilityLooksUpTheChainOfParents) {
  const ZcPtr<ZcWin> root = NewWin();
  ReadBody(*root, "{ ChildWindows { ZcWin { ChildWindows { ZcWin { } } } } }");
  ZcWin* middle = root->ChildWindows().List()[0].Get();
  ZcWin* leaf = middle->ChildWindows().List()[0].Get();
  EXPECT_TRUE(leaf->IsVisible());
  // Only the root is hidden; the Shown fields of the other two stay as they were. The answer
  // changes because IsVisible follows the parent links, which were set while the block was read.
  root->Shown() = false;
  EXPECT_FALSE(leaf->IsVisible());
  EXPECT_FALSE(middle->IsVisible());
}

// A window that answers every message and counts what reaches it.
class AnsweringWin : public ZcWin {
 public:
  LRESULT HandleMessage(HWND /*window*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) override {
    // Windows sends messages of its own, for example when the native window is destroyed. Counting
    // just this one keeps calls at exactly 1.
    if (message == WM_USER + 7) ++calls;
    // A value that default handling would not return for this message, so the sender can tell that
    // the object answered.
    return 4242;
  }
  int calls = 0;
};

TEST_F(WinTest, TheChildWindowProcedureHandsMessagesToTheOwningWindow) {
  // Window classes last as long as the process, so an earlier test may have left this one
  // registered, and registering it again would answer false.
  UnregisterClassA(kChildWindowClassName, nullptr);
  ASSERT_TRUE(RegisterChildWindowClass(nullptr));
  HWND owned = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
  HWND unowned = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr,
                                 nullptr);
  ASSERT_TRUE(owned && unowned);

  ZcPtr<AnsweringWin> window = ZcPtr<AnsweringWin>::Adopt(new AnsweringWin());
  window->NativeWindow() = owned;
  // The procedure finds the object through this registry. The handle in NativeWindow alone would
  // not bring messages to the window.
  ControlRegistryAdd(window.Get(), owned);
  EXPECT_EQ(SendMessageA(owned, WM_USER + 7, 0, 0), 4242);
  EXPECT_EQ(window->calls, 1);
  // No object is registered for this handle, so the message gets the answer 0.
  EXPECT_EQ(SendMessageA(unowned, WM_USER + 7, 0, 0), 0);

  // Its end destroys the native window and leaves the registry.
  window.Reset();
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_EQ(ControlRegistryFind(owned), nullptr);
  // No ZcWin holds this handle, so the test destroys it itself.
  DestroyWindow(unowned);
}

TEST_F(WinTest, TheKitDumpsFindsAndTaps) {
  const ZcPtr<ZcWin> root = NewWin();
  ReadBody(*root,
           "{ Size(100,50) ChildWindows { ZcWin { Pos(6,40) Size(196,22) Event(SFiA) } "
           "ZcWin { Shown(n) SetTextID(MeTe) WindowID(QvwW) } } }");
  // Each level is indented by two spaces, and a hidden window is listed like the others.
  EXPECT_EQ(DumpWindowTree(*root),
            "ZcWin Pos(0,0) Size(100,50) Shown(Y) Native(none)\n"
            "  ZcWin Pos(6,40) Size(196,22) Shown(Y) Native(none)\n"
            "  ZcWin Pos(0,0) Size(0,0) Shown(N) Native(none)\n");
  ZcWin* second = root->ChildWindows().List()[1].Get();
  EXPECT_EQ(FindWindowByEvent(*root, ZcFourCC("SFiA")), root->ChildWindows().List()[0].Get());
  EXPECT_EQ(FindWindowBySetTextID(*root, ZcFourCC("MeTe")), second);
  EXPECT_EQ(FindWindowByWindowID(*root, ZcFourCC("QvwW")), second);
  // All three windows are of this class. The search begins with the root itself, so the root is
  // the match.
  EXPECT_EQ(FindWindowByClass(*root, "ZcWin"), root.Get());
  EXPECT_EQ(FindWindowByClass(*root, "ZcButton"), nullptr);

  UiEventTap tap({ZcFourCC("TapA")});
  Listener answering({"TapA"});
  answering.answer = 1;
  ZcEventQue* table = ZcEventQue::Get();
  table->Send(ZcFourCC("TapA"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(7)), false);
  const ZcPtr<ZcEventData> reply = table->Send(ZcFourCC("TapA"), nullptr, ZcPtr<ZcEventData>(), true);
  table->Send(ZcFourCC("TapA"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcWinEventData(root)), false);
  // Three events were sent but two are listed; the middle one, which carried no data and asked for
  // a reply, is absent. An integer payload is shown by its value, the window payload by its class
  // name.
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"TapA=7", "TapA=ZcWinEventData"}));
  // The tap never answers: the reply is the other recipient's.
  ASSERT_TRUE(ZcEventCast<ZcBoolEventData>(reply));
}

}  // namespace
