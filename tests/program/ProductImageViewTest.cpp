// "View encrypted image file" in the product: pictures of the codec corpus
// and pictures written here, encrypted at test time into a folder of the
// test's home, viewed through the button of the main window. The Quick view
// shows the picture and its five texts; what cannot be shown leaves it as it
// was; nothing decrypted reaches a file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecTiff.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcUserMessages.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "image/core/ZcImageEventData.h"
#include "platform/win32/User32.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/view/ZcImageViewer.h"

namespace {

constexpr char kViewPassword[] = "Quiet-Harbour-7-Lanterns";
const std::vector<const char*> kViewCodes = {"QVes", "VWiM", "FTex", "ITex", "QVcd", "QVis", "QVir"};

// Every file under `folder` with its size and time, so that a file made,
// changed or removed shows.
std::set<std::string> FilesUnder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const auto time = fs::last_write_time(it->path()).time_since_epoch().count();
    files.insert(it->path().string() + " " + std::to_string(it->file_size()) + " " + std::to_string(time));
  }
  return files;
}

// A PNG header of a 12000 x 12000 colour picture, followed by as much
// image data as deflate could need for it (stored blocks of zeros): a file
// the PNG reader recognises, whose picture passes the image size limit.
// A PNG file of the IHDR `header` (13 bytes) and one IDAT of `data`.
std::string PngFile(const std::string& header, const std::string& data) {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&file](const char* type, const std::string& data) {
    std::string body(type, 4);
    body += data;
    std::string length(4, '\0');
    for (int i = 0; i < 4; ++i) length[static_cast<size_t>(i)] = static_cast<char>(data.size() >> (24 - 8 * i));
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : body) {
      crc ^= static_cast<uint8_t>(c);
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string check(4, '\0');
    for (int i = 0; i < 4; ++i) check[static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    file += length + body + check;
  };
  chunk("IHDR", header);
  chunk("IDAT", data);
  return file;
}

std::string HugePngFile() {
  std::string data("\x78\x01", 2);
  for (int block = 0; block < 7; ++block) {
    data += std::string("\0\xff\xff\0\0", 5);  // a stored block of 65535 bytes
    data += std::string(65535, '\0');
  }
  // 12000 wide and high, 8 bits, colour, no interlacing.
  return PngFile(std::string("\0\0\x2e\xe0\0\0\x2e\xe0\x08\x02\0\0\0", 13), data);
}

// A header that asks for 4000 x 4000 colour pixels over a few bytes of data.
std::string GreedyPngFile() {
  return PngFile(std::string("\0\0\x0f\xa0\0\0\x0f\xa0\x08\x02\0\0\0", 13), std::string("\x78\x01\x03\0", 4));
}

class ProductImageViewTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    pictures = home.Path() + "/Pictures";
    std::filesystem::create_directories(pictures);
    // The run's temporary folder is the test's own, so that a file made
    // there shows in the listing.
    std::filesystem::create_directories(home.Path() + "/tmp");
    m_Tmp.emplace("TMPDIR", (home.Path() + "/tmp").c_str());
    ASSERT_NO_FATAL_FAILURE(Start());
    TypePassword(kViewPassword);
  }
  void TearDown() override {
    ProductTest::TearDown();
    m_Tmp.reset();
  }

  void TypePassword(const std::string& password) {
    ZcWin* box = FindWindowByEvent(*root, Code("UTpw"));
    ASSERT_NE(box, nullptr);
    ClickOn(box);
    for (char c : password) driver.TypeText(std::string(1, c));
    driver.RunUntilIdle();
  }
  void ClickOn(ZcWin* window) {
    ASSERT_TRUE(window && window->NativeWindow());
    driver.Advance(GetDoubleClickTime() + 1);
    const ZcPoint size = window->GetClientSize();
    driver.Click(window->NativeWindow(), size.x / 2, size.y / 2);
    driver.RunUntilIdle();
  }

  // `bytes` encrypted under `password` into Pictures/`name`, which becomes
  // the encrypted file of the main window.
  std::string Encrypted(const std::string& name, const std::string& bytes,
                        const std::string& password = kViewPassword) {
    ZcByteBuffer file;
    EXPECT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ZcString(password),
                               ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    const std::string path = pictures + "/" + name;
    ZcWriteTestFile(path, std::string(reinterpret_cast<const char*>(file.Data()), file.Size()));
    ZcEventQue::Get()->Send(Code("FilB"), nullptr, ZcMake<ZcStringEventData>(ZcString(path)), false);
    driver.RunUntilIdle();
    return path;
  }

  // Presses "View image file" and answers what the Quick view was sent.
  std::vector<std::string> View() {
    std::vector<ZcID> codes;
    for (const char* code : kViewCodes) codes.push_back(Code(code));
    UiEventTap tap(codes);
    ClickOn(FindWindowByEvent(*root, Code("UTei")));
    // The view opens over the main window; the user moves it aside to
    // reach the button again.
    if (ZcWin* quickView = QuickView(); quickView && IsWindowVisible(quickView->NativeWindow())) {
      SetWindowPos(quickView->NativeWindow(), nullptr, 900, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      driver.RunUntilIdle();
    }
    return tap.Sends();
  }

  // The last message the program showed.
  static std::string LastMessage() {
    return MessageHistory().empty() ? std::string() : MessageHistory().back().title.StdCopy();
  }
  ZcWin* QuickView() {
    ZcWin* folder = FindWindowBySetTextID(*root, Code("FTex"));
    return folder ? folder->Parent() : nullptr;
  }
  std::string BoxText(const char* code) {
    ZcWin* box = FindWindowBySetTextID(*root, Code(code));
    return box ? box->Text().Value().StdCopy() : std::string("(no box)");
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) texts.push_back(BoxText(code));
    return texts;
  }
  static ZcImage* Viewed() { return TheImageViewer() ? TheImageViewer()->Image().Get() : nullptr; }

  std::string pictures;

 private:
  std::optional<ZcEnvironmentSet> m_Tmp;
};

