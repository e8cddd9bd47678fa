#include "tests/codecs/common/support/CodecCorpus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "program/ModuleStartups.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr size_t kAllCutsUpTo = 64 * 1024;
constexpr int32_t kSampledCuts = 512;
constexpr int32_t kMostBytesChanged = 4;
// Where header fields live: half of the changes land here.
constexpr size_t kHeadSpan = 64;
// Every read of a picture this large costs its pixels (a fax page takes tens
// of milliseconds under the sanitizers), while its cut and changed reads take
// the paths a small picture's take: it tries a quarter as many.
constexpr int64_t kLargePicturePixels = 1 << 20;
constexpr int32_t kLargePictureShare = 4;
// Only a runaway loop reaches it (a hang meets the test's own timeout). A
// changed header may rightly ask for an image of a few hundred megabytes,
// below the program's size cap (a GIF screen of 5889 x 55297 around one
// pixel); making and filling it under the sanitizers takes seconds, not
// minutes. Counted in processor time, not on the clock: a machine loaded
// several times over (a developer's, beside other builds) stretched a
// 100-megapixel read past the bound on the clock.
constexpr double kReadProcessorSecondsBound = 30;
// The pixel data every reader takes from any file, whatever it holds
// (ImageDataWithinFile), counted at 4 bytes a pixel, the most a reader here
// makes.
constexpr int64_t kEveryFileMayFill = int64_t{1} << 20;

// The libraries under the readers report each damaged read on standard
// error, which is unbuffered: a table of damaged reads made thousands of
// small writes, a fifth of its time. While a table runs they are gathered
// and written when the buffer fills and at the table's end. The sanitizers
// write their reports to the descriptor itself, so a fault's report is never
// held back; only the libraries' lines of a read that ends the program are.
class GatheredStandardError {
 public:
  GatheredStandardError() {
    std::fflush(stderr);
    std::setvbuf(stderr, m_Buffer, _IOFBF, sizeof m_Buffer);
  }
  ~GatheredStandardError() {
    std::fflush(stderr);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
  }
  GatheredStandardError(const GatheredStandardError&) = delete;
  GatheredStandardError& operator=(const GatheredStandardError&) = delete;

 private:
  char m_Buffer[64 * 1024];
};

// What the program's own start-up made, taken once: its codec prototypes and
// the classes it registered.
struct ProgramStartup {
  std::vector<ZcPtr<ZcCodec>> codecs;
  std::vector<ZcClassRegistry::Pair> classes;
};

const ProgramStartup& TakeProgramStartup() {
  static const ProgramStartup startup = [] {
    ZcShellCapture quiet;
    ProgramStartup taken;
    const int32_t registeredBefore = GetClassRegistry().Size();
    GetCodecList().ReleaseAll();
    RunModuleStartups();
    RunClassRegistrationHooks();
    for (uint32_t i = 0; i < GetCodecList().Count(); ++i) taken.codecs.push_back(GetCodecList().At(i));
    for (int32_t i = registeredBefore; i < GetClassRegistry().Size(); ++i) {
      taken.classes.push_back(GetClassRegistry().At(i));
    }
    GetCodecList().ReleaseAll();
    return taken;
  }();
  return startup;
}

// Each file once, in the manifest's order, then the regressions.
std::vector<std::string> FilesOf(const std::string& format, const std::string& folder) {
  std::vector<std::string> paths;
  for (const CorpusEntry& entry : ReadCorpusManifest(folder)) {
    const std::string path = folder + "/" + entry.file;
    if (CorpusFormat(entry.file) == format && std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.push_back(path);
    }
  }
  for (const std::string& path : CorpusRegressionFiles(format, folder)) paths.push_back(path);
  return paths;
}

// One read through the codec choice of the `size` bytes at `data`, which
// the stream borrows: the caller holds them in a block of exactly that size,
// so that a read past the end is the sanitizers' to see.
CodecReadResult ReadHeldBytes(char* data, size_t size, const std::string& name, bool tiled,
                              const std::string& className) {
  CodecReadResult result;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(data, static_cast<uint32_t>(size), false);
  stream->SetPath(ZcString(name));
  ZcPtr<ZcImageStreamInfo> info = ZcMake<ZcImageStreamInfo>();
  info->tiled = tiled;
  result.info = info;
  result.info->quiet = true;
  result.answer = ZcCodec::ReadAny(*stream, result.object, ZcString(className.c_str()), result.info);
  return result;
}

// A block of exactly `size` bytes holding the first `size` of `bytes`.
std::unique_ptr<char[]> HeldCopy(const std::string& bytes, size_t size) {
  std::unique_ptr<char[]> block(new char[size]);
  std::memcpy(block.get(), bytes.data(), size);
  return block;
}

