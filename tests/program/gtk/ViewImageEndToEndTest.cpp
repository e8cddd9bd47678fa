// An encrypted picture viewed end to end on a real display: the program
// started through the binary's own start-up function on the GTK display of a
// private Xvfb server, a PNG and then a JPEG file, encrypted here, viewed in
// the Quick view (a top-level window of its own) through the main window with
// real X input only, zoomed by the wheel, dragged, fitted, turned and closed.
// The wheel keeps the picture's centre at the view's centre, for the JPEG
// (wider than the view's shape) and for it turned (taller).
// Nothing decrypted may reach a file: every writable place is listed before
// and after, every new or changed file is searched for pieces of the
// plaintexts and of the decoded pixels, and while a picture is shown no open
// descriptor of the process names a file in those places.
// A window manager (openbox) runs on the server: the view is maximised
// through it and closed by its "Close" button and by the manager, and stays
// closed while the program goes on answering; then the view is used by the
// keyboard alone, and a SIGTERM ends the program. The first frame shows the
// first start's reminder with its icon, and the password is typed at start
// without a click: the password box has the keyboard.
// (How the program and the scenario run side by side: ProgramScenario.h.)
//
// Once the JPEG's view is closed, no pixel buffer of the window layer may
// hold its pixels any more.
//
// A long turn of the wheel over the picture (110 notches) and Fit raise no
// alert, keep every buffer of the view and its parent to its window and
// leave the resident size near where it was.
//
// Beside the test output it leaves view-start.png, view-png.png,
// view-zoomed.png, view-deep-zoom.png, view-jpeg.png and view-keys.png,
// captures of the Quick view's drawing area from the X server.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcCopyPlaces.h"
#include "app/ZcPrefsFile.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/program/gtk/ProgramScenario.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/extra/view/ZcImageViewer.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr char kViewPassword[] = "Lantern-Quay-58";
// The layout's caption " Image View", without its leading blank.
constexpr char kViewTitle[] = "Image View";
constexpr char kPngName[] = "png-rgb8.png";
constexpr char kJpegName[] = "blocks-800x480.jpg";
// The JPEG: flat blocks of 160 x 160 pixels, five across and three down,
// on the 16-pixel grid of its colour blocks, written at 72 dpi. Wider than
// the view's shape; turned, taller. Its centre lies in the middle block.
constexpr int32_t kJpegWidth = 800;
constexpr int32_t kJpegHeight = 480;
constexpr int32_t kBlock = 160;
constexpr int32_t kBlocksAcross = kJpegWidth / kBlock;
const uint8_t kBlockColours[15][3] = {
    {200, 30, 30},  {30, 160, 40},   {40, 60, 210},  {230, 200, 40},  {20, 180, 190},
    {190, 40, 170}, {250, 250, 250}, {15, 15, 15},   {120, 120, 120}, {240, 130, 20},
    {90, 50, 20},   {150, 200, 250}, {170, 90, 130}, {60, 130, 120},  {210, 180, 140},
};
// Scaled up smoothly, a probe of the PNG at a pixel's centre reads that
// pixel blended with its neighbours, within this; the JPEG's flat blocks
// within 2 of their decode.
constexpr int kPngProbeTolerance = 24;
constexpr int kJpegProbeTolerance = 2;
// Pixels of the 17 x 13 PNG probed on screen.
const std::pair<int32_t, int32_t> kPngProbes[] = {{2, 2}, {14, 3}, {8, 6}, {3, 10}, {15, 11}};
// Twelve notches away from the user: 1.06^12 is above 2.
constexpr int kWheelNotches = 12;
constexpr int kDragPixels = 40;
// A long turn of the wheel: 1.06^110 is about 600.
constexpr int kDeepNotches = 110;
// The wheel's totals from Fit after which the view's centre is looked at,
// and how near the source centre its picture point must lie there.
constexpr int kCentreNotches[] = {0, 5, 20, 60};
constexpr double kCentreTolerance = 2.0;
// What the resident size may grow by over the long zoom and Fit. (The
// first zoom's one-time work comes before it.)
constexpr int64_t kResidentGrowthLimit = 50000000;

// An RGB picture: a PAM reference or djpeg's decode.
struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int32_t x, int32_t y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  }
};

bool RgbFromPam(const std::string& bytes, RgbPicture& picture) {
  PamImage pam;
  std::string error;
  if (!ReadPam(bytes, pam, error) || pam.depth != 3 || pam.bits != 8) return false;
  picture.width = pam.width;
  picture.height = pam.height;
  picture.rgb.assign(pam.samples.begin(), pam.samples.end());
  return true;
}

// djpeg's binary PPM ("P6", MAXVAL 255).
bool RgbFromPpm(const std::string& bytes, RgbPicture& picture) {
  int width = 0;
  int height = 0;
  int maxval = 0;
  int consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 || maxval != 255)
    return false;
  const size_t start = static_cast<size_t>(consumed) + 1;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  if (bytes.size() < start + size) return false;
  picture.width = width;
  picture.height = height;
  picture.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's purge (GCC ships no header of it).
extern "C" void __sanitizer_purge_allocator();
#endif

// The process's resident size: the memory it holds. The sanitizer build's
// allocator keeps freed blocks for a while (its quarantine, which catches a
// use after the free), resident and more of them the more the program
// allocated and freed since the last measure: about 30 MB over the long
// zoom on a quiet machine, 65 MB on a busy one, whose slower turns draw the
// view more often. It hands them back first, so that what is measured is
// what the program holds.
int64_t ResidentBytes() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
  long long pages = 0;
  long long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) : 0;
}

// 32-byte windows of a file at five offsets spread over it.
std::vector<std::string> FileProbes(const std::string& bytes) {
  std::vector<std::string> probes;
  for (int i = 0; i < 5; ++i) probes.push_back(bytes.substr((bytes.size() - 32) * static_cast<size_t>(i) / 4, 32));
  return probes;
}

// Every file under the places: path, then size, modification time and
// inode, so that a file made, changed or replaced shows.
std::map<std::string, std::string> RecordPlaces(const std::vector<std::string>& places) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const std::string& place : places) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(place, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      struct stat facts {};
      if (lstat(it->path().c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) continue;
      files[it->path().string()] = std::to_string(facts.st_size) + " " + std::to_string(facts.st_mtim.tv_sec) + "." +
                                   std::to_string(facts.st_mtim.tv_nsec) + " " + std::to_string(facts.st_ino);
    }
  }
  return files;
}

