#include "filetools/ZcFoundFileText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filetools/ZcExifTextReader.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcSearchFileText.h"
#include "foundation/ZcReferenceCounted.h"
#include "tests/support/TestSupport.h"

using namespace std::string_literals;

namespace {

void WriteFoundFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> FoundExifReads;

// Stands in for the image codecs' Exif reader: records the path and answers
// with a text of its own.
void RecordingFoundExifReader(const ZcString& path, ZcString& text) {
  FoundExifReads.push_back(path.StdCopy());
  text = ZcString("exif text");
}

class LoadSearchTextTest : public testing::Test {
 protected:
  LoadSearchTextTest() {
    FoundExifReads.clear();
    m_PreviousReader = InstallExifTextReader(&RecordingFoundExifReader);
  }
  ~LoadSearchTextTest() override {
    InstallExifTextReader(m_PreviousReader);
    EXPECT_TRUE(m_Shell.Shown().empty()) << "loading a text showed a message";
  }

  // A record of the path, not loaded, whose text holds "old".
  static ZcPtr<ZcFileInfo> Record(const std::string& path) {
    ZcPtr<ZcFileInfo> record = ZcMake<ZcFileInfo>(ZcString(path));
    record->SearchText() = ZcString("old");
    return record;
  }

  ZcTempFolder m_Folder;
  ZcShellCapture m_Shell;

 private:
  ZcExifTextReader m_PreviousReader = nullptr;
};

struct KindCase {
  const char* name;     // below the temporary folder
  std::string bytes;
  bool jpeg;            // read through the Exif reader
  bool loaded;
  std::string text;
};

const KindCase kKindCases[] = {
    {"notes.txt", "a\r\nb", false, true, "a\r\nb"},
    {"page.html", "<b>Hi</b>", false, true, "<b>Hi</b>"},  // markup and all
    {"wide.txt", "a\0b\0"s, false, true, "a"},             // up to the first NUL
    {"photo.heic", "abc", false, true, "abc"},              // "h" takes heic
    {"Report.rtf", "{\\info x}Hi\\par}", false, true, "Hi\r\n"},
    {"letter.doc", "Hello world, again", false, true, "Hello world, again"},
    {"empty.txt", "", false, false, "old"},
    {"report.docx", "Hello world, again", false, false, "old"},  // a text kind with no reader
    {"missing.txt", "", false, false, "old"},
    {"A.JPG", "not a jpeg", true, true, "exif text"},
    {"b.Jpeg", "not a jpeg", true, true, "exif text"},
    {"c.jfif", "not a jpeg", false, false, "old"},
    {"p.jpg/inner", "x", false, false, "old"},       // the folder's name does not make a JPEG file
    {"My.Text/notes", "folder dot", false, true, "folder dot"},
    {"photo.png", "x", false, false, "old"},
};

TEST_F(LoadSearchTextTest, LoadsByTheKindThePathNames) {
  for (const KindCase& c : kKindCases) {
    const std::string path = m_Folder.File(c.name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (std::string(c.name) != "missing.txt") WriteFoundFile(path, c.bytes);
    FoundExifReads.clear();
    ZcPtr<ZcFileInfo> record = Record(path);
    LoadSearchText(*record);
    EXPECT_EQ(record->SearchTextLoaded(), c.loaded) << c.name;
    EXPECT_EQ(record->SearchText().Std(), c.text) << c.name;
    EXPECT_EQ(FoundExifReads, c.jpeg ? std::vector<std::string>{path} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(LoadSearchTextTest, WithoutAnExifReaderAJpegFileIsLoadedEmpty) {
  InstallExifTextReader(nullptr);
  const std::string path = m_Folder.File("photo.jpg");
  WriteFoundFile(path, "\xFF\xD8\xFF\xD9");
  ZcPtr<ZcFileInfo> record = Record(path);
  LoadSearchText(*record);
  EXPECT_TRUE(record->SearchTextLoaded());
  EXPECT_TRUE(record->SearchText().IsEmpty());
}

TEST_F(LoadSearchTextTest, RefusedFilesStayUnloadedAtOnce) {
  ZcTestWatchdog watchdog(30, "LoadSearchText on a FIFO");
  const std::string fifo = m_Folder.File("x.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = m_Folder.File("large.txt");
  WriteFoundFile(large, "abc");
  std::filesystem::resize_file(large, kMaxSearchFileSize + 1024 * 1024);  // sparse
  for (const std::string& path : {fifo, large}) {
    ZcPtr<ZcFileInfo> record = Record(path);
    LoadSearchText(*record);
    EXPECT_FALSE(record->SearchTextLoaded()) << path;
    EXPECT_EQ(record->SearchText().Std(), "old") << path;
  }
}

}  // namespace
