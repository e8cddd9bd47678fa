#pragma once
// Shared by the skin picture and tile drawing tests: the program's resources
// replaced by a table of test files, a document codec that hands out layered
// documents built in the test, solid pictures named by letters, and a skin
// map built in code and installed in an application object of the test.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcResourceImages.h"
#include "app/ZcSystemUi.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecPng.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcCodecList.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "platform/kernel/Resources.h"
#include "tests/support/TestSupport.h"
#include "ui/skin/ZcUIMap.h"

inline ZcID SkinId(const std::string& text) {
  ZcID id = 0;
  for (size_t i = 0; i < 4; ++i) id = (id << 8) | static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  return id;
}

inline ZcRgba32Pixel Pixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  ZcRgba32Pixel pixel;
  pixel.red = red;
  pixel.green = green;
  pixel.blue = blue;
  pixel.alpha = alpha;
  return pixel;
}

// The plain colours the picture and window tests paint with.
const ZcRgba32Pixel kRed = Pixel(255, 0, 0, 255);
const ZcRgba32Pixel kGreen = Pixel(0, 255, 0, 255);
const ZcRgba32Pixel kBlue = Pixel(0, 0, 255, 255);
const ZcRgba32Pixel kClear = Pixel(0, 0, 0, 0);

// The colours the drawing tests name by letter; '.' is transparent black.
inline const std::map<char, ZcRgba32Pixel>& LetterColors() {
  static const std::map<char, ZcRgba32Pixel> colors = [] {
    std::map<char, ZcRgba32Pixel> table;
    table['.'] = Pixel(0, 0, 0, 0);
    const std::string letters = "ABCDGIKLMRTZ";
    for (size_t i = 0; i < letters.size(); ++i) {
      const auto step = static_cast<uint8_t>(20 * (i + 1));
      table[letters[i]] = Pixel(step, static_cast<uint8_t>(255 - step), static_cast<uint8_t>(step / 2), 255);
    }
    return table;
  }();
  return colors;
}

inline ZcPtr<ZcImage> SolidPicture(int32_t width, int32_t height, const ZcRgba32Pixel& color) {
  auto* picture = new ZcTypedImage<ZcRgba32Pixel>(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture->PutPixelRgba32(color, x, y);
  }
  return ZcPtr<ZcImage>::Adopt(picture);
}

inline ZcPtr<ZcImage> LetterPicture(int32_t width, int32_t height, char letter) {
  return SolidPicture(width, height, LetterColors().at(letter));
}

// The image as rows of letters: each pixel the letter of its colour, '?'
// for a colour that has none.
inline std::vector<std::string> LetterRows(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      char found = '?';
      for (const auto& [letter, color] : LetterColors()) {
        if (color.Equals(pixel)) found = letter;
      }
      row += found;
    }
    rows.push_back(row);
  }
  return rows;
}