bool IsUnder(const std::string& path, const std::string& place) {
  return path.compare(0, place.size() + 1, place + "/") == 0;
}

// The process's open descriptors that name a file in the places (a deleted
// one keeps its path with " (deleted)" after it), but for the window's own
// place in the settings folder: the copy holds its lock for as long as it
// runs, and it records where the window stands (its content is searched
// with every changed file's).
std::vector<std::string> DescriptorsInPlaces(const std::vector<std::string>& places) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    char target[4096] = {};
    const ssize_t length = readlink(entry.path().c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string named(target, static_cast<size_t>(length));
    const std::string name = std::filesystem::path(named).filename().string();
    if (name.rfind(kFramePlaceLockName, 0) == 0) continue;
    for (const std::string& place : places) {
      if (IsUnder(named, place)) found.push_back(named);
    }
  }
  return found;
}

// Pixel memory the images give back, with whether it was all zero then.
std::mutex g_ReleaseMutex;
std::vector<std::pair<const uint8_t*, bool>> g_Releases;

void NoteViewReleases(const uint8_t* pixels, int64_t size) {
  bool zero = true;
  for (int64_t i = 0; i < size && zero; ++i) zero = pixels[i] == 0;
  std::lock_guard<std::mutex> lock(g_ReleaseMutex);
  g_Releases.emplace_back(pixels, zero);
}

// The run's own XDG_CACHE_HOME and TMPDIR, and the folder of the encrypted
// files, under one fresh folder; HOME and XDG_CONFIG_HOME are the test
// program's own (tests/support/TestMain.cpp).
struct ViewPlaces {
  std::unique_ptr<ZcTempFolder> root;
  std::string cache;
  std::string tmp;
  std::string sealed;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
  // The window manager's own files, outside the places.
  std::unique_ptr<ZcTempFolder> manager;
  bool managed = false;
};

ViewPlaces& Places() {
  static ViewPlaces places;
  return places;
}

