// The skin model: elements, composites and tile sets, skin parts and the
// skin map, as the layout reads and writes them and as copies share them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/skin/ZcSkinStartup.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/skin/ZcUiComposite.h"
#include "ui/skin/ZcUiElement.h"
#include "ui/skin/ZcUiMember.h"
#include "ui/skin/ZcUiTiles.h"

namespace {

class SkinModelTest : public testing::Test {
 protected:
  void SetUp() override { RegisterSkinClasses(); }
};

TEST(SkinStartupTest, TheClassesRegisterInTheirFixedOrderAndNeverVeto) {
  ZcHookList hooks;
  AddSkinRegistrationHooks(hooks);
  const ZcHook expected[] = {&ZcUiElement::RegisterClass, &ZcUiComposite::RegisterClass, &ZcUIMap::RegisterClass,
                             &ZcUiTiles::RegisterClass};
  ASSERT_EQ(hooks.Count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(hooks.At(i), expected[i]) << i;
  EXPECT_FALSE(hooks.Ask());

  ZcClassRegistrySnapshot snapshot;
  hooks.Run();
  for (const char* name : {"ZcUiElement", "ZcUiComposite", "ZcUIMap", "ZcUiTiles"}) {
    ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name)));
    ASSERT_NE(object.Get(), nullptr) << name;
    EXPECT_EQ(object->GetClassName().Std(), name);
  }
}

// --- Elements ------------------------------------------------------------------

TEST_F(SkinModelTest, ElementsReadInAnyOrderAndWriteInFieldOrder) {
  struct Case {
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      // The status-bar element as the layout writes it.
      {"{ ID(Sta1) Bmp(8005) Img(\"StatusBar.psd\") Tiling(T,L) Layers(1) Trim(y) }",
       "\r\n{\r\n\tTrim(Y) Layers(1) Img(\"StatusBar.psd\") ID('Sta1') Tiling(T,L) Bmp(8005)\r\n}"},
      // A colour-only element.
      {"{ ID(GRAY) Bmp(8002) Color(0.83,0.83,0.83,1) }", "{ Color(0.83,0.83,0.83,1) ID(GRAY) Bmp(8002) }"},
      // Values equal to the defaults are taken and not written back.
      {"{ Trim(n) Tiling(L,P) Img(\"\") Bmp(0) ID(Bu1n) }", "{ ID('Bu1n') }"},
      // Unknown keywords, and a block no field takes, are passed over.
      {"{ Pos(1,2) ID(Abcd) Extra\r\n{ Nested(1) } Layers(4,5,6,7,8) }", "{ Layers(4,5,6,7,8) ID(Abcd) }"},
      {"{ }", "{ }"},
  };
  for (const Case& c : cases) {
    ZcUiElement element;
    ReadBodyFrom(element, c.read);
    EXPECT_EQ(WrittenBody(element), c.written) << c.read;
  }
}

TEST_F(SkinModelTest, AnElementKeepsItsDefaultsUntilTheLayoutSetsThem) {
  ZcUiElement element;
  ReadBodyFrom(element, "{ ID(Abcd) Img(\"\") }");
  EXPECT_TRUE(element.GetImageName().IsEmpty());
  EXPECT_TRUE(element.Img.IsDefault());
  EXPECT_EQ(element.Tiling.Value(), ZcTiling('L', 'P'));
  EXPECT_TRUE(element.Tiling.IsDefault());
  EXPECT_FALSE(element.Trim.Value());
  EXPECT_EQ(element.Color.Value().alpha, 0.0f);
  EXPECT_EQ(element.Color.Value().red, 1.0f);
  EXPECT_TRUE(element.Layers.empty());
  EXPECT_EQ(element.image.Get(), nullptr);
  // Every element keeps its place in a written map.
  EXPECT_FALSE(element.IsAllDefault());

  // Either letter off the default makes the field written.
  for (const ZcTiling tiling : {ZcTiling('L', 'T'), ZcTiling('T', 'P')}) {
    element.Tiling = tiling;
    EXPECT_FALSE(element.Tiling.IsDefault());
  }
}