// The view's controls each lie whole inside the band above the picture and
// none lies over another (a caption over the slider's track, a box over a
// button); the zoom slider's knob stays whole inside the slider at both ends
// of its track, where the window's edge would cut it.
void ExpectControlsApartAndTheZoomKnobWhole(ZcWin& view) {
  const ZcWin* picture = FindWindowByClass(view, "ZcImageWindow");
  ASSERT_NE(picture, nullptr);
  const int32_t band = picture->Pos().Value().y;
  const int32_t width = view.GetClientSize().x;
  std::vector<std::pair<std::string, ZcRect>> controls;
  ZcSlider* slider = nullptr;
  for (const ZcPtr<ZcWin>& entry : view.ChildWindows().List()) {
    ZcWin* child = entry.Get();
    if (child == picture || !child->Shown().Value()) continue;
    if (auto* found = dynamic_cast<ZcSlider*>(child)) slider = found;
    const ZcPoint at = child->Pos().Value();
    const ZcPoint size = child->Size().Value();
    const ZcRect rect(at.x, at.y, at.x + size.x - 1, at.y + size.y - 1);
    const std::string name = child->ClassName().StdCopy() + " \"" + child->Text().Value().StdCopy() + "\" " +
                             CodeChars(child->Event().Value() != kNilID ? child->Event().Value()
                                                                        : child->SetTextID().Value());
    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right < width && rect.bottom < band)
        << name << " at " << rect.left << "," << rect.top << " to " << rect.right << "," << rect.bottom;
    for (const auto& [other, placed] : controls) EXPECT_FALSE(rect.Overlaps(placed)) << name << " over " << other;
    controls.emplace_back(name, rect);
  }
  ASSERT_NE(slider, nullptr);
  const ZcPtr<ZcImage> knob = slider->Tiles().iconMember.GetImage();
  ASSERT_TRUE(knob);
  for (const double value : {slider->VMin().Value(), slider->VMax().Value()}) {
    slider->Value().SetValue(value);
    slider->PlaceKnob(false);
    const int32_t left = slider->Tiles().IconPos.Value().x;
    EXPECT_GE(left, 0) << "at " << value;
    EXPECT_LE(left + knob->GetSizePoint().x, slider->Size().Value().x) << "at " << value;
  }
  slider->Value().SetValue(0.0);
  slider->PlaceKnob(false);
}

// The view's texts after the picture, the picture itself and the window.
TEST_F(ProductImageViewTest, ACorpusPictureIsShownWithItsTextsAndNothingReachesAFile) {
  const std::string path = Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  const std::vector<std::string> folders = {home.Path(), pictures, home.Path() + "/tmp"};
  std::set<std::string> before;
  for (const std::string& folder : folders) {
    const std::set<std::string> files = FilesUnder(folder);
    before.insert(files.begin(), files.end());
  }

  const std::vector<std::string> sends = View();

  ASSERT_EQ(sends.size(), 7u);
  EXPECT_EQ(sends[0], "QVes=true");
  EXPECT_EQ(sends[1], "VWiM=ZcImageEventData");
  const std::vector<std::string> texts(sends.begin() + 2, sends.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"FTex=" + pictures + "/", "ITex=png-rgb8.png.zcx", "QVcd=RGB 24 bit",
                                             "QVis=17 x 13 pixels", "QVir=None"}));
  EXPECT_EQ(LastMessage(), "Decryption complete");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{pictures + "/", "png-rgb8.png.zcx", "RGB 24 bit", "17 x 13 pixels",
                                                  "None"}));
  ZcImage* viewed = Viewed();
  ASSERT_NE(viewed, nullptr);
  EXPECT_EQ(viewed->GetTitle().Std(), "png-rgb8.png.zcx");
  PamImage expected;
  PamImage actual;
  std::string error;
  ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/png-rgb8.pam"), expected, error)) << error;
  ASSERT_TRUE(PamFromImage(*viewed, actual, error)) << error;
  EXPECT_TRUE(PamMatches(expected, actual, 0));
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  EXPECT_TRUE(quickView->Shown().Value());
  EXPECT_TRUE(IsWindowVisible(quickView->NativeWindow()));
  EXPECT_TRUE(VaultrixSingleton()->ByteBuffer().IsEmpty());

  std::set<std::string> after;
  for (const std::string& folder : folders) {
    const std::set<std::string> files = FilesUnder(folder);
    after.insert(files.begin(), files.end());
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(ZcReadTestFile(path).size(), ZcReadTestFile(CorpusFolder() + "/png-rgb8.png").size() + 40);
  // The window as drawn; the folder box holds the test's own temporary
  // path.
  ZcImageTolerance tolerance;
  tolerance.leftOut.push_back(ZcRect(300, 12, 779, 29));
  ZcPtr<ZcImage> drawn = ClientAreaImage(quickView->NativeWindow());
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(MatchesReference(*drawn, "quick-view-png", tolerance));
  ExpectControlsApartAndTheZoomKnobWhole(*quickView);
  // The view's placement setting holds it as shown.
  ASSERT_TRUE(GetPrefList());
  const auto* placement = dynamic_cast<ZcWindowPref*>(GetPrefList()->FindPref(ZcString("RWin")));
  ASSERT_NE(placement, nullptr);
  EXPECT_TRUE(placement->IsShown());
}

// A picture written here with exactly the resolutions asked for.
std::string WrittenPicture(ZcCodec& codec, int32_t width, int32_t height, float xRes, float yRes) {
  ZcPtr<ZcImage> picture = NewImage("ZcImageRgb24", width, height);
  picture->SetResolution(xRes, yRes);
  bool answer = false;
  const std::string bytes = WrittenBy(codec, *picture, &answer);
  EXPECT_TRUE(answer);
  return bytes;
}