// The titles of the alerts (and stops) shown from the shell's message
// `from` on: what the view would give as a read's reason.
std::set<std::string> AlertsShownSince(size_t from) {
  std::set<std::string> titles;
  const std::vector<ZcShownMessage>& shown = GetDefaultShellServices().ShownMessages();
  for (size_t i = from; i < shown.size(); ++i) {
    if (shown[i].kind == kMessageAlert || shown[i].kind == kMessageStop) titles.insert(shown[i].title.StdCopy());
  }
  return titles;
}

// What a cut copy of a file may say: the alerts of the whole file (a form
// refused is refused however much of the file is there), and, for a
// picture of more pixel data than every reader takes from any file, the
// size check's, whose rule refuses a header that asks for far more than
// its file can fill. Anything else a cut file says would be the cut's own
// words: a cut file's picture is partial or none, and said so as every
// reader's is ("Only part of the picture could be read", "No picture could
// be read from it"), never as a form the file does not have or a block it
// lacks.
struct CutMaySay {
  std::set<std::string> alerts;
  bool sizeCheck = false;
};

// One read of a damaged copy, the `size` bytes at `data`: within the time
// bound, and what it leaves is nothing or an image of at least one pixel.
// The pixels of the image read go to `pixels` when given (0 for none). A
// cut copy (`cut` given) shows only the alerts it may.
void ExpectCleanRead(char* data, size_t size, const std::string& name, const std::string& what,
                     const std::string& className, int64_t* pixels = nullptr, const CutMaySay* cut = nullptr) {
  if (pixels != nullptr) *pixels = 0;
  const size_t shownBefore = GetDefaultShellServices().ShownMessages().size();
  const std::clock_t start = std::clock();
  const CodecReadResult result = ReadHeldBytes(data, size, name, false, className);
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(spent, kReadProcessorSecondsBound) << what << " (processor seconds)";
  if (cut != nullptr) {
    for (const std::string& title : AlertsShownSince(shownBefore)) {
      const bool sizeCheck = title == ZcAllocationFailureTitle(ZcAllocationKind::kImage).StdCopy() ||
                             title == ZcAllocationFailureTitle(ZcAllocationKind::kMemory).StdCopy();
      EXPECT_TRUE(cut->alerts.count(title) != 0 || (sizeCheck && cut->sizeCheck))
          << what << " says \"" << title << "\", which the whole file does not";
    }
  }
  if (!result.object) return;
  ZcImage* image = result.Image();
  ASSERT_NE(image, nullptr) << what << ": the object read is no image";
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  EXPECT_TRUE(width >= 1 && height >= 1) << what << ": " << width << " x " << height;
  if (pixels != nullptr) *pixels = static_cast<int64_t>(width) * height;
}

// The file cut to `kept` bytes: a read that answers true must have lost
// nothing, so its image is the whole file's. Only trailing data the picture
// does not need (a Targa extension area, bytes after a JPEG's end) may go
// unread.
void ExpectCutNotReportedWhole(const std::string& whole, size_t kept, const std::string& name,
                               const std::string& className) {
  const std::string what = "the file cut to " + std::to_string(kept) + " of its " + std::to_string(whole.size()) +
                           " bytes";
  const CodecReadResult read = ReadThroughCodecChoice(whole.substr(0, kept), name, false, className);
  if (!read.answer) return;
  const CodecReadResult full = ReadThroughCodecChoice(whole, name, false, className);
  ASSERT_TRUE(full.answer) << what << " read whole, the file itself did not";
  ASSERT_NE(read.Image(), nullptr);
  ASSERT_NE(full.Image(), nullptr);
  PamImage fromCut;
  PamImage fromWhole;
  std::string error;
  ASSERT_TRUE(PamFromImage(*read.Image(), fromCut, error)) << error;
  ASSERT_TRUE(PamFromImage(*full.Image(), fromWhole, error)) << error;
  EXPECT_TRUE(PamMatches(fromWhole, fromCut, 0)) << what << " is reported whole";
}

}  // namespace

std::string CorpusFolder(const std::string& codecFolder) {
  return ZcTestSourceDir() + "/codecs/" + codecFolder + "/corpus";
}

std::vector<CorpusEntry> ReadCorpusManifest(const std::string& folder) {
  std::vector<CorpusEntry> entries;
  std::istringstream lines(ZcReadTestFile(folder + "/MANIFEST.tsv"));
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    CorpusEntry entry;
    std::string tolerance;
    std::getline(fields, entry.file, '\t');
    std::getline(fields, entry.pixelType, '\t');
    std::getline(fields, entry.reference, '\t');
    std::getline(fields, tolerance, '\t');
    std::getline(fields, entry.note);
    entry.tolerance = std::atoi(tolerance.c_str());
    entries.push_back(entry);
  }
  return entries;
}