TEST_F(SkinModelTest, ADuplicateElementSharesThePictureAndANewNameKeepsIt) {
  ZcPtr<ZcUiElement> element = ZcMake<ZcUiElement>();
  ReadBodyFrom(*element,
               "{ Trim(y) Color(0.5,0.5,0.5,1) Layers(2,3) Img(\"Skin.psd\") ID(Sk01) Tiling(C,C) Bmp(8100) }");
  const ZcPtr<ZcImage> picture = Picture(2, 2);
  element->image = picture;

  ZcPtr<ZcUiElement> copy = ZcPtr<ZcUiElement>::Adopt(element->Duplicate());
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(WrittenBody(*copy), WrittenBody(*element));
  EXPECT_EQ(copy->image.Get(), picture.Get());
  EXPECT_EQ(picture->RefCount(), 3u);

  element->SetImageName(ZcString("Other.png"));
  EXPECT_EQ(element->GetImageName().Std(), "Other.png");
  EXPECT_EQ(element->image.Get(), picture.Get());
  EXPECT_EQ(copy->GetImageName().Std(), "Skin.psd");
}

// --- Composites and tile sets ----------------------------------------------------

TEST_F(SkinModelTest, CompositesWriteTheirKeywordsInTheTileSetsOrder) {
  struct Case {
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      {"{ ID(BrNm) Ctr(Br11) Top(Br12) Bottom(Br10) Left(Br02) Right(Br20) TL(Br03) TR(Br21) BL(Br01) BR(Br19) }",
       "\r\n{\r\n\tID(BrNm) Left('Br02') Ctr('Br11') Right('Br20') Top('Br12') Bottom('Br10')\r\n"
       "\tTL('Br03') TR('Br21') BL('Br01') BR('Br19')\r\n}"},
      {"{ ID(CBtn) Ctr(Bu1n) Left(Bu2n) Right(Bu3n) Icon(Fold) IconPos(8,3) }",
       "\r\n{\r\n\tID(CBtn) Left('Bu2n') Ctr('Bu1n') Right('Bu3n') Icon(Fold) IconPos(8,3)\r\n}"},
      // Negative icon positions, a background, and a position at (0,0) left out.
      {"{ Back(Bk01) IconPos(1,-3) ID(Neg1) }", "{ ID('Neg1') IconPos(1,-3) Back('Bk01') }"},
      {"{ ID(Neg2) IconPos(-2,0) Ctr(Bu1n) }", "{ ID('Neg2') Ctr('Bu1n') IconPos(-2,0) }"},
      {"{ ID(Zero) IconPos(0,0) Unknown(1) }", "{ ID(Zero) }"},
  };
  for (const Case& c : cases) {
    ZcUiComposite composite;
    ReadBodyFrom(composite, c.read);
    EXPECT_EQ(WrittenBody(composite), c.written) << c.read;
  }
  // A default tile set writes nothing; a composite is never all default.
  ZcUiTiles tiles;
  EXPECT_EQ(WrittenBody(tiles), "{ }");
  EXPECT_TRUE(tiles.IsAllDefault());
  EXPECT_FALSE(ZcUiComposite().IsAllDefault());
}

// A run-time tile set of three members, the first two resolved with a picture.
void FillTiles(ZcUiTiles& tiles, const ZcPtr<ZcImage>& picture) {
  for (ZcID id : {Code("Br11"), Code("Br12"), Code("Br10")}) {
    ZcUiMember member(id);
    member.ElementImage = id == Code("Br10") ? ZcPtr<ZcImage>() : picture;
    member.Resolved = id != Code("Br10");
    tiles.AddMember(member);
  }
  tiles.iconMember.SetElementID(Code("Fold"));
  tiles.iconMember.ElementImage = picture;
  tiles.backgroundMember.SetElementID(Code("Bk01"));
  tiles.loaded = true;
}