// The depth, size and resolution texts of several pictures, one after the
// other in the same run: each view replaces the texts of the one before.
TEST_F(ProductImageViewTest, TheDepthSizeAndResolutionTextsFollowThePicture) {
  ZcCodecJpeg jpeg;
  ZcCodecTiff tiff;
  const struct {
    std::string name;
    std::string bytes;
    std::string depth;
    std::string size;
    std::string resolution;
    std::string reference;
  } cases[] = {
      {"wide.jpg.zcx", WrittenPicture(jpeg, 640, 480, 72.0F, 300.0F), "RGB 24 bit", "640 x 480 pixels", "300 DPI", ""},
      {"fraction.tif.zcx", WrittenPicture(tiff, 5, 3, 72.9F, 72.9F), "RGB 24 bit", "5 x 3 pixels", "72 DPI", ""},
      // A file without a resolution says so, whatever resolution a new
      // picture is given.
      {"none.tif.zcx", WrittenPicture(tiff, 3, 5, 0.0F, 0.0F), "RGB 24 bit", "3 x 5 pixels", "None", ""},
      // From memory there is no Exif pass, and the JFIF density is none.
      {"jpeg-exif-dpcm.jpg.zcx", ZcReadTestFile(CorpusFolder() + "/jpeg-exif-dpcm.jpg"), "RGB 24 bit",
       "17 x 13 pixels", "None", ""},
      // A layered document shows its merged picture.
      {"psd-layers.psd.zcx", ZcReadTestFile(CorpusFolder() + "/psd-layers.psd"), "RGBA 32 bit", "17 x 13 pixels",
       "None", "psd-layers.pam"},
      {"png-rgba8-17x13.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgba8-17x13.png"), "RGBA 32 bit",
       "17 x 13 pixels", "None", ""},
      // Grey with alpha has no display name.
      {"png-graya8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-graya8.png"), "?", "17 x 13 pixels",
       "None", ""},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    Encrypted(one.name, one.bytes);
    // The viewer lets the picture before go first, sending no picture to
    // the image window on 'VWiM' before it takes the new one.
    const std::vector<std::string> sends = View();
    ASSERT_GE(sends.size(), 7u) << LastMessage();
    EXPECT_EQ(sends.front(), "QVes=true");
    EXPECT_EQ(std::vector<std::string>(sends.end() - 4, sends.end()),
              (std::vector<std::string>{"ITex=" + one.name, "QVcd=" + one.depth, "QVis=" + one.size,
                                        "QVir=" + one.resolution}));
    EXPECT_EQ(BoxText("ITex"), one.name);
    EXPECT_EQ(BoxText("QVcd"), one.depth);
    EXPECT_EQ(LastMessage(), "Decryption complete");
    EXPECT_TRUE(VaultrixSingleton()->ByteBuffer().IsEmpty());
    if (!one.reference.empty()) {
      PamImage expected;
      PamImage actual;
      std::string error;
      ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + one.reference), expected, error)) << error;
      ASSERT_NE(Viewed(), nullptr);
      ASSERT_TRUE(PamFromImage(*Viewed(), actual, error)) << error;
      EXPECT_TRUE(PamMatches(expected, actual, 0));
    }
  }
}

// The decrypted bytes' blocks held when a picture reaches the view, beside
// those held before the view began.
class PlaintextAtThePicture : public ZcEventRecipient {
 public:
  PlaintextAtThePicture() { ZcEventQue::Get()->AddRecipient(Code("VWiM"), this, 0); }
  ~PlaintextAtThePicture() override { ZcEventQue::Get()->RemoveRecipient(Code("VWiM"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    const auto* picture = ZcEventCast<ZcImageEventData>(payload);
    if (!query && picture != nullptr && picture->image) held.push_back(ZcByteBuffer::SecretBytesHeld());
    return ZcPtr<ZcEventData>();
  }
  std::vector<size_t> held;
};

// The view holds the picture and one copy of the decrypted bytes at most:
// the bytes are let go (cleared) as soon as the picture is read from them,
// before it is shown, and no step holds a second copy of them beside the
// first, in every format the view reads (one file of each from the codec
// corpora: the largest of up to 16 KB that reads whole, so that a second
// copy stands out beside the key's own small blocks). The count is that of
// the blocks the decrypted bytes are held in, not a guess from the
// process's resident size, which the window's buffers, the allocator's
// caches and the machine's load move.
TEST_F(ProductImageViewTest, TheViewHoldsTheDecryptedBytesOnceAndNotWhileThePictureIsShown) {
  std::map<std::string, std::pair<std::string, size_t>> largest;  // format: its file and size
  for (const char* codecFolder : {"common", "more"}) {
    for (const CorpusEntry& entry : ReadCorpusManifest(CorpusFolder(codecFolder))) {
      const size_t size = ZcReadTestFile(CorpusFolder(codecFolder) + "/" + entry.file).size();
      // Raw camera data is known by its file's name alone, which the
      // encrypted file's name hides: the view does not read it.
      if (size > 16 * 1024 || entry.note.find(" cut after ") != std::string::npos ||
          CorpusFormat(entry.file) == "raw") {
        continue;
      }
      auto& kept = largest[CorpusFormat(entry.file)];
      if (size > kept.second) kept = {CorpusFolder(codecFolder) + "/" + entry.file, size};
    }
  }
  ASSERT_GE(largest.size(), 16u);
  for (const auto& [format, file] : largest) {
    SCOPED_TRACE(file.first);
    const std::string bytes = ZcReadTestFile(file.first);
    Encrypted(file.first.substr(file.first.rfind('/') + 1) + ".zcx", bytes);
    const size_t before = ZcByteBuffer::SecretBytesHeld();
    ZcByteBuffer::ResetSecretPeak();
    PlaintextAtThePicture atThePicture;
    View();
    if (atThePicture.held.empty()) {
      ADD_FAILURE() << "not shown: " << LastMessage();
      continue;
    }
    EXPECT_EQ(atThePicture.held, std::vector<size_t>{before});
    const size_t block = bytes.size() + ZcByteBuffer::kSpare;
    EXPECT_GE(ZcByteBuffer::SecretBytesPeak() - before, block);
    EXPECT_LT(ZcByteBuffer::SecretBytesPeak() - before, 2 * block);
    EXPECT_EQ(ZcByteBuffer::SecretBytesHeld(), before);
  }
}

// What cannot be shown leaves the view, its picture and its texts as they
// were: bytes that are no picture, a wrong password, a question, and a
// program without the picture side.
TEST_F(ProductImageViewTest, WhatCannotBeShownLeavesTheViewAsItWas) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  const ZcPtr<ZcImage> first(Viewed());
  const std::vector<std::string> texts = BoxTexts();

  Encrypted("letter.txt.zcx", "Dear Ann, the crates go out on Friday.\n");
  EXPECT_TRUE(View().empty());
  EXPECT_EQ(LastMessage(), "Cannot recognize image");
  EXPECT_TRUE(VaultrixSingleton()->ByteBuffer().IsEmpty());

  Encrypted("other.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"), "An0ther-Str0ng&Passw0rd");
  EXPECT_TRUE(View().empty());
  EXPECT_EQ(LastMessage(), "Decryption failed - incorrect keys or damaged file");