std::string CorpusFormat(const std::string& fileName) { return fileName.substr(0, fileName.find('-')); }

std::vector<std::string> CorpusRegressionFiles(const std::string& format, const std::string& folder) {
  std::vector<std::string> paths;
  const std::string regressions = folder + "/regressions/" + format;
  if (!std::filesystem::is_directory(regressions)) return paths;
  for (const std::string& name : ZcFolderNames(regressions)) paths.push_back(regressions + "/" + name);
  return paths;
}

CodecChoiceScope::CodecChoiceScope(std::vector<ZcPtr<ZcCodec>> extra) {
  const ProgramStartup& program = TakeProgramStartup();
  // A test's registry snapshot, taken before the start-up ran, drops the
  // classes the start-up registered when it ends: they are put back.
  for (const ZcClassRegistry::Pair& pair : program.classes) {
    if (GetClassRegistry().Lookup(pair.key) == nullptr) GetClassRegistry().Add(pair);
  }
  GetCodecList().ReleaseAll();
  // Each scope's codecs are new, as the start-up makes them: a prototype
  // keeps what it last read (the Wave codec writes the sound it read, a
  // codec keeps its settings), which would reach every later test.
  for (const ZcPtr<ZcCodec>& prototype : program.codecs) {
    ZcCodec* fresh = dynamic_cast<ZcCodec*>(prototype->Clone());
    if (fresh == nullptr) {
      ADD_FAILURE() << prototype->GetClassName().StdCopy() << " cannot be made anew by its class name";
      continue;
    }
    GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(fresh));
  }
  for (const ZcPtr<ZcCodec>& codec : extra) GetCodecList().Append(codec);
}

CodecChoiceScope::~CodecChoiceScope() { GetCodecList().ReleaseAll(); }

ZcImage* CodecReadResult::Image() const {
  ZcImage* image = AsImage(object.Get());
  if (image != nullptr) return image;
  const ZcImageList* list = dynamic_cast<const ZcImageList*>(object.Get());
  return list != nullptr ? list->GetCurrentImage() : nullptr;
}

CodecReadResult ReadThroughCodecChoice(const std::string& bytes, const std::string& name, bool tiled,
                                       const std::string& className) {
  const std::unique_ptr<char[]> copy = HeldCopy(bytes, bytes.size());  // the stream borrows it for the read
  return ReadHeldBytes(copy.get(), bytes.size(), name, tiled, className);
}

void RunCorpusTable(const std::string& format, const std::vector<CorpusEntry>& entries, const std::string& folder,
                    std::vector<ZcPtr<ZcCodec>> extra) {
  CodecChoiceScope codecs(std::move(extra));
  int32_t rows = 0;
  for (const CorpusEntry& entry : entries) {
    if (CorpusFormat(entry.file) != format) continue;
    ++rows;
    SCOPED_TRACE(entry.file + " (" + entry.note + ")");
    ZcShellCapture shell;
    const std::string bytes = ZcReadTestFile(folder + "/" + entry.file);
    ASSERT_FALSE(bytes.empty());
    const CodecReadResult result = ReadThroughCodecChoice(bytes, entry.file);
    // A file the corpus cut on purpose reads as far as it goes, and never
    // as whole.
    const bool cut = entry.note.find(" cut after ") != std::string::npos;
    EXPECT_EQ(result.answer, !cut);
    ZcImage* image = result.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), entry.pixelType);
    EXPECT_TRUE(shell.Shown().empty());

    PamImage expected;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(folder + "/" + entry.reference), expected, error)) << error;
    PamImage actual;
    ASSERT_TRUE(PamFromImage(*image, actual, error)) << error;
    EXPECT_TRUE(PamMatches(expected, actual, entry.tolerance));
    if (cut) continue;
    EXPECT_EQ(result.info->frameCount, 1);
    EXPECT_EQ(result.info->imageSize.x, expected.width);
    EXPECT_EQ(result.info->imageSize.y, expected.height);
  }
  EXPECT_GT(rows, 0) << "no corpus file of the format " << format;
}