std::string Canonical(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

class ViewImageEndToEndTest : public ProgramScenarioTest {
 protected:
  ViewImageEndToEndTest() : ProgramScenarioTest("view") {}

  static void SetUpTestSuite() {
    ViewPlaces& places = Places();
    places.root = std::make_unique<ZcTempFolder>();
    places.cache = Canonical(places.root->Path()) + "/cache";
    places.tmp = Canonical(places.root->Path()) + "/tmp";
    places.sealed = Canonical(places.root->Path()) + "/sealed";
    for (const std::string& folder : {places.cache, places.tmp, places.sealed}) std::filesystem::create_directory(folder);
    for (const char* name : {"XDG_CACHE_HOME", "TMPDIR"}) {
      const char* value = std::getenv(name);
      places.saved.push_back({name, {value != nullptr, value ? value : ""}});
    }
    // Before the display starts: GTK and its libraries read them once.
    setenv("XDG_CACHE_HOME", places.cache.c_str(), 1);
    setenv("TMPDIR", places.tmp.c_str(), 1);
    places.manager = std::make_unique<ZcTempFolder>();
    places.managed = ZxProbe::StartWindowManager(places.manager->Path());
    ProgramScenarioTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ViewPlaces& places = Places();
    for (const auto& [name, saved] : places.saved) {
      if (saved.first) {
        setenv(name.c_str(), saved.second.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    places.saved.clear();
    ZxProbe::StopWindowManager();
    places.manager.reset();
    places.root.reset();
  }

  // The places a view may write to.
  static std::vector<std::string> WritablePlaces() {
    std::vector<std::string> places;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) places.push_back(Canonical(std::getenv(name)));
    places.push_back(Places().cache);
    places.push_back(Places().tmp);
    places.push_back(Places().sealed);
    return places;
  }

  // --- Fixtures -------------------------------------------------------------

  // The fixtures encrypted straight into the sealed folder, their plaintexts
  // and decoded pixels kept in memory only.
  void MakeFixtures() {
    m_PngPlain = ZcReadTestFile(CorpusFolder() + "/" + kPngName);
    ASSERT_FALSE(m_PngPlain.empty());
    ASSERT_TRUE(RgbFromPam(ZcReadTestFile(CorpusFolder() + "/png-rgb8.pam"), m_PngPixels));

    ZcPtr<ZcImage> blocks = NewImage("ZcImageRgb24", kJpegWidth, kJpegHeight);
    ASSERT_TRUE(blocks);
    for (int32_t y = 0; y < kJpegHeight; ++y) {
      for (int32_t x = 0; x < kJpegWidth; ++x) {
        const uint8_t* colour = kBlockColours[(y / kBlock) * kBlocksAcross + x / kBlock];
        ZcRgba32Pixel pixel;
        pixel.red = colour[0];
        pixel.green = colour[1];
        pixel.blue = colour[2];
        pixel.alpha = 255;
        blocks->PutPixelRgba32(pixel, x, y);
      }
    }
    blocks->SetResolution(72.0F, 72.0F);
    ZcCodecJpeg jpeg;
    bool written = false;
    m_JpegPlain = WrittenBy(jpeg, *blocks, &written);
    ASSERT_TRUE(written);
    // djpeg's decode is the reference; its input and output stay beside
    // the places, in none of them.
    const std::string jpegPath = Places().root->File(kJpegName);
    const std::string ppmPath = Places().root->File("blocks.ppm");
    ZcWriteTestFile(jpegPath, m_JpegPlain);
    ASSERT_EQ(RunTool({"/usr/bin/djpeg", "-outfile", ppmPath, jpegPath}), 0) << "djpeg failed";
    ASSERT_TRUE(RgbFromPpm(ZcReadTestFile(ppmPath), m_JpegPixels));
    std::filesystem::remove(jpegPath);
    std::filesystem::remove(ppmPath);

    m_PngSealed = Seal(std::string(kPngName) + ".zcx", m_PngPlain);
    m_JpegSealed = Seal(std::string(kJpegName) + ".zcx", m_JpegPlain);

    for (const std::string& probe : FileProbes(m_PngPlain)) m_Probes.push_back(probe);
    for (const std::string& probe : FileProbes(m_JpegPlain)) m_Probes.push_back(probe);
    // A run of each decode: the PNG's middle rows, the JPEG across the
    // border of two blocks.
    m_Probes.emplace_back(reinterpret_cast<const char*>(m_PngPixels.At(4, 6)), 32);
    m_Probes.emplace_back(reinterpret_cast<const char*>(m_JpegPixels.At(kBlock - 5, kBlock + 10)), 32);
  }

  static std::string Seal(const std::string& name, const std::string& plain) {
    ZcByteBuffer file;
    EXPECT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString(kViewPassword),
                               ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    const std::string path = Places().sealed + "/" + name;
    ZcWriteTestFile(path, std::string(reinterpret_cast<const char*>(file.Data()), file.Size()));
    return path;
  }

  // --- Looks and acts of this scenario --------------------------------------

  ZcWin* QuickView() {
    ZcWin* root = Root();
    return root ? FindWindowByWindowID(*root, Code("QvwW")) : nullptr;
  }
  Found InView(const char* code) {
    Found found;
    ScenarioProgram().Run([&] {
      ZcWin* view = QuickView();
      ZcWin* window = nullptr;
      if (view) window = FindWindowByEvent(*view, Code(code));
      if (view && window == nullptr) window = FindWindowBySetTextID(*view, Code(code));
      if (view && window == nullptr) window = FindWindowByWindowID(*view, Code(code));
      found = Locate(window);
    });
    return found;
  }
  std::vector<std::string> ViewTexts() {
    std::vector<std::string> texts;
    for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) {
      const Found box = InView(code);
      texts.push_back(box.window ? Ask<std::string>([&] { return ShownText(box.window); }) : "(no box)");
    }
    return texts;
  }

  // Ctrl+A in the encrypted file box, then the path typed over it.
  void TypeEncryptedPath(const std::string& path) {
    const Found box = Find("FilB");
    ASSERT_NE(box.window, nullptr) << "no encrypted file box";
    ASSERT_TRUE(FocusFrame());
    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(box.window); })) << "the click did not focus the box";
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(TypeToFrame(path));
    ASSERT_TRUE(WaitUntil([&] { return ShownText(box.window) == path; })) << TextOf("FilB");
  }

  // "View image file", then the view mapped and drawn.
  void ViewAndWait() {
    const int drawsBefore = m_View ? Ask<int>([&] { return ZxProbe::DrawCount(m_View); }) : 0;
    ASSERT_TRUE(Click(Find("UTei")));
    ASSERT_TRUE(WaitUntil(
        [&] {
          ZcWin* view = QuickView();
          m_View = view ? view->NativeWindow() : nullptr;
          return m_View && ZxProbe::IsShown(m_View) && ZxProbe::DrawCount(m_View) > drawsBefore;
        }))
        << "the Quick view did not appear";
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe").rfind("Decryption complete\r\n", 0) == 0; }))
        << TextOf("MeTe");
    EXPECT_NE(m_View, m_Frame);
    EXPECT_EQ(Ask<std::string>([&] { return ZxProbe::Title(m_View); }), kViewTitle);
    const std::vector<std::string> open = DescriptorsInPlaces(WritablePlaces());
    EXPECT_TRUE(open.empty()) << "open while the view is shown: " << open.front();
  }

  // The image window, its placed picture in the view's client coordinates
  // (right and bottom inclusive), and the picture's size.
  struct Placed {
    Found window;
    RECT picture{};
    ZcPoint size;
  };
  Placed PlacedPicture() {
    Placed placed;
    placed.window = InView("Qviw");
    ScenarioProgram().Run([&] {
      ZcWin* window = placed.window.window;
      if (window == nullptr || !window->DisplayImage()) return;
      const ZcRect rect = window->ImageRect();
      placed.picture = RECT{placed.window.rect.left + rect.left, placed.window.rect.top + rect.top,
                            placed.window.rect.left + rect.right, placed.window.rect.top + rect.bottom};
      placed.size = window->DisplayImage()->GetDisplaySize();
    });
    return placed;
  }
  // Where the centre of a picture's pixel lands in the capture.
  static POINT OnScreen(const Placed& placed, int32_t x, int32_t y) {
    const double across = placed.picture.right - placed.picture.left + 1;
    const double down = placed.picture.bottom - placed.picture.top + 1;
    return POINT{placed.picture.left + static_cast<LONG>((x + 0.5) * across / placed.size.x),
                 placed.picture.top + static_cast<LONG>((y + 0.5) * down / placed.size.y)};
  }
  // The capture's colour at a point against the expected one.
  static testing::AssertionResult ColourIs(ZcImage& capture, POINT at, const uint8_t* expected, int tolerance) {
    const ZcPoint size = capture.GetSizePoint();
    if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y)
      return testing::AssertionFailure() << "(" << at.x << "," << at.y << ") lies outside the capture";
    const ZcRgba32Pixel pixel = capture.GetPixelRgba32(at.x, at.y);
    const int shown[3] = {pixel.red, pixel.green, pixel.blue};
    for (int c = 0; c < 3; ++c) {
      if (std::abs(shown[c] - expected[c]) > tolerance)
        return testing::AssertionFailure() << "(" << at.x << "," << at.y << ") shows " << shown[0] << "," << shown[1]
                                           << "," << shown[2] << " for " << int{expected[0]} << ","
                                           << int{expected[1]} << "," << int{expected[2]};
    }
    return testing::AssertionSuccess();
  }

  // --- The scenario's steps ----------------------------------------------------

  void RecordThePlaces() {
    WaitForTheFrame();
    if (HasFatalFailure()) return;
    m_Before = RecordPlaces(WritablePlaces());
    TheFirstFrameShowsTheMessageIcon();
  }

  // The first start's reminder has its icon on the frame as first shown,
  // before any resize: the icon window's picture is what the screen shows.
  void TheFirstFrameShowsTheMessageIcon() {
    ZcPtr<ZcImage> start = CaptureAndSave("view-start.png");
    ASSERT_TRUE(start);
    ZcPtr<ZcImage> icon;
    Found place;
    ScenarioProgram().Run([&] {
      std::vector<ZcWin*> pending{Root()};
      while (!pending.empty() && pending.back()) {
        ZcWin* window = pending.back();
        pending.pop_back();
        if (window->SetImage().Value() == Code("MeIm")) {
          place = Locate(window);
          if (window->OpaqueCanvas()) icon = window->OpaqueCanvas();
          if (!window->DisplayImage()) icon = nullptr;
          break;
        }
        for (const ZcPtr<ZcWin>& child : window->ChildWindows().List())
          if (child.Get()) pending.push_back(child.Get());
      }
    });
    ASSERT_TRUE(icon) << "the alerts panel has no icon";
    int differing = 0;
    for (LONG y = place.rect.top; y < place.rect.bottom; ++y) {
      for (LONG x = place.rect.left; x < place.rect.right; ++x) {
        const ZcRgba32Pixel own = icon->GetPixelRgba32(x - place.rect.left, y - place.rect.top);
        const ZcRgba32Pixel shown = start->GetPixelRgba32(x, y);
        differing += std::abs(own.red - shown.red) > 2 || std::abs(own.green - shown.green) > 2 ||
                     std::abs(own.blue - shown.blue) > 2;
      }
    }
    EXPECT_EQ(differing, 0) << "the icon is not on the first frame (view-start.png)";
  }

  // The password typed straight away: at start the password box has the
  // keyboard, no click needed.
  void ViewThePng() {
    const Found password = Find("UTpw");
    ASSERT_NE(password.window, nullptr);
    EXPECT_TRUE(HasFocus(password.window)) << "the password box has no keyboard at start";
    ASSERT_TRUE(TypeToFrame(kViewPassword));
    ASSERT_TRUE(WaitUntil([&] { return ToolValue("UTpw") == kViewPassword; })) << ToolValue("UTpw");
    TypeEncryptedPath(m_PngSealed);
    if (HasFatalFailure()) return;
    ViewAndWait();
  }

  void ThePngTexts() {
    m_PngTexts = ViewTexts();
    EXPECT_EQ(m_PngTexts, (std::vector<std::string>{Places().sealed + "/", std::string(kPngName) + ".zcx",
                                                    "RGB 24 bit", "17 x 13 pixels", "None"}));
  }

  void ThePngAsDrawn() {
    ZcPtr<ZcImage> drawn = CaptureAndSave("view-png.png", m_View);
    ASSERT_TRUE(drawn);
    // The folder box holds the run's temporary path.
    ZcImageTolerance tolerance;
    const Found folder = InView("FTex");
    ASSERT_NE(folder.window, nullptr);
    tolerance.leftOut.push_back(ZcRect(folder.rect.left, folder.rect.top, folder.rect.right - 1, folder.rect.bottom - 1));
    EXPECT_TRUE(MatchesReference(*drawn, "quick-view-png", tolerance));
    const Placed placed = PlacedPicture();
    ASSERT_EQ(placed.size, ZcPoint(m_PngPixels.width, m_PngPixels.height));
    for (const auto& [x, y] : kPngProbes)
      EXPECT_TRUE(ColourIs(*drawn, OnScreen(placed, x, y), m_PngPixels.At(x, y), kPngProbeTolerance));
  }

  void ZoomDragAndFit() {
    const Placed before = PlacedPicture();
    ASSERT_NE(before.window.window, nullptr) << "no image window";
    ZcWin* window = before.window.window;
    const POINT centre{(before.picture.left + before.picture.right) / 2, (before.picture.top + before.picture.bottom) / 2};
    for (int notch = 0; notch < kWheelNotches; ++notch) {
      ASSERT_TRUE(WaitUntil([&] { return ZxProbe::SimulateClick(m_View, centre.x, centre.y, 4); }));
      InputHandled();
    }
    EXPECT_TRUE(WaitUntil([&] { return window->Zoom() > 2.0; })) << Ask<double>([&] { return window->Zoom(); });
    EXPECT_TRUE(WaitUntil([&] { return window->ShowHScroll().Value() && window->ShowVScroll().Value(); }))
        << "the scroll bars did not appear";
    ZcPtr<ZcImage> zoomed = CaptureAndSave("view-zoomed-before-drag.png", m_View);
    ASSERT_TRUE(zoomed);
    const double startPosition = Ask<double>([&] { return window->HPos().Value(); });

    // A left drag 40 pixels to the left, over the picture.
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::SimulateButton(m_View, centre.x, centre.y, 1, true); }));
    for (int step = 1; step <= 4; ++step) {
      InputHandled();
      ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_View, centre.x - step * kDragPixels / 4, centre.y); }));
    }
    InputHandled();
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::SimulateButton(m_View, centre.x - kDragPixels, centre.y, 1, false); }));
    EXPECT_TRUE(WaitUntil([&] { return window->HPos().Value() == startPosition + kDragPixels; }))
        << "from " << startPosition << " to " << Ask<double>([&] { return window->HPos().Value(); });
    ZcPtr<ZcImage> dragged = CaptureAndSave("view-zoomed.png", m_View);
    ASSERT_TRUE(dragged);
    // What showed at x + 40 now shows at x, across the image window.
    const Found area = before.window;
    int same = 0;
    int compared = 0;
    for (LONG y = area.rect.top + 40; y < area.rect.bottom - 40; y += 7) {
      for (LONG x = area.rect.left + 40; x < area.rect.right - 80; x += 7) {
        ++compared;
        const ZcRgba32Pixel was = zoomed->GetPixelRgba32(x + kDragPixels, y);
        const ZcRgba32Pixel now = dragged->GetPixelRgba32(x, y);
        if (std::abs(was.red - now.red) <= 2 && std::abs(was.green - now.green) <= 2 &&
            std::abs(was.blue - now.blue) <= 2)
          ++same;
      }
    }
    EXPECT_GE(same * 100, compared * 99) << same << " of " << compared << " points moved 40 pixels to the left";

    ASSERT_TRUE(Click(InView("IMzn")));
    EXPECT_TRUE(WaitUntil([&] { return window->Zoom() == 1.0; })) << Ask<double>([&] { return window->Zoom(); });
    EXPECT_TRUE(WaitUntil([&] { return !window->ShowHScroll().Value() && !window->ShowVScroll().Value(); }))
        << "the scroll bars stayed";
  }

  // The buffers of the image window and of its parent, each against its
  // window: "name WxH in a window of WxH" for every one larger than the
  // window's own buffer size.
  std::string BuffersPastTheirWindows(ZcWin* window) {
    return Ask<std::string>([&] {
      std::string found;
      for (ZcWin* owner : {window, window->Parent()}) {
        if (owner == nullptr) continue;
        const ZcPoint size = owner->Size().Value();
        const std::pair<const char*, ZcImage*> buffers[] = {{"window buffer", owner->OpaqueCanvas().Get()},
                                                            {"layer", owner->TransparentCanvas().Get()},
                                                            {"composite buffer", owner->Buffer().Get()}};
        for (const auto& [name, buffer] : buffers) {
          if (buffer == nullptr) continue;
          const ZcPoint held = buffer->GetSizePoint();
          if (held.x <= ZcWin::BufferSide(size.x) && held.y <= ZcWin::BufferSide(size.y)) continue;
          found += std::string(found.empty() ? "" : "; ") + (owner == window ? "view's " : "parent's ") + name + " " +
                   std::to_string(held.x) + "x" + std::to_string(held.y) + " in a window of " +
                   std::to_string(size.x) + "x" + std::to_string(size.y);
        }
      }
      return found;
    });
  }
  // The title and text of a box open over the program, which is closed;
  // empty when none is open.
  static std::string ClosedOpenBox() {
    return Ask<std::string>([] {
      if (ZxProbe::OpenBoxCount() == 0) return std::string();
      const std::string seen = "\"" + ZxProbe::OpenBoxTitle() + "\": " + ZxProbe::OpenBoxText();
      ZxProbe::PressBoxButton(IDOK);
      return seen;
    });
  }

  // 110 notches over the fitted picture (1.06 each, about 600 times), then
  // Fit: no alert on the way, the buffers of the view and of its parent no
  // larger than their windows at the high zoom and after Fit, the picture's
  // own pixel under the window's points, and the resident size near where
  // it was when the long zoom began, the view open and fitted.
  void DeepZoomAndFit() {
    const Placed before = PlacedPicture();
    ASSERT_NE(before.window.window, nullptr) << "no image window";
    ZcWin* window = before.window.window;
    ASSERT_EQ(Ask<double>([&] { return window->Zoom(); }), 1.0);
    const int64_t resident = ResidentBytes();
    const POINT centre{(before.picture.left + before.picture.right) / 2, (before.picture.top + before.picture.bottom) / 2};
    // As the wheel computes it, in 32-bit reals.
    double expected = 1.0;
    for (int notch = 0; notch < kDeepNotches; ++notch)
      expected = static_cast<float>((120 + 2000.0) * expected * 0.0005);
    // The notches go to the X server at once, as a fast turn of the wheel,
    // once the view is on top there.
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_View, centre.x, centre.y); }));
    ASSERT_TRUE(Ask<bool>([&] {
      bool sent = true;
      for (int notch = 0; notch < kDeepNotches; ++notch)
        sent = sent && ZxProbe::SimulateClick(m_View, centre.x, centre.y, 4);
      return sent;
    }));
    EXPECT_TRUE(WaitUntil([&] { return window->Zoom() == expected; }))
        << Ask<double>([&] { return window->Zoom(); }) << " for " << expected;
    EXPECT_EQ(ClosedOpenBox(), "") << "an alert opened while zooming";
    EXPECT_EQ(BuffersPastTheirWindows(window), "") << "at zoom " << expected;

    // Each point shows the picture's pixel the window maps it to (here the
    // window spans a small part of one pixel).
    ZcPtr<ZcImage> deep = CaptureAndSave("view-deep-zoom.png", m_View);
    ASSERT_TRUE(deep);
    const Found area = before.window;
    const LONG midX = (area.rect.left + area.rect.right) / 2;
    const LONG midY = (area.rect.top + area.rect.bottom) / 2;
    const POINT probes[] = {{midX, midY}, {midX - 300, midY - 200}, {midX + 300, midY - 200},
                            {midX - 300, midY + 200}, {midX + 300, midY + 200}};
    for (const POINT& at : probes) {
      const ZcPoint pixel = Ask<ZcPoint>([&] {
        const ZcDPoint2d point = window->WindowToImagePoint(ZcPoint(at.x - area.rect.left, at.y - area.rect.top));
        return ZcPoint(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y));
      });
      ASSERT_TRUE(pixel.x >= 0 && pixel.y >= 0 && pixel.x < m_PngPixels.width && pixel.y < m_PngPixels.height)
          << "(" << at.x << "," << at.y << ") maps to (" << pixel.x << "," << pixel.y << ")";
      EXPECT_TRUE(ColourIs(*deep, at, m_PngPixels.At(pixel.x, pixel.y), kPngProbeTolerance));
    }

    ASSERT_TRUE(Click(InView("IMzn")));
    EXPECT_TRUE(WaitUntil([&] { return window->Zoom() == 1.0; })) << Ask<double>([&] { return window->Zoom(); });
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(ClosedOpenBox(), "") << "an alert opened at Fit";
    EXPECT_EQ(BuffersPastTheirWindows(window), "") << "after Fit";
    const int64_t grown = ResidentBytes() - resident;
    EXPECT_LT(grown, kResidentGrowthLimit) << "resident size grew by " << grown / 1000000 << " MB";
  }

  void TurnRightAndClose() {
    ASSERT_TRUE(Click(InView("QVrR")));
    EXPECT_TRUE(WaitUntil(
        [&] {
          ZcWin* window = InView("Qviw").window;
          return window && window->DisplayImage() &&
                 window->DisplayImage()->GetDisplaySize() == ZcPoint(m_PngPixels.height, m_PngPixels.width);
        }))
        << "the picture did not turn";
    ZcPtr<ZcImage> turned = CaptureAndSave("view-turned.png", m_View);
    ASSERT_TRUE(turned);
    // A right turn takes pixel (x, y) of a picture h high to (h - 1 - y, x).
    const Placed placed = PlacedPicture();
    for (const auto& [x, y] : kPngProbes) {
      EXPECT_TRUE(ColourIs(*turned, OnScreen(placed, m_PngPixels.height - 1 - y, x), m_PngPixels.At(x, y),
                           kPngProbeTolerance));
    }

    const uint8_t* held = Ask<const uint8_t*>([] {
      ZcImage* image = TheImageViewer() ? TheImageViewer()->Image().Get() : nullptr;
      return image ? static_cast<const uint8_t*>(image->GetPixelBase()) : nullptr;
    });
    ASSERT_NE(held, nullptr) << "the viewer holds no picture";
    ASSERT_TRUE(Click(InView("QVeC")));
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(m_View); })) << "the view stayed mapped";
    EXPECT_TRUE(WaitUntil([] { return !TheImageViewer() || !TheImageViewer()->Image(); }))
        << "the viewer kept the picture";
    std::lock_guard<std::mutex> lock(g_ReleaseMutex);
    bool wiped = false;
    for (const auto& [pixels, zero] : g_Releases) wiped |= pixels == held && zero;
    EXPECT_TRUE(wiped) << "the picture's pixels were not cleared when they went";
  }

  void ViewTheJpeg() {
    TypeEncryptedPath(m_JpegSealed);
    if (HasFatalFailure()) return;
    ViewAndWait();
    if (HasFatalFailure()) return;
    m_JpegTexts = ViewTexts();
    EXPECT_EQ(m_JpegTexts, (std::vector<std::string>{Places().sealed + "/", std::string(kJpegName) + ".zcx",
                                                     "RGB 24 bit", "800 x 480 pixels", "72 DPI"}));
    ZcPtr<ZcImage> drawn = CaptureAndSave("view-jpeg.png", m_View);
    ASSERT_TRUE(drawn);
    const Placed placed = PlacedPicture();
    ASSERT_EQ(placed.size, ZcPoint(kJpegWidth, kJpegHeight));
    for (int32_t y = kBlock / 2; y < kJpegHeight; y += kBlock) {
      for (int32_t x = kBlock / 2; x < kJpegWidth; x += kBlock)
        EXPECT_TRUE(ColourIs(*drawn, OnScreen(placed, x, y), m_JpegPixels.At(x, y), kJpegProbeTolerance));
    }
  }

  // The JPEG as shown, fitted: the wheel over the view's middle, up to each
  // total of kCentreNotches, leaves the picture's centre at the centre of
  // the image window's client area (the scroll bars take their room from
  // it): the window maps that point to the source centre within two source
  // pixels, and at the last total the screen shows the colour of the pixel
  // mapped there. Then Fit.
  void TheWheelKeepsTheJpegsCentre(bool turned) {
    const Placed fitted = PlacedPicture();
    ZcWin* window = fitted.window.window;
    ASSERT_NE(window, nullptr) << "no image window";
    ASSERT_EQ(fitted.size, turned ? ZcPoint(kJpegHeight, kJpegWidth) : ZcPoint(kJpegWidth, kJpegHeight));
    ASSERT_EQ(Ask<double>([&] { return window->Zoom(); }), 1.0);
    const RECT area = fitted.window.rect;
    const POINT over{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const ZcDPoint2d centre((fitted.size.x - 1) * 0.5, (fitted.size.y - 1) * 0.5);
    double expected = 1.0;
    int given = 0;
    for (const int notches : kCentreNotches) {
      SCOPED_TRACE(std::to_string(notches) + " notches" + (turned ? ", turned" : ""));
      // As the wheel computes it, in 32-bit reals; sent at once.
      const int more = notches - given;
      for (; given < notches; ++given) expected = static_cast<float>((120 + 2000.0) * expected * 0.0005);
      ASSERT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_View, over.x, over.y); }));
      ASSERT_TRUE(Ask<bool>([&] {
        bool sent = true;
        for (int notch = 0; notch < more; ++notch) sent = sent && ZxProbe::SimulateClick(m_View, over.x, over.y, 4);
        return sent;
      }));
      EXPECT_TRUE(WaitUntil([&] { return window->Zoom() == expected; }))
          << Ask<double>([&] { return window->Zoom(); }) << " for " << expected;
      ZcPoint middle;
      const ZcDPoint2d mapped = Ask<ZcDPoint2d>([&] {
        const ZcPoint client = window->GetClientSize();
        middle = ZcPoint((client.x - 1) / 2, (client.y - 1) / 2);
        return window->WindowToImagePoint(middle);
      });
      EXPECT_NEAR(mapped.x, centre.x, kCentreTolerance) << "zoom " << expected;
      EXPECT_NEAR(mapped.y, centre.y, kCentreTolerance) << "zoom " << expected;
      // One capture a shape: each costs about as much as the rest of a look.
      if (notches != kCentreNotches[std::size(kCentreNotches) - 1]) continue;
      ASSERT_TRUE(CaughtUp());
      const ZcPtr<ZcImage> shown = CaptureArea(m_View);
      ASSERT_TRUE(shown);
      // A right turn shows pixel (x, y) of the JPEG at (h - 1 - y, x).
      const auto u = static_cast<int32_t>(mapped.x);
      const auto v = static_cast<int32_t>(mapped.y);
      ASSERT_TRUE(u >= 0 && v >= 0 && u < fitted.size.x && v < fitted.size.y) << u << "," << v;
      const uint8_t* colour = turned ? m_JpegPixels.At(v, kJpegHeight - 1 - u) : m_JpegPixels.At(u, v);
      EXPECT_TRUE(ColourIs(*shown, POINT{area.left + middle.x, area.top + middle.y}, colour, kJpegProbeTolerance));
    }
    ASSERT_TRUE(Click(InView("IMzn")));
    EXPECT_TRUE(WaitUntil([&] { return window->Zoom() == 1.0; })) << Ask<double>([&] { return window->Zoom(); });
  }

  // The JPEG is wider than the view's shape: its horizontal bar comes
  // first. Turned, it is taller: its vertical bar comes first.
  void TheWheelKeepsTheCentreWideAndTall() {
    TheWheelKeepsTheJpegsCentre(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Click(InView("QVrR")));
    ASSERT_TRUE(WaitUntil(
        [&] {
          ZcWin* window = InView("Qviw").window;
          return window && window->DisplayImage() &&
                 window->DisplayImage()->GetDisplaySize() == ZcPoint(kJpegHeight, kJpegWidth);
        }))
        << "the JPEG did not turn";
    TheWheelKeepsTheJpegsCentre(true);
  }

  // Runs of eight pixels or more (32-bit B, G, R, X) of the JPEG's most
  // telling block colours, as decoded, in every pixel buffer of the layer:
  // the windows' stores, their pictures, composites and zoomed copies.
  int64_t JpegRunsInTheLayer() {
    std::vector<const uint8_t*> colours;
    for (const int block : {0, 1, 2, 5, 9}) {
      colours.push_back(m_JpegPixels.At((block % kBlocksAcross) * kBlock + kBlock / 2,
                                        (block / kBlocksAcross) * kBlock + kBlock / 2));
    }
    return Ask<int64_t>([&] {
      int64_t runs = 0;
      ZgVisitLivePixelBuffers([&](const ZgPixelBuffer& buffer) {
        if (buffer.bitsPerPixel != 32) return;
        for (int32_t y = 0; y < buffer.height; ++y) {
          const uint8_t* row = buffer.Row(y);
          for (const uint8_t* colour : colours) {
            int32_t length = 0;
            for (int32_t x = 0; x < buffer.width; ++x) {
              const uint8_t* pixel = row + 4 * x;
              length = pixel[2] == colour[0] && pixel[1] == colour[1] && pixel[0] == colour[2] ? length + 1 : 0;
              runs += length == 8;
            }
          }
        }
      });
      return runs;
    });
  }

  void CloseTheJpeg() {
    ASSERT_GT(JpegRunsInTheLayer(), 0) << "the shown JPEG's blocks are not where the look searches";
    ASSERT_TRUE(Click(InView("QVeC")));
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(m_View); })) << "the view stayed mapped";
    EXPECT_TRUE(WaitUntil([] { return !TheImageViewer() || !TheImageViewer()->Image(); }))
        << "the viewer kept the picture";
    EXPECT_EQ(JpegRunsInTheLayer(), 0) << "the closed view's buffers keep the picture's pixels";
  }

  // The view maximised through the window manager, as its title-bar button
  // does, then closed: by its "Close" button, or by the window manager's
  // close. It stays off the screen (the manager reports the maximised state
  // gone as it withdraws it) and the program goes on answering.
  void MaximiseAndClose(bool byItsButton) {
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::MaximiseThroughWindowManager(m_View); }));
    // Shown maximised on screen: the drawing area as wide as the screen. (A
    // view shown again after a maximised close comes back maximised.)
    const LONG screenWidth = Ask<LONG>([] { return GetSystemMetrics(SM_CXSCREEN); });
    ASSERT_TRUE(WaitUntil(
        [&] {
          RECT client{};
          GetClientRect(m_View, &client);
          return IsZoomed(m_View) && ZxProbe::ClientSizeShown(m_View).cx == client.right &&
                 client.right >= screenWidth - 16;
        }))
        << "the view was not maximised";
    if (byItsButton) {
      ASSERT_TRUE(Click(InView("QVeC")));
    } else {
      ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::CloseThroughWindowManager(m_View); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(m_View) && !IsWindowVisible(m_View); }))
        << "the view stayed on screen";
    // Once the manager's reports of the withdrawal have come back.
    ASSERT_TRUE(CaughtUp());
    EXPECT_FALSE(Ask<bool>([&] { return ZxProbe::IsShown(m_View) || IsWindowVisible(m_View); }, true))
        << "the view was shown again";
    TheProgramAnswers();
  }

  // A paint and a key: the frame drawn again on request, and Tab moving the
  // keyboard on in it.
  void TheProgramAnswers() {
    const int draws = Ask<int>([&] { return ZxProbe::DrawCount(m_Frame); });
    ScenarioProgram().Run([&] { InvalidateRect(m_Frame, nullptr, FALSE); });
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::DrawCount(m_Frame) > draws; })) << "no paint";
    ASSERT_TRUE(FocusFrame());
    const HWND before = Ask<HWND>([] { return GetFocus(); });
    ASSERT_TRUE(KeyToFrame("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return GetFocus() != before && GetFocus() != nullptr; })) << "no key";
  }

  void ViewedAgainMaximisedClosedBy(bool itsButton) {
    ViewAndWait();
    if (HasFatalFailure()) return;
    MaximiseAndClose(itsButton);
  }
  void ViewedAgainMaximisedClosedByItsButton() { ViewedAgainMaximisedClosedBy(true); }
  void ViewedAgainMaximisedClosedByTheWindowManager() { ViewedAgainMaximisedClosedBy(false); }

  // A key to the view, once it holds the X keyboard.
  bool KeyToView(const char* name, bool withShift = false) {
    return WaitUntil([&] { return ZxProbe::PressKey(m_View, name, false, withShift); });
  }
  // Tab until the window of `code` in the view has the keyboard.
  void TabInViewTo(const char* code) {
    const Found target = InView(code);
    ASSERT_NE(target.window, nullptr) << code;
    for (int press = 0; press < 20 && !HasFocus(target.window); ++press) {
      ASSERT_TRUE(KeyToView("Tab"));
      InputHandled();
    }
    ASSERT_TRUE(HasFocus(target.window)) << "Tab never reached " << code;
  }

  // The view used by the keyboard alone: opened from the frame by Tab and
  // Space, it has the keyboard (its first control, Fit, the focus mark);
  // Enter shows the picture at actual size, Space fits it again, the turn
  // button turns it, Escape closes the view and the keyboard is back on the
  // button that opened it.
  void TheViewByKeysAlone() {
    ASSERT_TRUE(FocusFrame());
    const Found open = Find("UTei");
    ASSERT_NE(open.window, nullptr);
    // Ctrl+Tab, which moves on from the editor too (where Tab types a tab).
    for (int press = 0; press < 40 && !HasFocus(open.window); ++press) {
      ASSERT_TRUE(KeyToFrame("Tab", true));
      InputHandled();
    }
    ASSERT_TRUE(HasFocus(open.window)) << "Tab never reached \"View encrypted image file\"";
    ASSERT_TRUE(KeyToFrame("space"));
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::IsShown(m_View) && ZxProbe::DrawCount(m_View) > 0; }))
        << "the view did not open";
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::KeyboardFocusOnX() == m_View; })) << "the view has no keyboard";
    EXPECT_EQ(Ask<HWND>([] { return GetActiveWindow(); }), m_View);
    // Fit, the view's first control, takes the keyboard first; Tab reaches
    // the Zoom slider after the buttons, and the arrows step it.
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(InView("IMzn").window); })) << "Fit has no keyboard";
    ZcWin* picture = InView("Qviw").window;
    ASSERT_NE(picture, nullptr);
    TabInViewTo("IMzo");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(KeyToView("Right"));
    EXPECT_TRUE(WaitUntil([&] { return picture->Zoom() > 1.0; })) << "the Right arrow did not zoom in";

    TabInViewTo("IM11");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(KeyToView("Return"));
    EXPECT_TRUE(WaitUntil([&] { return picture->Zoom() != 1.0; })) << "1:1 by Enter did nothing";
    ASSERT_TRUE(KeyToView("Tab", true));
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(InView("IMzn").window); })) << "Shift+Tab did not go back";
    ASSERT_TRUE(KeyToView("space"));
    EXPECT_TRUE(WaitUntil([&] { return picture->Zoom() == 1.0; })) << "Fit by Space did nothing";

    TabInViewTo("QVrR");
    if (HasFatalFailure()) return;
    const ZcPoint before = Ask<ZcPoint>([&] { return picture->DisplayImage()->GetDisplaySize(); });
    ASSERT_TRUE(KeyToView("Return"));
    EXPECT_TRUE(WaitUntil([&] { return picture->DisplayImage()->GetDisplaySize() == ZcPoint(before.y, before.x); }))
        << "the turn by Enter did nothing";
    ZcPtr<ZcImage> shown = CaptureArea(m_View);
    EXPECT_TRUE(shown && WritePngFile(*shown, ZcTestOutputPath("view-keys.png")));

    ASSERT_TRUE(KeyToView("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(m_View); })) << "Escape did not close the view";
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(open.window); })) << "the keyboard did not come back";
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::KeyboardFocusOnX() == m_Frame; }));
  }

  // A logout's SIGTERM ends the program in order (the test checks the exit
  // code and the files).
  void EndedBySigterm() {
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    WaitUntilEnded();
    EXPECT_TRUE(ScenarioProgram().Ended()) << "SIGTERM did not end the program";
  }

  std::vector<Step> Scenario() {
    const auto step = [this](void (ViewImageEndToEndTest::*run)()) { return [this, run] { (this->*run)(); }; };
    return {
        {"the writable places recorded", step(&ViewImageEndToEndTest::RecordThePlaces)},
        {"the PNG viewed", step(&ViewImageEndToEndTest::ViewThePng)},
        {"the PNG's texts", step(&ViewImageEndToEndTest::ThePngTexts)},
        {"the PNG as drawn", step(&ViewImageEndToEndTest::ThePngAsDrawn)},
        {"zoom, drag and fit", step(&ViewImageEndToEndTest::ZoomDragAndFit)},
        {"a long zoom by the wheel, then fit", step(&ViewImageEndToEndTest::DeepZoomAndFit)},
        {"turned and closed", step(&ViewImageEndToEndTest::TurnRightAndClose)},
        {"the JPEG viewed", step(&ViewImageEndToEndTest::ViewTheJpeg)},
        {"the wheel keeps the JPEG's centre, wide and turned tall",
         step(&ViewImageEndToEndTest::TheWheelKeepsTheCentreWideAndTall)},
        {"the JPEG closed, no pixel of it left in the layer", step(&ViewImageEndToEndTest::CloseTheJpeg)},
        {"viewed again, maximised, closed by its button",
         step(&ViewImageEndToEndTest::ViewedAgainMaximisedClosedByItsButton)},
        {"viewed again, maximised, closed by the window manager",
         step(&ViewImageEndToEndTest::ViewedAgainMaximisedClosedByTheWindowManager)},
        {"the view by keys alone", step(&ViewImageEndToEndTest::TheViewByKeysAlone)},
        {"ended by SIGTERM", step(&ViewImageEndToEndTest::EndedBySigterm)},
    };
  }

  RgbPicture m_PngPixels;
  RgbPicture m_JpegPixels;
  std::string m_PngPlain;
  std::string m_JpegPlain;
  std::string m_PngSealed;
  std::string m_JpegSealed;
  std::vector<std::string> m_Probes;
  std::map<std::string, std::string> m_Before;
  std::vector<std::string> m_PngTexts;
  std::vector<std::string> m_JpegTexts;
  HWND m_View = nullptr;
};