  {
    UiEventTap tap({Code("QVes"), Code("VWiM"), Code("FTex"), Code("MeTe")});
    EXPECT_FALSE(ZcEventQue::Get()->Send(Code("UTei"), nullptr, ZcPtr<ZcEventData>(), true));
    driver.RunUntilIdle();
    EXPECT_TRUE(tap.Sends().empty());
  }

  const ZcDecryptedImageShower installed = InstallDecryptedImageShower(nullptr);
  Encrypted("again.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  const std::vector<std::string> sends = View();
  InstallDecryptedImageShower(installed);
  EXPECT_TRUE(sends.empty());
  EXPECT_EQ(LastMessage(), "This command is not built yet");

  EXPECT_EQ(Viewed(), first.Get());
  EXPECT_EQ(BoxTexts(), texts);
}

// A picture that a codec recognised but refused is "Could not load image",
// once, with the codec's reason and the file; "Cannot recognize image" is
// for bytes no codec recognised.
TEST_F(ProductImageViewTest, ARefusedPictureShowsTheCodecsReason) {
  const struct {
    const char* name;
    std::string bytes;
    std::string reason;
  } pictures[] = {
      {"huge.png.zcx", HugePngFile(), "The picture is too large to show: 12000 \u00d7 12000 pixels: 432 MB, limit 400 MB"},
      {"greedy.png.zcx", GreedyPngFile(), "The data asks for 11629 bytes but holds only 8"},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const std::string path = Encrypted(picture.name, picture.bytes);
    const size_t before = MessageHistory().size();
    EXPECT_TRUE(View().empty());
    std::vector<std::string> shown;
    for (size_t i = before; i < MessageHistory().size(); ++i) {
      shown.push_back(MessageHistory()[i].title.StdCopy() + " | " + MessageHistory()[i].text.StdCopy());
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Could not load image | " + picture.reason + ": " + path});
    // Each of its two lines fits across the alerts line, which does not
    // wrap; the status line, too narrow for both, keeps the title's start
    // and the file's whole name, and cuts between words, never in a number.
    ZcWin* alerts = FindWindowBySetTextID(*root, Code("MeTe"));
    ASSERT_TRUE(alerts && alerts->NativeWindow());
    EXPECT_EQ(GetWindowLongPtrA(alerts->NativeWindow(), GWL_STYLE) & WS_HSCROLL, 0);
    ZcWin* status = FindWindowBySetTextID(*root, Code("MeTE"));
    ASSERT_NE(status, nullptr);
    const std::string line = BoxText("MeTE");
    const std::string name = path.substr(path.rfind('/'));
    EXPECT_EQ(line.rfind("Could not load image. ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - name.size()), name) << line;
    for (const char* number : {"12000", "11629"}) {
      const size_t at = line.find(std::string(number).substr(0, 3));
      if (at != std::string::npos) {
        EXPECT_EQ(line.substr(at, 5), number) << line;
      }
    }
    EXPECT_LE(DrawnTextWidth(*status, line), status->GetClientSize().x - 2 * status->TextInset().Value().x) << line;
    EXPECT_TRUE(VaultrixSingleton()->ByteBuffer().IsEmpty());
  }

  Encrypted("letter.txt.zcx", "Dear Ann, the crates go out on Friday.\n");
  EXPECT_TRUE(View().empty());
  EXPECT_EQ(LastMessage(), "Cannot recognize image");

  // A picture cut short is recognised too: whatever its codec says, it is
  // not that it was not recognised, and something is said.
  const std::string png = ZcReadTestFile(CorpusFolder() + "/png-rgb8.png");
  Encrypted("cut.png.zcx", png.substr(0, png.size() / 2));
  const size_t beforeCut = MessageHistory().size();
  EXPECT_TRUE(View().empty());
  EXPECT_EQ(MessageHistory().size(), beforeCut + 1);
  EXPECT_EQ(LastMessage(), "Could not load image");
}

// The bytes of `file` with the last `cut` left out, and `changes` (offset,
// value) made.
std::string CorpusBytes(const std::string& file, size_t cut = 0,
                        const std::vector<std::pair<size_t, char>>& changes = {}) {
  std::string bytes = ZcReadTestFile(file);
  bytes.resize(bytes.size() - std::min(cut, bytes.size()));
  for (const auto& [at, value] : changes) bytes.at(at) = value;
  return bytes;
}

// A 154-byte BMP whose header claims 30000 x 30000 pixels of 24 bits over
// 100 bytes of pixels.
std::string HugeClaimingBmp() {
  std::string file("BM", 2);
  const auto put = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i));
  };
  put(154, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(30000, 4);
  put(30000, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int i = 0; i < 100; ++i) file += static_cast<char>(i);
  return file;
}

// The view, the product's own entry, and image-tool, which reads a file
// through the view's code, tell one fate of each file: whole (shown; exit
// 0), partial or refused (the one alert's reason before the path; exit 2
// with the same reason, a partial picture still written), or not
// recognised. The files are of the reader tests' kinds: corpus pictures
// whole, cut by a byte, by 40 and by 64 bytes (what zero bytes behind the
// plaintext once hid, so that a cut picture read whole), a changed byte, and
// headers that claim huge pictures.
TEST_F(ProductImageViewTest, TheViewAndTheImageToolTellOneFateOfEachFile) {
  enum class Fate { kWhole, kPartial, kRefused, kNotRecognised };
  const std::string common = CorpusFolder();
  const std::string more = CorpusFolder("more");
  const std::string partly = "Only part of the picture could be read";
  const struct {
    std::string name;
    std::string bytes;
    Fate fate;
    std::string reason;
  } cases[] = {
      {"whole.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp"), Fate::kWhole, ""},
      {"pixel-changed.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp", 0, {{100, '\x5a'}}), Fate::kWhole, ""},
      {"cut-1.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp", 1), Fate::kPartial, partly},
      {"cut-40.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp", 40), Fate::kPartial, partly},
      {"cut-64.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp", 64), Fate::kPartial, partly},
      {"cut-40.ppm", CorpusBytes(more + "/ppm-im-17x13.ppm", 40), Fate::kPartial, partly},
      {"cut-40.pcx", CorpusBytes(more + "/pcx-im-24bit-17x13.pcx", 40), Fate::kPartial, partly},
      {"cut-40.iff", CorpusBytes(more + "/iff-ham6-17x13.iff", 40), Fate::kPartial, partly},
      {"cut-40.rle", CorpusBytes(more + "/rle-pnmtorle-17x13.rle", 40), Fate::kPartial, partly},
      {"cut-40.cin", CorpusBytes(more + "/cin-rgb-17x13.cin", 40), Fate::kPartial, partly},
      {"cut-40.tga", CorpusBytes(common + "/tga-raw24.tga", 40), Fate::kPartial, partly},
      {"cut-40.png", CorpusBytes(common + "/png-rgb8.png", 40), Fate::kPartial, partly},
      {"cut-40.gif", CorpusBytes(common + "/gif-pal-17x13.gif", 40), Fate::kPartial, partly},
      {"cut-40.jpg", CorpusBytes(common + "/jpeg-rgb-17x13.jpg", 40), Fate::kPartial, partly},
      {"cut-40.ico", CorpusBytes(common + "/ico-24bit-48.ico", 40), Fate::kPartial, partly},
      {"cut-40.psd", CorpusBytes(common + "/psd-rgb-17x13.psd", 40), Fate::kPartial, partly},
      {"cut-40.tif", CorpusBytes(common + "/tiff-bilevel.tif", 40), Fate::kPartial, partly},
      // Its directory cut, which lies after the pixels.
      {"directory-cut.tif", CorpusBytes(common + "/tiff-cp-big-endian.tif", 40), Fate::kRefused,
       "No picture could be read from it"},
      // A footer the picture does not need, cut: the picture is whole.
      {"footer-cut.tga", CorpusBytes(common + "/tga-pil-rle.tga", 1), Fate::kWhole, ""},
      {"bits-25.bmp", CorpusBytes(common + "/bmp-rgb24-17x13.bmp", 0, {{28, '\x19'}}), Fate::kRefused,
       "BMP with 25 bits a pixel is not supported"},
      {"huge.bmp", HugeClaimingBmp(), Fate::kRefused, "The data asks for 675000000 bytes but holds only 100"},
      {"huge.png", HugePngFile(), Fate::kRefused,
       "The picture is too large to show: 12000 \u00d7 12000 pixels: 432 MB, limit 400 MB"},
      {"screen.gif", CorpusBytes(common + "/regressions/gif/screen-65535x6000-in-29-bytes.gif"), Fate::kRefused,
       "The data asks for 9001 bytes but holds only 16"},
      {"strip.tif", CorpusBytes(common + "/regressions/tiff/strip-20000x20000-without-pixels.tif"), Fate::kRefused,
       "The data asks for 100000000 bytes but holds only 138"},
      {"fax.tif", CorpusBytes(common + "/tiff-cp-g3.tif"), Fate::kRefused,
       "Fax-compressed TIFF (Group 3) is not supported"},
      {"12-bit.jpg", CorpusBytes(common + "/regressions/jpeg/samples-12-bit-rgb-extended.jpg"), Fate::kRefused,
       "JPEG of 12-bit samples is not supported"},
      {"lossless.jpg", CorpusBytes(common + "/regressions/jpeg/lossless-8-bit-grey.jpg"), Fate::kRefused,
       "Lossless JPEG is not supported"},
      {"unknown-marker.jpg",
       std::string("\xFF\xD8\xFF\xF0\x00\x02", 6) + CorpusBytes(common + "/jpeg-gray.jpg").substr(2),
       Fate::kRefused, "The JPEG library could not read the data (Unsupported marker type 0xf0)"},
      {"code-size-10.gif", CorpusBytes(common + "/regressions/gif/lzw-minimum-code-size-10-1x1.gif"),
       Fate::kRefused, "GIF with LZW minimum code size 10 is not supported"},
      // ImageMagick's bilevel document, in bitmap mode, refused by its mode.
      {"bilevel.psd", CorpusBytes(common + "/../../../../fuzz/codecs/reference/seeds/psd-im-bilevel.psd"),
       Fate::kRefused, "Photoshop file in bitmap mode is not supported"},
      // A picture of 21 MB from 459 bytes, refused by what they can give.
      {"small-data.iff", CorpusBytes(more + "/regressions/iff/bmhd-5120x1026-in-459-bytes.iff"), Fate::kRefused,
       "The data asks for 1283 bytes but holds only 419"},
      {"mask-plane.iff", CorpusBytes(more + "/iff-rgb24-masked-17x13.iff"), Fate::kWhole, ""},
      {"compression-2.iff", CorpusBytes(more + "/iff-pal4-packed-17x13.iff", 0, {{30, '\x02'}}), Fate::kRefused,
       "IFF picture with compression 2 is not supported"},
      {"letter.txt", "Dear Ann, the crates go out on Friday.\n", Fate::kNotRecognised, ""},
      {"cut-40-1x1.tga", CorpusBytes(common + "/tga-rle24-1x1.tga", 40), Fate::kNotRecognised, ""},
      // Pictures and movies the media layer would read, known by their
      // content whatever their names; a name alone makes none.
      {"picture.pict", CorpusBytes(more + "/pict-imagemagick-17x13.pict"), Fate::kRefused,
       "PICT pictures need a media layer that is not installed on this system"},
      {"picture.dat", CorpusBytes(more + "/pict-netpbm-17x13.pict"), Fate::kRefused,
       "PICT pictures need a media layer that is not installed on this system"},
      {"clip.mov", CorpusBytes(more + "/mov-ffmpeg-16x16.mov"), Fate::kRefused,
       "Movies need a media layer that is not installed on this system"},
      {"letter.pict", "Dear Ann, the crates go out on Friday.\n", Fate::kNotRecognised, ""},
      {"letter.mov", "Dear Ann, the crates go out on Friday.\n", Fate::kNotRecognised, ""},
  };
  const auto fateName = [](Fate fate) {
    switch (fate) {
      case Fate::kWhole: return "whole";
      case Fate::kPartial: return "partial";
      case Fate::kRefused: return "refused";
      case Fate::kNotRecognised: return "not recognised";
    }
    return "";
  };
  ZcTempFolder plain;
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    // The view: whole is the picture shown; else the one alert.
    const std::string path = Encrypted(one.name + ".zcx", one.bytes);
    const size_t before = MessageHistory().size();
    const bool sent = !View().empty();
    ASSERT_EQ(MessageHistory().size(), before + 1);
    const std::string title = MessageHistory().back().title.StdCopy();
    const std::string text = MessageHistory().back().text.StdCopy();
    if (one.fate == Fate::kWhole) {
      EXPECT_TRUE(sent);
      EXPECT_EQ(title, "Decryption complete");
    } else {
      EXPECT_FALSE(sent);
      EXPECT_EQ(title, one.fate == Fate::kNotRecognised ? "Cannot recognize image" : "Could not load image");
      EXPECT_EQ(text, one.reason.empty() ? path : one.reason + ": " + path);
    }
    // The tool: its exit, its alert and its output.
    const std::string file = plain.File(one.name);
    const std::string out = plain.File("out.pam");
    ZcWriteTestFile(file, one.bytes);
    const ZkProcessResult tool = RunTool(ImageToolPath(), {"decode", file, out});
    const bool written = std::filesystem::exists(out);
    std::filesystem::remove(out);
    Fate toolFate = Fate::kRefused;
    if (tool.exitCode == 0) toolFate = Fate::kWhole;
    if (tool.exitCode == 1) toolFate = Fate::kNotRecognised;
    if (tool.exitCode == 2 && written) toolFate = Fate::kPartial;
    EXPECT_STREQ(fateName(toolFate), fateName(one.fate)) << tool.standardError;
    const std::string told = one.fate == Fate::kWhole          ? ""
                             : one.fate == Fate::kNotRecognised ? "no codec recognises " + file
                                                                : one.reason + ": " + file;
    const size_t line = tool.standardError.rfind("image-tool: ");
    EXPECT_EQ(line == std::string::npos ? "" : tool.standardError.substr(line + 12),
              told.empty() ? "" : told + "\n");
  }
}