TEST_F(SkinModelTest, TileSetCopiesShareTheMembersPictures) {
  const ZcPtr<ZcImage> picture = Picture(3, 3);
  ZcUiComposite source;
  ReadBodyFrom(source, "{ ID(BrN1) Ctr(Br11) Top(Br12) Icon(Br28) IconPos(5,4) Back(Bk01) }");
  source.IconPos.SetDefault(ZcPoint(1, 1));
  source.ID.SetDefault(Code("Dflt"));
  FillTiles(source, picture);
  const uint32_t before = picture->RefCount();

  ZcPtr<ZcUiTiles> copy = ZcPtr<ZcUiTiles>::Adopt(source.Duplicate());
  EXPECT_EQ(copy->ClassName().Std(), "ZcUiComposite");
  EXPECT_EQ(WrittenBody(*copy), WrittenBody(source));
  // A tile set copied from a composite names the same parts.
  for (auto field : {&ZcUiTiles::ID, &ZcUiTiles::Left, &ZcUiTiles::Ctr, &ZcUiTiles::Right, &ZcUiTiles::Top,
                     &ZcUiTiles::Bottom, &ZcUiTiles::TL, &ZcUiTiles::TR, &ZcUiTiles::BL, &ZcUiTiles::BR,
                     &ZcUiTiles::Icon, &ZcUiTiles::Back}) {
    EXPECT_EQ(((*copy).*field).Value(), (source.*field).Value()) << ((*copy).*field).GetName().Std();
  }
  // IconPos comes whole, default included; the ids keep their own defaults.
  EXPECT_EQ(copy->IconPos.Default(), ZcPoint(1, 1));
  EXPECT_EQ(copy->ID.Default(), kNilID);

  ASSERT_EQ(copy->Members().size(), 3u);
  EXPECT_TRUE(copy->loaded);
  EXPECT_EQ(copy->Members()[0].ElementImage.Get(), picture.Get());
  EXPECT_EQ(copy->Members()[2].ElementImage.Get(), nullptr);
  EXPECT_TRUE(copy->Members()[1].Resolved);
  EXPECT_FALSE(copy->Members()[2].Resolved);
  EXPECT_EQ(copy->iconMember.ElementImage.Get(), picture.Get());
  EXPECT_EQ(copy->backgroundMember.ElementID, Code("Bk01"));
  // Two members and the icon: three more references, no new pictures.
  EXPECT_EQ(picture->RefCount(), before + 3);

  // A tile set assigned to itself stays as it was.
  copy->Assign(*copy);
  EXPECT_EQ(copy->Members().size(), 3u);
  EXPECT_EQ(picture->RefCount(), before + 3);
  copy.Reset();
  EXPECT_EQ(picture->RefCount(), before);
}

TEST_F(SkinModelTest, AssigningATileSetReplacesWhatTheTargetHeld) {
  const ZcPtr<ZcImage> old = Picture(1, 1);
  ZcUiTiles target;
  FillTiles(target, old);
  target.AddMember(ZcUiMember(Code("More")));
  ZcUiTiles empty;
  target.Assign(empty);
  EXPECT_TRUE(target.Members().empty());
  EXPECT_FALSE(target.loaded);
  EXPECT_EQ(target.iconMember.ElementID, kNilID);
  EXPECT_EQ(target.iconMember.ElementImage.Get(), nullptr);
  EXPECT_EQ(old->RefCount(), 1u);
}

// --- Skin parts --------------------------------------------------------------------

TEST(SkinPartTest, ANewPartIsUnresolvedWithItsDefaults) {
  const ZcUiMember part;
  EXPECT_EQ(part.ElementID, kNilID);
  EXPECT_EQ(part.ElementImage.Get(), nullptr);
  EXPECT_EQ(part.HTiling, 'T');
  EXPECT_EQ(part.VTiling, 'T');
  EXPECT_EQ(part.FillColor.blue, 255);
  EXPECT_EQ(part.FillColor.green, 255);
  EXPECT_EQ(part.FillColor.red, 255);
  EXPECT_EQ(part.FillColor.alpha, 0);
  EXPECT_FALSE(part.Resolved);
  EXPECT_EQ(part.RefCount(), 1u);
}

// A part as a resolution leaves it.
ZcUiMember ResolvedPart(const ZcPtr<ZcImage>& picture) {
  ZcUiMember part(Code("Sta1"));
  part.ElementImage = picture;
  part.HTiling = 'C';
  part.VTiling = 'R';
  part.FillColor.red = 10;
  part.FillColor.alpha = 255;
  part.Resolved = true;
  return part;
}

TEST(SkinPartTest, CopiesCarryTheStateAndShareThePicture) {
  const ZcPtr<ZcImage> picture = Picture(1, 1);
  ZcUiMember resolved = ResolvedPart(picture);
  const ZcUiMember copy(resolved);
  EXPECT_EQ(copy.RefCount(), 1u);
  EXPECT_TRUE(copy.Resolved);
  EXPECT_EQ(copy.ElementImage.Get(), picture.Get());
  EXPECT_EQ(copy.HTiling, 'C');
  EXPECT_EQ(copy.VTiling, 'R');
  EXPECT_EQ(copy.FillColor.red, 10);
  EXPECT_EQ(picture->RefCount(), 3u);

  // Assigning itself changes nothing, and keeps the picture alive.
  resolved.Assign(resolved);
  EXPECT_EQ(resolved.ElementImage.Get(), picture.Get());
  EXPECT_EQ(picture->RefCount(), 3u);

  // An unresolved source makes the target unresolved and drops its picture.
  resolved.Assign(ZcUiMember(Code("Othr")));
  EXPECT_FALSE(resolved.Resolved);
  EXPECT_EQ(resolved.ElementID, Code("Othr"));
  EXPECT_EQ(resolved.ElementImage.Get(), nullptr);
  EXPECT_EQ(resolved.HTiling, 'T');
  EXPECT_EQ(picture->RefCount(), 2u);
}

