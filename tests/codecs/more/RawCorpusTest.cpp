// Raw files written by ImageMagick ("rgb:", "rgba:" and "gray:" at 8 and 16
// bits, low byte first, by pixel, line and plane), each read through the
// program's codec choice with its record stored first, against the source
// picture; and the damage test over them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/WaveTestFiles.h"

namespace {

// The value after "name=" in a manifest note.
int32_t RawNoteField(const std::string& note, const std::string& name) {
  const size_t at = note.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(note.c_str() + at + name.size() + 1);
}

class RawCorpusTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ZcRawSpec::RegisterClass(true);
    ZcRawPref::RegisterClass(true);
    // Each file's record, under the name the codec choice reads it by.
    for (const CorpusEntry& entry : ReadCorpusManifest(MoreCorpusFolder())) {
      if (CorpusFormat(entry.file) != "raw") continue;
      ZcPtr<ZcRawSpec> spec = ZcMake<ZcRawSpec>();
      spec->Path.SetValue(ZcString(entry.file.c_str()));
      spec->Type = static_cast<ZcRgbType>(RawNoteField(entry.note, "Type"));
      spec->Order = static_cast<ZcRgbOrder>(RawNoteField(entry.note, "Order"));
      spec->Depth = RawNoteField(entry.note, "Depth");
      spec->Wid = RawNoteField(entry.note, "Wid");
      spec->Hgt = RawNoteField(entry.note, "Hgt");
      GetRawSpecList().push_back(spec);
    }
  }

  // The preference classes are registered before the snapshot, which must
  // not take them away again.
  struct PrefClassesFirst {
    PrefClassesFirst() { RegisterPrefClassesOnce(); }
  } m_PrefClasses;
  ZcClassRegistrySnapshot m_Registry;
};

TEST_F(RawCorpusTest, ImageMagicksRawFilesReadAsTheirSource) {
  const size_t records = GetRawSpecList().size();
  ASSERT_EQ(records, 10u);
  RunCorpusTable("raw", ReadCorpusManifest(MoreCorpusFolder()), MoreCorpusFolder());
  EXPECT_EQ(GetRawSpecList().size(), records);  // every file found its record
}

TEST_F(RawCorpusTest, DamagedRawFilesEndCleanly) { RunCorpusDamageTest("raw", MoreCorpusFolder()); }

}  // namespace