// "Close" hides the view and lets the picture go; the next view shows it
// again with the new picture and texts.
TEST_F(ProductImageViewTest, ASecondViewAfterCloseShowsTheWindowAgain) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  ClickOn(FindWindowByEvent(*quickView, Code("QVeC")));
  EXPECT_FALSE(quickView->Shown().Value());
  EXPECT_FALSE(IsWindowVisible(quickView->NativeWindow()));
  EXPECT_EQ(Viewed(), nullptr);

  Encrypted("png-rgba8-17x13.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgba8-17x13.png"));
  ASSERT_EQ(View().size(), 7u);
  EXPECT_TRUE(quickView->Shown().Value());
  EXPECT_TRUE(IsWindowVisible(quickView->NativeWindow()));
  ASSERT_NE(Viewed(), nullptr);
  EXPECT_EQ(Viewed()->GetTitle().Std(), "png-rgba8-17x13.png.zcx");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{pictures + "/", "png-rgba8-17x13.png.zcx", "RGBA 32 bit",
                                                  "17 x 13 pixels", "None"}));
}

// The zoom slider shows the zoom however it came: the wheel over the
// picture moves it (to its right end once the zoom passes what it reaches),
// Fit brings it back, and a drag of its knob zooms from where it stands.
TEST_F(ProductImageViewTest, TheZoomSliderFollowsTheWheelAndFit) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  auto* slider = dynamic_cast<ZcSlider*>(FindWindowByClass(*quickView, "ZcSlider"));
  auto* picture = FindWindowByClass(*quickView, "ZcImageWindow");
  ASSERT_TRUE(slider && picture && picture->NativeWindow());
  const ZcPoint size = picture->GetClientSize();
  const int32_t knobAtStart = slider->Tiles().IconPos.Value().x;
  for (const int notches : {5, 10, 60}) {
    SCOPED_TRACE(std::to_string(notches) + " notches");
    for (int i = 0; i < notches; ++i) driver.Wheel(picture->NativeWindow(), size.x / 2, size.y / 2, 120);
    driver.RunUntilIdle();
    const double zoom = picture->Zoom();
    EXPECT_GT(zoom, 1.2);
    // The slider's 0 to 100 stand for 1 to 5 times the fitted picture.
    EXPECT_NEAR(slider->Value().Value(), (zoom - 1.0) * 25.0, 1e-3);
    EXPECT_GT(slider->Tiles().IconPos.Value().x, knobAtStart);
  }
  ClickOn(FindWindowByEvent(*quickView, Code("IMzn")));  // Fit
  EXPECT_EQ(picture->Zoom(), 1.0);
  EXPECT_EQ(slider->Value().Value(), 0.0);
  EXPECT_EQ(slider->Tiles().IconPos.Value().x, knobAtStart);
  for (int i = 0; i < 5; ++i) driver.Wheel(picture->NativeWindow(), size.x / 2, size.y / 2, 120);
  driver.RunUntilIdle();
  const double turned = picture->Zoom();
  // A touch of the knob's middle sends the value it shows, to the slider's
  // whole steps: the zoom stays within one step (1/25) of where it was.
  const ZcPtr<ZcImage> knob = slider->Tiles().iconMember.GetImage();
  ASSERT_TRUE(knob);
  const int32_t middle = slider->Tiles().IconPos.Value().x + knob->GetSizePoint().x / 2;
  driver.Advance(GetDoubleClickTime() + 1);
  driver.Click(slider->NativeWindow(), middle, slider->GetClientSize().y / 2);
  driver.RunUntilIdle();
  EXPECT_NEAR(picture->Zoom(), turned, 0.04);
}