// Makes `files` the program's "DATARESOURCE" resources, each under the id of
// its name, for the scope's life; the resource cache forgets what it found
// before and after.
class TestResourceScope {
 public:
  explicit TestResourceScope(std::map<std::string, std::string> files) : m_Files(std::move(files)) {
    for (const auto& [name, bytes] : m_Files) {
      m_Entries.push_back({"DATARESOURCE", 0, nullptr, ResourceId(ZcString(name)),
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    }
    m_Table = {m_Entries.data(), m_Entries.size()};
    ForgetResourceImages();
    m_Previous = ZkInstallResourceTable(&m_Table);
  }
  ~TestResourceScope() {
    ForgetResourceImages();
    ZkInstallResourceTable(m_Previous);
  }
  TestResourceScope(const TestResourceScope&) = delete;
  TestResourceScope& operator=(const TestResourceScope&) = delete;

 private:
  std::map<std::string, std::string> m_Files;
  std::vector<ZkResource> m_Entries;
  ZkResourceTable m_Table{};
  const ZkResourceTable* m_Previous = nullptr;
};

// Reads the files "ZDOC" followed by a document's name: the object that the
// document's maker builds, new for every read, as a layered reader would
// decode it. Chosen for the extension "lay".
class DocumentCodec : public ZcCodec {
 public:
  using Maker = std::function<ZcPtr<ZcStreamable>()>;
  using Makers = std::map<std::string, Maker>;

  explicit DocumentCodec(std::shared_ptr<Makers> makers = std::make_shared<Makers>(),
                         std::shared_ptr<int32_t[]> counts = std::shared_ptr<int32_t[]>(new int32_t[2]{}))
      : m_Makers(std::move(makers)), m_Counts(std::move(counts)) {}

  static std::string File(const std::string& document) { return "ZDOC" + document; }
  void Add(const std::string& document, Maker maker) { (*m_Makers)[document] = std::move(maker); }
  int32_t Reads() const { return m_Counts[0]; }
  // The reads that were handed a progress manager.
  int32_t ReadsWithProgress() const { return m_Counts[1]; }

  ZcString ClassName() const override { return ZcString("DocumentCodec"); }
  ZcCodec* CreateInstance() const override { return new DocumentCodec(m_Makers, m_Counts); }
  uint32_t GetType() const override { return ZcFourCC("ZDOC"); }
  CodecFileTypes GetFileTypes(bool /*forSave*/) const override {
    return {CodecFileType{ZcString("Layered document"), ZcString("lay"), GetType(), GetType()}};
  }
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override {
    const uint8_t* start = stream.Peek(4);
    if (!start || std::memcmp(start, "ZDOC", 4) != 0) return false;
    className = ZcString("ZcImage");
    fileCode = GetType();
    return true;
  }
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override {
    if (canOpen) *canOpen = true;
    if (canSave) *canSave = false;
    return className.Std() == "ZcImage";
  }
  ZcString TypeDescription() const override { return ZcString("Layered document"); }
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& /*info*/,
            ZcProgressMgr* progress) override {
    ++m_Counts[0];
    if (progress != nullptr) ++m_Counts[1];
    std::string bytes(stream.GetSize(), '\0');
    bytes.resize(stream.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size())));
    const auto found = m_Makers->find(bytes.substr(4));
    if (found == m_Makers->end()) return false;
    result = found->second();
    return static_cast<bool>(result);
  }
  bool Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
             ZcProgressMgr* /*progress*/) override {
    return false;
  }

 private:
  std::shared_ptr<Makers> m_Makers;
  // Codecs made from one prototype share the counts.
  std::shared_ptr<int32_t[]> m_Counts;
};

// The codec list for one test: the bitmap, PNG and layered-document readers of
// the program and a test document codec; empty again afterwards. The bitmap reader makes its images by pixel type, so the
// typed images' makers are entered first.
class SkinCodecScope {
 public:
  SkinCodecScope() : documents(new DocumentCodec()) {
    RegisterTypedImageMakers();
    GetCodecList().ReleaseAll();
    GetCodecList().Append(ZcMake<ZcCodecBmp>());
    GetCodecList().Append(ZcMake<ZcCodecPng>());
    GetCodecList().Append(ZcMake<ZcCodecPsd>());
    GetCodecList().Append(ZcPtr<ZcCodec>(documents));
  }
  ~SkinCodecScope() {
    GetCodecList().ReleaseAll();
    documents->Release();
  }
  SkinCodecScope(const SkinCodecScope&) = delete;
  SkinCodecScope& operator=(const SkinCodecScope&) = delete;

  DocumentCodec* documents;
};

// One layer record of a layered document: its picture at its document
// position.
inline ZcPtr<ZcImageList> LayerRecord(const ZcPtr<ZcImage>& picture, int32_t x, int32_t y) {
  ZcPtr<ZcImageList> record = ZcMake<ZcImageList>();
  record->sourceImage = picture;
  record->position = ZcPoint(x, y);
  return record;
}