TEST(SkinPartTest, ANewIdDropsThePictureAndKeepsLettersAndColour) {
  const ZcPtr<ZcImage> picture = Picture(1, 1);
  ZcUiMember part = ResolvedPart(picture);
  part.SetElementID(Code("New1"));
  EXPECT_EQ(part.ElementID, Code("New1"));
  EXPECT_EQ(part.ElementImage.Get(), nullptr);
  EXPECT_FALSE(part.Resolved);
  EXPECT_EQ(part.HTiling, 'C');
  EXPECT_EQ(part.VTiling, 'R');
  EXPECT_EQ(part.FillColor.alpha, 255);
  EXPECT_EQ(picture->RefCount(), 1u);
}

// --- The skin map ----------------------------------------------------------------------

// The installed application object, put back afterwards.
class SkinMapTest : public SkinModelTest {
 protected:
  void SetUp() override {
    SkinModelTest::SetUp();
    m_Previous = ZcApp::Installed();
    ZcApp::Install(&app);
  }
  void TearDown() override {
    app.SetUIMap(nullptr);
    ZcApp::Install(m_Previous);
  }
  ZcUIMap* Installed() const { return dynamic_cast<ZcUIMap*>(app.skinMap.Get()); }

  ZcApp app;

 private:
  ZcApp* m_Previous = nullptr;
};

const char kMapText[] =
    "{\r\n"
    "\tElements\r\n"
    "\t{\r\n"
    "\t\tZcUiElement { ID(Bs1s) Bmp(8054) }\r\n"
    "\t\tZcUiElement { ID(Prg1) Img(\"Prg.png\") }\r\n"
    "\t\tZcUiElement { ID(Gray) Img(\"Gray.png\") }\r\n"
    "\t\tZcUiElement { ID(GRAY) Color(0.83,0.83,0.83,1) }\r\n"
    "\t\tZcUiElement { ID(Bs1s) Bmp(8055) }\r\n"
    "\t\tZcUiElement { Bmp(8001) }\r\n"
    "\t}\r\n"
    "\tComposites\r\n"
    "\t{\r\n"
    "\t\tZcUiComposite { ID(Prg1) Left(Prg1) }\r\n"
    "\t\tZcUiElement { ID(Strn) }\r\n"
    "\t\tZcUiComposite { ID(CBtn) Ctr(Bu1n) Left(Bu2n) Right(Bu3n) Icon(Fold) IconPos(8,3) }\r\n"
    "\t} }";

TEST_F(SkinMapTest, LookupsAnswerTheFirstEntryOfAnIdInItsOwnList) {
  ZcPtr<ZcUIMap> map = ZcMake<ZcUIMap>();
  ReadBodyFrom(*map, kMapText);
  ASSERT_EQ(map->Elements.size(), 6u);
  // The element inside "Composites" was read and dropped.
  ASSERT_EQ(map->Composites.size(), 2u);

  ZcUiElement* bs1s = map->FindElement(Code("Bs1s"));
  ASSERT_NE(bs1s, nullptr);
  EXPECT_EQ(bs1s->Bmp.Value(), 8054);
  // The same id in both lists finds one of each.
  ASSERT_NE(map->FindElement(Code("Prg1")), nullptr);
  EXPECT_EQ(map->FindElement(Code("Prg1"))->GetImageName().Std(), "Prg.png");
  ASSERT_NE(map->FindComposite(Code("Prg1")), nullptr);
  EXPECT_EQ(map->FindComposite(Code("Prg1"))->Left.Value(), Code("Prg1"));
  // Case matters.
  EXPECT_EQ(map->FindElement(Code("Gray"))->GetImageName().Std(), "Gray.png");
  EXPECT_TRUE(map->FindElement(Code("GRAY"))->GetImageName().IsEmpty());
  // 0 is an id like any other: the element without "ID" answers it.
  ASSERT_NE(map->FindElement(kNilID), nullptr);
  EXPECT_EQ(map->FindElement(kNilID)->Bmp.Value(), 8001);
  EXPECT_EQ(map->FindComposite(kNilID), nullptr);
  EXPECT_EQ(map->FindElement(Code("None")), nullptr);
  EXPECT_EQ(map->FindComposite(Code("Bs1s")), nullptr);
}