// The slider follows the zoom a new picture or a turn leaves the view: a new
// picture is shown fitted, so the slider goes back to its start (rather than
// stay where the picture before left it, past its end after the wheel); a
// turn keeps the zoom, and the slider with it.
TEST_F(ProductImageViewTest, TheZoomSliderFollowsANewPictureAndATurn) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  auto* slider = dynamic_cast<ZcSlider*>(FindWindowByClass(*quickView, "ZcSlider"));
  auto* picture = FindWindowByClass(*quickView, "ZcImageWindow");
  ASSERT_TRUE(slider && picture && picture->NativeWindow());
  const int32_t knobAtStart = slider->Tiles().IconPos.Value().x;
  const struct {
    const char* what;
    std::function<void()> act;
    bool fitted;
  } cases[] = {
      {"a new picture",
       [&] {
         Encrypted("png-rgba8-17x13.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgba8-17x13.png"));
         ASSERT_GE(View().size(), 7u);
       },
       true},
      {"a quarter turn", [&] { ClickOn(FindWindowByEvent(*quickView, Code("QVrL"))); }, false},
      {"a half turn", [&] { ClickOn(FindWindowByEvent(*quickView, Code("QVr1"))); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcPoint size = picture->GetClientSize();
    for (int i = 0; i < 60; ++i) driver.Wheel(picture->NativeWindow(), size.x / 2, size.y / 2, 120);
    driver.RunUntilIdle();
    const double zoomed = picture->Zoom();
    ASSERT_GT(zoomed, 5.0);
    c.act();
    EXPECT_EQ(picture->Zoom(), c.fitted ? 1.0 : zoomed);
    EXPECT_NEAR(slider->Value().Value(), (picture->Zoom() - 1.0) * 25.0, 1e-3);
    if (c.fitted) {
      EXPECT_EQ(slider->Tiles().IconPos.Value().x, knobAtStart);
    }
  }
}