// The bytes of an uncompressed bottom-up 24-bit bitmap of one row.
inline std::string Bitmap24Row(const std::vector<ZcRgba32Pixel>& row) {
  const auto width = static_cast<uint32_t>(row.size());
  const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
  std::string file(54 + rowBytes, '\0');
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, 1);
  file[26] = 1;
  file[28] = 24;
  put32(34, rowBytes);
  for (uint32_t x = 0; x < width; ++x) {
    file[54 + 3 * x] = static_cast<char>(row[x].blue);
    file[55 + 3 * x] = static_cast<char>(row[x].green);
    file[56 + 3 * x] = static_cast<char>(row[x].red);
  }
  return file;
}

// An application object installed for the test, holding a skin map built in
// code (not installed until Install), the shell's messages captured and the
// system boxes recorded.
class SkinFixture : public testing::Test {
 protected:
  void SetUp() override {
    m_App = ZcApp::Installed();
    ZcApp::Install(&app);
    m_Ui = InstallSystemUi(&GetSystemUiDouble());
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(false);
  }
  void TearDown() override {
    app.SetUIMap(nullptr);
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(true);
    InstallSystemUi(m_Ui);
    ZcApp::Install(m_App);
  }

  void Install() { app.SetUIMap(map.Get()); }

  // An element with id `id`; `picture`, when given, is its decoded picture
  // already.
  ZcUiElement& AddElement(const std::string& id, const ZcPtr<ZcImage>& picture, ZcTiling tiling = {'T', 'T'},
                          ZcRgbaFloats color = ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f)) {
    ZcPtr<ZcUiElement> element = ZcMake<ZcUiElement>();
    element->ID = SkinId(id);
    element->Img = ZcString(id + ".psd");
    element->Tiling = tiling;
    element->Color = color;
    element->image = picture;
    map->Elements.List().push_back(element);
    return *element;
  }
  // An element whose picture is a solid `width` x `height` block of the
  // letter's colour; the id is the letter repeated.
  ZcUiElement& AddLetter(char letter, int32_t width, int32_t height, ZcTiling tiling = {'T', 'T'}) {
    return AddElement(std::string(4, letter), LetterPicture(width, height, letter), tiling);
  }
  // A composite whose keywords ("Ctr", "Top", ..., "Icon", "Back") name the
  // given element ids.
  ZcUiComposite& AddComposite(const std::string& id, const std::vector<std::pair<std::string, std::string>>& parts,
                              ZcPoint iconPos = ZcPoint()) {
    static const std::map<std::string, ZcSerialID ZcUiTiles::*> kFields = {
        {"Ctr", &ZcUiTiles::Ctr}, {"Top", &ZcUiTiles::Top},   {"Bottom", &ZcUiTiles::Bottom},
        {"Left", &ZcUiTiles::Left}, {"Right", &ZcUiTiles::Right}, {"TL", &ZcUiTiles::TL},
        {"TR", &ZcUiTiles::TR},   {"BL", &ZcUiTiles::BL},     {"BR", &ZcUiTiles::BR},
        {"Icon", &ZcUiTiles::Icon}, {"Back", &ZcUiTiles::Back}};
    ZcPtr<ZcUiComposite> composite = ZcMake<ZcUiComposite>();
    composite->ID = SkinId(id);
    for (const auto& [field, element] : parts) (composite.Get()->*kFields.at(field)) = SkinId(element);
    composite->IconPos = iconPos;
    map->Composites.List().push_back(composite);
    return *composite;
  }

  const std::vector<ZcShownBox>& Boxes() const { return GetSystemUiDouble().Boxes(); }

  ZcShellCapture shell;
  ZcApp app;
  ZcPtr<ZcUIMap> map = ZcMake<ZcUIMap>();

 private:
  ZcApp* m_App = nullptr;
  ZcSystemUi* m_Ui = nullptr;
};