TEST_F(SkinMapTest, AMapWritesBothListsAndReadsBackTheSame) {
  ZcPtr<ZcUIMap> map = ZcMake<ZcUIMap>();
  EXPECT_EQ(WrittenBody(*map), "{ }");
  ReadBodyFrom(*map, kMapText);
  const std::string written = WrittenBody(*map);
  // The element at its defaults but for "Bmp" keeps its place; the
  // composite's keywords come in the tile set's order.
  EXPECT_NE(written.find("\t\tZcUiElement(5) { Bmp(8001) }\r\n\t}"), std::string::npos) << written;
  EXPECT_NE(written.find("ID(CBtn) Left('Bu2n') Ctr('Bu1n') Right('Bu3n') Icon(Fold) IconPos(8,3)"),
            std::string::npos)
      << written;

  ZcPtr<ZcUIMap> again = ZcMake<ZcUIMap>();
  ReadBodyFrom(*again, written);
  EXPECT_EQ(again->Elements.size(), 6u);
  EXPECT_EQ(again->Composites.size(), 2u);
  EXPECT_EQ(WrittenBody(*again), written);
}

TEST_F(SkinMapTest, ReadingInstallsTheMapAndASecondReadReplacesIt) {
  ZcPtr<ZcUIMap> first = ZcMake<ZcUIMap>();
  ReadBodyFrom(*first, kMapText);
  EXPECT_EQ(Installed(), first.Get());
  EXPECT_EQ(first->RefCount(), 2u);

  // Any block installs, an empty one too.
  ZcPtr<ZcUIMap> second = ZcMake<ZcUIMap>();
  ReadBodyFrom(*second, "{ }");
  EXPECT_EQ(Installed(), second.Get());
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(Installed()->FindElement(Code("Bs1s")), nullptr);

  // A stream too old for the generic reader is read as nothing: installed.
  ZcPtr<ZcUIMap> old = ZcMake<ZcUIMap>();
  TestTextStream oldStream(kMapText);
  oldStream.SetVersion(0.5f);
  old->Read(oldStream);
  EXPECT_EQ(Installed(), old.Get());
  EXPECT_TRUE(old->Elements.empty());

  // Reading "Elements" twice in one block keeps both blocks' entries in order.
  ReadBodyFrom(*second,
               "{\r\n\tElements\r\n\t{\r\n\t\tZcUiElement { ID(One1) }\r\n\t}\r\n"
               "\tElements\r\n\t{\r\n\t\tZcUiElement { ID(Two2) }\r\n\t} }");
  ASSERT_EQ(second->Elements.size(), 2u);
  EXPECT_EQ(second->Elements[0]->ID.Value(), Code("One1"));
  EXPECT_EQ(second->Elements[1]->ID.Value(), Code("Two2"));
}

TEST_F(SkinMapTest, ADuplicateMapSharesItsEntriesAndIsNotInstalled) {
  ZcPtr<ZcUIMap> map = ZcMake<ZcUIMap>();
  ReadBodyFrom(*map, kMapText);
  map->Elements.SetOmitDefaultElements(true);
  ZcUiElement* element = map->FindElement(Code("Gray"));
  ZcUiComposite* composite = map->FindComposite(Code("CBtn"));
  ASSERT_EQ(element->RefCount(), 1u);

  ZcPtr<ZcUIMap> copy = ZcPtr<ZcUIMap>::Adopt(map->Duplicate());
  EXPECT_EQ(Installed(), map.Get());
  EXPECT_EQ(copy->FindElement(Code("Gray")), element);
  EXPECT_EQ(copy->FindComposite(Code("CBtn")), composite);
  EXPECT_EQ(element->RefCount(), 2u);
  EXPECT_EQ(composite->RefCount(), 2u);
  EXPECT_EQ(copy->Elements.GetName().Std(), "Elements");
  EXPECT_TRUE(copy->Elements.OmitsDefaultElements());
  EXPECT_FALSE(copy->Composites.OmitsDefaultElements());
  EXPECT_EQ(copy->Elements.ClassName().Std(), "ZcSerialElementList");
  EXPECT_EQ(copy->Composites.ClassName().Std(), "ZcSerialCompositeList");
  // Every element stays in a written list, even with the leave-out flag.
  EXPECT_EQ(WrittenBody(*copy), WrittenBody(*map));
}

}  // namespace