// Tab reaches the zoom slider as it reaches the view's other controls,
// before the view's five read-only boxes, and its arrows zoom the picture:
// 0 to 100 stand for 1 to 5 times the fitted picture, so three steps right
// are 1.12 times.
TEST_F(ProductImageViewTest, TabReachesTheZoomSliderAndItsArrowsZoom) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  auto* slider = dynamic_cast<ZcSlider*>(FindWindowByClass(*quickView, "ZcSlider"));
  ZcWin* picture = FindWindowByClass(*quickView, "ZcImageWindow");
  ZcWin* fit = FindWindowByEvent(*quickView, Code("IMzn"));
  ASSERT_TRUE(slider && slider->NativeWindow() && picture && fit && fit->NativeWindow());
  SetFocus(fit->NativeWindow());
  std::vector<std::string> passed;
  for (int tabs = 0; tabs < 20 && GetFocus() != slider->NativeWindow(); ++tabs) {
    driver.Press(VK_TAB);
    driver.RunUntilIdle();
    for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) {
      ZcWin* box = FindWindowBySetTextID(*quickView, Code(code));
      if (box && GetFocus() == box->NativeWindow()) passed.push_back(code);
    }
  }
  ASSERT_EQ(GetFocus(), slider->NativeWindow()) << "Tab never reached the slider";
  EXPECT_TRUE(passed.empty()) << "Tab passed " << passed.size() << " read-only boxes first";
  for (int step = 0; step < 3; ++step) driver.Press(VK_RIGHT);
  driver.RunUntilIdle();
  EXPECT_EQ(slider->Value().Value(), 3.0);
  EXPECT_NEAR(picture->Zoom(), 1.12, 1e-6);
  driver.Press(VK_HOME);
  driver.RunUntilIdle();
  EXPECT_EQ(picture->Zoom(), 1.0);
}

// The view open when the program ends is not opened at the next start: it
// opens with a picture, its controls and its five texts whole.
TEST_F(ProductImageViewTest, AViewOpenAtTheEndOpensAtTheNextStartOnlyWithAPicture) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ASSERT_TRUE(IsWindowVisible(QuickView()->NativeWindow()));
  Quit();
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* quickView = QuickView();
  ASSERT_TRUE(quickView && quickView->NativeWindow());
  EXPECT_FALSE(quickView->Shown().Value());
  EXPECT_FALSE(IsWindowVisible(quickView->NativeWindow()));
  TypePassword(kViewPassword);
  Encrypted("png-rgba8-17x13.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgba8-17x13.png"));
  ASSERT_EQ(View().size(), 7u);
  EXPECT_TRUE(IsWindowVisible(quickView->NativeWindow()));
  ExpectControlsApartAndTheZoomKnobWhole(*quickView);
  for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) {
    ZcWin* box = FindWindowBySetTextID(*quickView, Code(code));
    ASSERT_NE(box, nullptr) << code;
    EXPECT_LE(box->Pos().Value().x + box->Size().Value().x, quickView->GetClientSize().x) << code;
  }
}