TEST_F(ViewImageEndToEndTest, EncryptedPicturesAreViewedWithoutReachingTheDisk) {
  static bool ranBefore = false;  // the program starts once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;

  ASSERT_TRUE(Places().managed) << "no window manager could be started";
  MakeFixtures();
  if (HasFatalFailure()) return;
  const PictureClearWatcher previous = WatchPictureClears(&NoteViewReleases);
  const int exitCode = RunProgramWith(Scenario());
  WatchPictureClears(previous);
  EXPECT_EQ(exitCode, 0);
  ASSERT_FALSE(m_Before.empty()) << "the places were never recorded";

  // Every file new or changed since the start; none holds a piece of a
  // plaintext or of a decode, and outside the cache only the preferences
  // file is one of them, with the record of the private names its save
  // made on its way (and that record's lock), in the same folder.
  ZcString prefsPath;
  GetPrefsFilePath(prefsPath);
  const std::string prefs = Canonical(prefsPath.StdCopy());
  const std::string record = (std::filesystem::path(prefs).parent_path() / WriteFolderRecordName().StdCopy()).string();
  std::string changedList;
  for (const auto& [path, facts] : RecordPlaces(WritablePlaces())) {
    const auto was = m_Before.find(path);
    if (was != m_Before.end() && was->second == facts) continue;
    changedList += (changedList.empty() ? "" : ", ") + path;
    const std::string bytes = ZcReadTestFile(path);
    for (size_t i = 0; i < m_Probes.size(); ++i)
      EXPECT_EQ(bytes.find(m_Probes[i]), std::string::npos) << path << " holds decrypted bytes (probe " << i << ")";
    if (!IsUnder(path, Places().cache)) {
      EXPECT_TRUE(path == prefs || path == record || path == record + ".lock")
          << path << ": a file outside the cache was written";
    }
  }
  if (changedList.empty()) changedList = "none";
  const std::pair<const char*, const std::vector<std::string>*> views[] = {{m_PngSealed.c_str(), &m_PngTexts},
                                                                           {m_JpegSealed.c_str(), &m_JpegTexts}};
  for (const auto& [sealed, texts] : views) {
    std::string shown;
    for (const std::string& text : *texts) shown += (shown.empty() ? "\"" : " | \"") + text + "\"";
    std::printf("view: %s sha256 %s; texts %s; files changed: %s\n", sealed, Sha256Hex(ZcReadTestFile(sealed)).c_str(),
                shown.c_str(), changedList.c_str());
  }
}

}  // namespace
