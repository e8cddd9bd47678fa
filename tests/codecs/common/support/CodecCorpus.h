#pragma once
// The codec test corpora (tests/codecs/<codec folder>/corpus) and the
// runners every codec's tests use on them:
//  - the manifest table runner: every file of a format, read through the
//    program's codec choice, gives an image of the listed pixel type that
//    matches its reference decode;
//  - the damage test: cut and changed copies of every file of a format (and
//    of the inputs in corpus/regressions/<format>/) each read to a clean end
//    within a time bound.
// Every function that reads a corpus takes its folder; the default is the
// common codecs' corpus.
// The format of a file is its name up to the first '-' ("png-rgb8.png").

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcCodec.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcStreamingInfo.h"

class ZcImage;

struct CorpusEntry {
  std::string file;       // in the corpus folder
  std::string pixelType;  // the type name of the image the reader makes
  std::string reference;  // its reference decode, a PAM file
  int32_t tolerance = 0;  // per sample
  std::string note;
};

// The corpus of the codecs in codecs/<codecFolder>.
std::string CorpusFolder(const std::string& codecFolder = "common");
// The rows of `folder`/MANIFEST.tsv (the header line left out).
std::vector<CorpusEntry> ReadCorpusManifest(const std::string& folder = CorpusFolder());
std::string CorpusFormat(const std::string& fileName);
// The paths of the files in `folder`/regressions/<format>/, sorted; none
// when there is no such folder.
std::vector<std::string> CorpusRegressionFiles(const std::string& format, const std::string& folder = CorpusFolder());

// The program's codec list for one test: new prototypes of the codecs the
// program's start-up registers, in its order, none holding what an earlier
// scope read or set, plus `extra` codecs at the end. The list is emptied
// when the scope ends.
class CodecChoiceScope {
 public:
  explicit CodecChoiceScope(std::vector<ZcPtr<ZcCodec>> extra = {});
  ~CodecChoiceScope();
  CodecChoiceScope(const CodecChoiceScope&) = delete;
  CodecChoiceScope& operator=(const CodecChoiceScope&) = delete;
};

// One read through the codec choice (ZcCodec::ReadAny, asking for
// `className`) of `bytes` as a stream named `name` (whose extension takes
// part in the choice); `tiled` asks the reader for a tiled image.
struct CodecReadResult {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcImage* Image() const;  // the image read, or a list's current image; null for none
};
CodecReadResult ReadThroughCodecChoice(const std::string& bytes, const std::string& name, bool tiled = false,
                                       const std::string& className = "ZcImage");

// Checks every row of `entries` whose file is of `format` (files and
// references in `folder`), inside a CodecChoiceScope of its own with the
// `extra` codecs.
void RunCorpusTable(const std::string& format, const std::vector<CorpusEntry>& entries = ReadCorpusManifest(),
                    const std::string& folder = CorpusFolder(), std::vector<ZcPtr<ZcCodec>> extra = {});

// The damage test of one format: for every file of the manifest in
// `folder` (once, whatever its rows) and of its regressions, every cut of
// its first 4096 bytes (a seeded sample of cuts for files over 64 KB) and
// 300 seeded changes of one to four bytes; each read must end within the
// time bound and leave either nothing or an image of a sane size (a file
// whose picture is over a megapixel tries a quarter as many), with cuts at
// 30, 60 and 90 % among them. The file cut to 60 %, by its last byte and by
// its last 40 must not read as whole unless its image is the whole file's.
// A cut picture shows no alert the whole file does not (but the size
// check's, for a picture of more data than every file may fill): a cut
// file is partial or no picture, said as every reader's is.
void RunCorpusDamageTest(const std::string& format, const std::string& folder);
// The same in the common codecs' corpus.
void RunDamageTest(const std::string& format);

// The damage test a file at a time, so that the slow runs of one format
// spread over the test program's shards instead of holding one:
//   INSTANTIATE_TEST_SUITE_P(Png, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("png")),
//                            DamageTestName);
// The paths of the common corpus' files of `format` that its damage test
// reads (the manifest's, once each, then the regressions).
std::vector<std::string> DamageTestFiles(const std::string& format);
// The test's name for one of them: the file name in letters, digits and
// underscores, the regressions' with a "regression_" before it.
std::string DamageTestName(const testing::TestParamInfo<std::string>& info);
// The damage test of one file of DamageTestFiles.
void RunDamageTestOfFile(const std::string& path);
// Its tests are in CodecCorpusTest.cpp; each format's test file instantiates
// them with its files.
class CorpusDamageTest : public testing::TestWithParam<std::string> {};
// How much of one file the damage test tries: every cut of its first `cuts`
// bytes and `changes` seeded changes. The defaults suit the picture codecs;
// a reader whose every read costs far more (the WAVE reader draws lines of
// text on each) tries its headers whole and fewer changes.
// A format in which every prefix of a file is a file of its own (a text of
// lines) cannot tell a cut: `prefixesAreFiles` leaves out the check that
// a cut file is not reported whole.
// A format whose codec offers another class than images (depth maps) is
// read through a choice for that class.
struct DamageSpan {
  size_t cuts = 4096;
  int32_t changes = 300;
  bool prefixesAreFiles = false;
  std::string className = "ZcImage";
};
// The same for one file built by a test, named `name` (the name seeds the
// changes and takes part in the codec choice).
void RunDamageTest(const std::string& name, const std::string& bytes, const DamageSpan& span = DamageSpan());