// The zoom slider's pixels as the view's window holds them.
std::vector<COLORREF> SliderPixels(ZhDriver& driver, ZcWin& view, ZcWin& slider) {
  std::vector<COLORREF> pixels;
  const ZcPoint size = slider.GetClientSize();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      POINT at{x, y};
      MapWindowPoints(slider.NativeWindow(), view.NativeWindow(), &at, 1);
      pixels.push_back(driver.PixelAt(view.NativeWindow(), at.x, at.y));
    }
  }
  return pixels;
}

// The zoom slider's knob leaves nothing of itself behind where it stood:
// moved from either end of its track (where it overhangs the track) to the
// middle, the slider looks as it does moved there from the other end.
TEST_F(ProductImageViewTest, TheZoomKnobLeavesNothingBehindAtTheEndsOfItsTrack) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  auto* slider = dynamic_cast<ZcSlider*>(FindWindowByClass(*quickView, "ZcSlider"));
  ASSERT_TRUE(slider && slider->NativeWindow());
  const auto moveTo = [&](double value) {
    slider->Value().SetValue(value);
    slider->PlaceKnob(true);
    driver.RunUntilIdle();
  };
  std::vector<std::vector<COLORREF>> seen;
  for (const double end : {slider->VMin().Value(), slider->VMax().Value()}) {
    moveTo(end);
    moveTo(50.0);
    seen.push_back(SliderPixels(driver, *quickView, *slider));
  }
  EXPECT_TRUE(seen[0] == seen[1]);
  // And as a slider drawn whole there looks.
  RedrawWindow(quickView->NativeWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  driver.RunUntilIdle();
  EXPECT_TRUE(SliderPixels(driver, *quickView, *slider) == seen[1]);
}

// The view cannot be made smaller than what keeps its controls and its five
// texts whole. A view given a picture area of no height all the same (a
// placement set in code, or kept from an older run) keeps the picture
// centred through a turn of the wheel there, which has no placed picture to
// zoom: made large again, the picture point at the view's centre is the
// picture's centre, and what the view shows is whole.
TEST_F(ProductImageViewTest, TheViewKeepsItsControlsWholeAndThePictureCentredAtAnySize) {
  Encrypted("png-rgb8.png.zcx", ZcReadTestFile(CorpusFolder() + "/png-rgb8.png"));
  ASSERT_EQ(View().size(), 7u);
  ZcWin* quickView = QuickView();
  ASSERT_NE(quickView, nullptr);
  ZcWin* picture = FindWindowByClass(*quickView, "ZcImageWindow");
  ASSERT_TRUE(picture && picture->NativeWindow());
  const HWND view = quickView->NativeWindow();
  RECT large{};
  GetWindowRect(view, &large);
  const ZcPoint shown = picture->GetClientSize();
  const ZcDPoint2d centred = picture->WindowToImagePoint(ZcPoint(shown.x / 2, shown.y / 2));

  driver.UserResize(view, 104, 1);
  driver.RunUntilIdle();
  ExpectControlsApartAndTheZoomKnobWhole(*quickView);
  EXPECT_GT(picture->GetClientSize().y, 0);
  for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) {
    ZcWin* box = FindWindowBySetTextID(*quickView, Code(code));
    ASSERT_NE(box, nullptr) << code;
    EXPECT_LE(box->Pos().Value().x + box->Size().Value().x, quickView->GetClientSize().x) << code;
  }

  SetWindowPos(view, nullptr, 0, 0, 104, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  driver.RunUntilIdle();
  // No pointer can be over an area of no height: the turns reach the
  // picture window as they would on a display that hands them on to it.
  ASSERT_EQ(picture->GetClientSize().y, 0);
  for (int i = 0; i < 10; ++i) picture->OnMouseWheel(0, 120, ZcPoint(picture->GetClientSize().x / 2, 0));
  driver.RunUntilIdle();
  SetWindowPos(view, nullptr, 0, 0, large.right - large.left, large.bottom - large.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  driver.RunUntilIdle();
  const ZcPoint client = picture->GetClientSize();
  const ZcDPoint2d centre = picture->WindowToImagePoint(ZcPoint(client.x / 2, client.y / 2));
  EXPECT_NEAR(centre.x, centred.x, 0.25);
  EXPECT_NEAR(centre.y, centred.y, 0.25);
  // A picture placed larger than the view has the scroll bars to reach it.
  const ZcRect placed = picture->ImageRect();
  EXPECT_TRUE(placed.right - placed.left < client.x || picture->ShowHScroll().Value()) << picture->Zoom();
  EXPECT_TRUE(placed.bottom - placed.top < client.y || picture->ShowVScroll().Value()) << picture->Zoom();
  // Every pixel of the picture area was painted: a whole redraw changes
  // none of them.
  ZcPtr<ZcImage> drawn = ClientAreaImage(picture->NativeWindow());
  ASSERT_TRUE(drawn);
  InvalidateRect(picture->NativeWindow(), nullptr, TRUE);
  driver.RunUntilIdle();
  ZcPtr<ZcImage> redrawn = ClientAreaImage(picture->NativeWindow());
  ASSERT_TRUE(redrawn);
  int32_t differing = 0;
  for (int32_t y = 0; y < client.y; ++y) {
    for (int32_t x = 0; x < client.x; ++x) {
      const ZcRgba32Pixel a = drawn->GetPixelRgba32(x, y);
      const ZcRgba32Pixel b = redrawn->GetPixelRgba32(x, y);
      differing += a.red != b.red || a.green != b.green || a.blue != b.blue;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels left unpainted";
}

}  // namespace