void RunDamageTest(const std::string& name, const std::string& whole, const DamageSpan& span) {
  CodecChoiceScope codecs;
  SCOPED_TRACE(name);
  ZcShellCapture shell;  // refusals may show alerts; they must not crash
  GatheredStandardError gathered;
  std::seed_seq seed(name.begin(), name.end());
  std::mt19937 random(seed);

  int64_t pixels = 0;
  CutMaySay cutMaySay;
  const size_t shownBefore = shell.Shown().size();
  ExpectCleanRead(HeldCopy(whole, whole.size()).get(), whole.size(), name, "the whole file", span.className, &pixels);
  cutMaySay.alerts = AlertsShownSince(shownBefore);
  cutMaySay.sizeCheck = pixels * 4 > kEveryFileMayFill;
  // Only pictures are said so (a depth map's reader stops with its own).
  const CutMaySay* cutRule = span.className == "ZcImage" ? &cutMaySay : nullptr;
  // Cut to 60 %, and by its last byte and its last 40, which a reader that
  // looked past the end of its bytes (and found zeros) would call whole.
  if (!span.prefixesAreFiles) {
    for (const size_t lost : {whole.size() - whole.size() * 6 / 10, size_t{1}, size_t{40}}) {
      if (lost <= whole.size()) ExpectCutNotReportedWhole(whole, whole.size() - lost, name, span.className);
    }
  }
  if (testing::Test::HasFatalFailure()) return;
  const int32_t share = pixels > kLargePicturePixels ? kLargePictureShare : 1;
  std::vector<size_t> cuts;
  if (whole.size() <= kAllCutsUpTo) {
    for (size_t n = 0; n < std::min(whole.size(), span.cuts / share); ++n) cuts.push_back(n);
  } else {
    std::uniform_int_distribution<size_t> anywhere(0, whole.size() - 1);
    for (int32_t i = 0; i < kSampledCuts / share; ++i) cuts.push_back(anywhere(random));
  }
  // A cut inside the pixels, wherever they lie.
  for (const size_t kept : {whole.size() * 3 / 10, whole.size() * 6 / 10, whole.size() * 9 / 10}) {
    if (std::find(cuts.begin(), cuts.end(), kept) == cuts.end()) cuts.push_back(kept);
  }
  for (const size_t n : cuts) {
    ExpectCleanRead(HeldCopy(whole, n).get(), n, name, "cut at " + std::to_string(n), span.className, nullptr,
                    cutRule);
    if (testing::Test::HasFatalFailure()) return;
  }
  if (whole.empty()) return;
  std::uniform_int_distribution<size_t> inHead(0, std::min(whole.size(), kHeadSpan) - 1);
  std::uniform_int_distribution<size_t> anywhere(0, whole.size() - 1);
  std::uniform_int_distribution<int32_t> byteValue(0, 255);
  std::uniform_int_distribution<int32_t> howMany(1, kMostBytesChanged);
  // One copy takes every change in turn: the bytes a change set are put
  // back after its read (a reader never writes to the stream it reads).
  const std::unique_ptr<char[]> damaged = HeldCopy(whole, whole.size());
  for (int32_t change = 0; change < span.changes / share; ++change) {
    std::ostringstream what;
    what << "change " << change << ":";
    const int32_t count = howMany(random);
    size_t changed[kMostBytesChanged];
    for (int32_t i = 0; i < count; ++i) {
      const size_t at = (change % 2 == 0) ? inHead(random) : anywhere(random);
      damaged[at] = static_cast<char>(byteValue(random));
      changed[i] = at;
      what << " byte " << at << " = " << static_cast<int32_t>(static_cast<uint8_t>(damaged[at]));
    }
    ExpectCleanRead(damaged.get(), whole.size(), name, what.str(), span.className);
    for (int32_t i = 0; i < count; ++i) damaged[changed[i]] = whole[changed[i]];
    if (testing::Test::HasFatalFailure()) return;
  }
}

void RunCorpusDamageTest(const std::string& format, const std::string& folder) {
  const std::vector<std::string> paths = FilesOf(format, folder);
  ASSERT_FALSE(paths.empty()) << "no corpus file of the format " << format;
  for (const std::string& path : paths) {
    RunDamageTest(std::filesystem::path(path).filename().string(), ZcReadTestFile(path));
    if (testing::Test::HasFatalFailure()) return;
  }
}

void RunDamageTest(const std::string& format) { RunCorpusDamageTest(format, CorpusFolder()); }

void RunDamageTestOfFile(const std::string& path) {
  RunDamageTest(std::filesystem::path(path).filename().string(), ZcReadTestFile(path));
}

std::vector<std::string> DamageTestFiles(const std::string& format) { return FilesOf(format, CorpusFolder()); }

std::string DamageTestName(const testing::TestParamInfo<std::string>& info) {
  const std::filesystem::path path(info.param);
  std::string name = path.parent_path().parent_path().filename() == "regressions" ? "regression_" : "";
  for (const char c : path.filename().string()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
