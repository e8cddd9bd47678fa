#include "tests/codecs/reference/support/ReferenceAssertions.h"

#include <algorithm>
#include <filesystem>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

testing::AssertionResult AgreesWithReference(const std::string& format, const std::string& caseName,
                                             const std::string& bytes, const std::string& name,
                                             const ReferenceReader& reference, DifferentialVerdict* verdict) {
  const DifferentialVerdict found = CheckAgainstReference(format, caseName, bytes, name, reference);
  if (verdict != nullptr) *verdict = found;
  if (!found.fault) return testing::AssertionSuccess();
  return testing::AssertionFailure() << format << " case " << caseName << " against " << reference.name << ": "
                                     << VerdictKindName(found.kind) << ": " << found.message;
}

ReferenceTally RunFieldWalk(const std::string& format, const std::string& extension,
                            const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference) {
  CodecChoiceScope codecs;
  ReferenceTally tally;
  const std::string name = "walk." + extension;
  for (const FieldWalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    DifferentialVerdict verdict;
    EXPECT_TRUE(AgreesWithReference(format, c.name, c.bytes, name, reference, &verdict));
    tally.Add(verdict);
    const DecodedPicture ours = ReadWithOurs(c.bytes, name);
    EXPECT_STREQ(OutcomeName(ours.outcome), OutcomeName(c.ours)) << ours.reason;
    if (!c.reason.empty()) {
      EXPECT_EQ(ours.reason.rfind(c.reason, 0), 0u) << ours.reason;
    }
  }
  return tally;
}

std::vector<std::string> ReferenceCorpusFiles(const std::string& format) {
  std::vector<std::string> paths;
  for (const char* codecFolder : {"common", "more"}) {
    const std::string folder = CorpusFolder(codecFolder);
    for (const std::string& name : ZcFolderNames(folder)) {
      const std::string path = folder + "/" + name;
      if (CorpusFormat(name) != format || !std::filesystem::is_regular_file(path)) continue;
      const std::string extension = std::filesystem::path(name).extension().string();
      if (extension == ".pam" || extension == ".raw" || extension == ".json" || extension == ".sh" ||
          extension == ".py" || extension == ".txt" || extension == ".tsv") {
        continue;
      }
      paths.push_back(path);
    }
    for (const std::string& path : CorpusRegressionFiles(format, folder)) paths.push_back(path);
  }
  return paths;
}

ReferenceTally RunReferenceOverCorpus(const ReferenceReader& reference, const std::vector<std::string>& formats) {
  CodecChoiceScope codecs;
  ReferenceTally tally;
  for (const std::string& format : formats) {
    for (const std::string& path : ReferenceCorpusFiles(format)) {
      const std::filesystem::path file(path);
      const std::string parent = file.parent_path().parent_path().filename().string();
      const std::string caseName = parent == "regressions"
                                       ? "regressions/" + file.parent_path().filename().string() + "/" +
                                             file.filename().string()
                                       : file.filename().string();
      DifferentialVerdict verdict;
      EXPECT_TRUE(AgreesWithReference(format, caseName, ZcReadTestFile(path), file.filename().string(), reference,
                                      &verdict));
      tally.Add(verdict);
    }
  }
  return tally;
}
