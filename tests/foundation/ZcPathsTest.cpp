/*
 * Pins down how paths are taken apart, joined and searched as plain text, with the expected
 * strings held in tables. Each test builds a fresh path from a table row, calls one function and
 * compares the whole result. The functions hand back their result in three ways: through an output
 * argument, as a return value, or by changing the path passed in. '/' and '\\' both separate
 * folders wherever they occur, even mixed in one path, so the same tables serve both styles.
 */
#include "foundation/ZcPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZcPaths, FileNameWithAndWithoutExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* withoutExtension;
  };
  // The last dot after the last separator begins the extension, so "a.b.c" keeps "a.b". In
  // ".hidden" that dot is the first character, which leaves an empty name once the extension is
  // cut.
  const Case cases[] = {
      {"C:\\dir\\photo.final.jpg", "photo.final.jpg", "photo.final"},
      {"photo", "photo", "photo"},
      {"C:photo.jpg", "C:photo.jpg", "C:photo"},  // ':' is an ordinary character
      {"C:\\my.dir\\readme", "readme", "readme"},  // a dot in a folder is no extension
      {"/home/u/.config/Pellory/PellorySafePrefs.zst", "PellorySafePrefs.zst", "PellorySafePrefs"},
      {"/home/u/.config/notes", "notes", "notes"},
      {"dir/sub\\mixed.txt", "mixed.txt", "mixed"},
      {"a.b.c", "a.b.c", "a.b"},
      {".hidden", ".hidden", ""},
      {"folder/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The old text shows that the result replaces what the output held, also when it is empty, as
    // for "folder/". The second call reuses the same string for the same reason.
    ZcString out("stale");
    PathFileName(out, ZcString(c.path), false);
    EXPECT_EQ(out.Std(), c.name) << c.path;
    PathFileName(out, ZcString(c.path), true);
    EXPECT_EQ(out.Std(), c.withoutExtension) << c.path;
  }
}

TEST(ZcPaths, ExtensionKeepsAtMostFourCharacters) {
  struct Case {
    const char* path;
    const char* extension;
    const char* withDot;
  };
  // The dot is not counted among the four characters: "tiffxx" gives "tiff" or ".tiff". "file."
  // gives "." when the dot is asked for, which tells it apart from "noext", where both forms are
  // empty.
  const Case cases[] = {
      {"archive.tar.gz", "gz", ".gz"},
      {"file.jpeg", "jpeg", ".jpeg"},
      {"file.tiffxx", "tiff", ".tiff"},
      {"file.", "", "."},
      {"/a.b/c.PNG", "PNG", ".PNG"},
      {"C:\\my.dir\\readme", "", ""},
      {"/home/u/.config/notes", "", ""},
      {"noext", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathExtension(ZcString(c.path), false).Std(), c.extension) << c.path;
    EXPECT_EQ(PathExtension(ZcString(c.path), true).Std(), c.withDot) << c.path;
  }
}

TEST(ZcPaths, ReplaceExtensionStaysInTheFileName) {
  struct Case {
    const char* path;
    const char* extension;
    const char* result;
  };
  // The extension is passed without its dot. An existing last dot is reused, so "picture." does
  // not become "picture..png", and a missing one is added.
  const Case cases[] = {
      {"picture.bmp", "png", "picture.png"},
      {"picture", "png", "picture.png"},
      {"picture.", "png", "picture.png"},
      {"a.tar.gz", "zcx", "a.tar.zcx"},
      {"/my.dir/readme", "png", "/my.dir/readme.png"},  // never a name in another folder
  };
  for (const Case& c : cases) {
    ZcString path(c.path);
    PathReplaceExtension(path, ZcString(c.extension));
    EXPECT_EQ(path.Std(), c.result) << c.path;
  }
}

TEST(ZcPaths, FolderWithAndWithoutSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* withSeparator;
  };
  // The separator kept is the one found in the path, so "a/b\\c" gives "a/b\\". For "/x" both
  // forms are "/", since cutting the root's separator would leave no folder at all.
  const Case cases[] = {
      {"C:\\dir\\sub\\f.txt", "C:\\dir\\sub", "C:\\dir\\sub\\"},
      {"/home/u/f", "/home/u", "/home/u/"},
      {"a/b\\c", "a/b", "a/b\\"},
      {"f.txt", "", ""},
      {"C:f.txt", "", ""},
      {"/x", "/", "/"},  // the root is a folder
      {"", "", ""},
  };
  for (const Case& c : cases) {
    ZcString out("stale");
    PathFolder(out, ZcString(c.path), false);
    EXPECT_EQ(out.Std(), c.folder) << c.path;
    PathFolder(out, ZcString(c.path), true);
    EXPECT_EQ(out.Std(), c.withSeparator) << c.path;
  }
}

TEST(ZcPaths, StripLastFolder) {
  struct Case {
    const char* path;
    const char* result;
    bool nothingRemoved;
  };
  // Separators at the end and repeated ones go together with the folder: "/home/u//" becomes
  // "/home". A separator that is the first character stays, so "/b" becomes "/", while "C:\\b"
  // becomes just "C:".
  const Case cases[] = {
      {"C:\\a\\b\\", "C:\\a", false},
      {"C:\\a\\b", "C:\\a", false},
      {"C:\\b", "C:", false},
      {"/home/u//", "/home", false},
      {"a//b", "a", false},
      {"a/b\\c", "a/b", false},
      {"\\b", "\\", false},
      {"/b", "/", false},
      {"b", "b", true},
      {"/", "/", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    ZcString path(c.path);
    // True means the path was left as it was, so a loop climbing folders can stop on it.
    EXPECT_EQ(PathStripLastFolder(path), c.nothingRemoved) << c.path;
    EXPECT_EQ(path.Std(), c.result) << c.path;
  }
}

TEST(ZcPaths, JoinFolderAndRelativePath) {
  struct Case {
    const char* relative;
    const char* folder;
    const char* result;
  };
  // A leading "./" or "../" is resolved against the folder, and the separator that followed the
  // dots is kept. With no separator on either side '/' is inserted, even after a folder written
  // with backslashes; with one on both sides a single one remains. An empty folder leaves the
  // relative path untouched, dots included.
  const Case cases[] = {
      {".\\UI\\x.zst", "C:\\Prog", "C:\\Prog\\UI\\x.zst"},
      {"x.zst", "C:\\Prog", "C:\\Prog/x.zst"},
      {"..\\x", "C:\\Prog", "C:\\x"},
      {"", "C:\\Prog", "C:\\Prog/"},
      {"\\x", "C:\\Prog\\", "C:\\Prog\\x"},
      {"..\\..\\x", "C:\\a\\b\\c", "C:\\a\\b\\..\\x"},  // one level climbed, the rest as text
      {"./UI/PellorySafe.zst", "/opt/pellory", "/opt/pellory/UI/PellorySafe.zst"},
      {"../x", "/opt/pellory/bin", "/opt/pellory/x"},
      {"../x", "/b", "/x"},
      {"x", "/opt/", "/opt/x"},
      {"/x", "/opt/", "/opt/x"},
      {"/x", "/opt", "/opt/x"},
      {".", "/opt", "/opt"},
      {".hidden", "/opt", "/opt/.hidden"},  // a name beginning with a dot is a name
      {"..x", "/opt", "/opt/..x"},
      {"x", "", "x"},
      {"./x", "", "./x"},
      {"../x", "", "../x"},
  };
  for (const Case& c : cases) {
    // The same string goes in as the relative path and comes out as the joined one.
    ZcString path(c.relative);
    PathJoin(path, ZcString(c.folder));
    EXPECT_EQ(path.Std(), c.result) << c.relative << " in " << c.folder;
  }
}

TEST(ZcPaths, RelativeMeansBeginningWithADot) {
  // Just the first character decides, so ".hidden" counts as relative here although PathJoin
  // treats it as an ordinary name.
  const std::pair<const char*, bool> cases[] = {
      {".\\UI\\x.zst", true}, {"..\\x", true}, {"./x", true}, {".hidden", true},
      {"UI\\x.zst", false},   {"\\x", false},  {"/x", false}, {"", false},
  };
  for (const auto& [path, relative] : cases) EXPECT_EQ(PathIsRelative(ZcString(path)), relative) << path;
}

TEST(ZcPaths, NulBytesAreFound) {
  EXPECT_FALSE(PathHasNulByte(ZcString("/tmp/a.txt")));
  // The length is given because a plain C string would end at the NUL: 10 characters, the NUL and
  // 4 more make 15.
  EXPECT_TRUE(PathHasNulByte(ZcString("/tmp/a.txt\0.zcx", 15)));
}

TEST(ZcPaths, FilterExtensionOfAFilterList) {
  // Descriptions and patterns alternate, each ended by a NUL. The written last NUL and the one the
  // compiler adds form the empty string that ends the list.
  static const char kFilters[] = "Text files\0*.txt\0Images\0*.png\0Photos\0*.jpg;*.jpeg\0";
  struct Case {
    int32_t index;
    const char* appended;
  };
  // Indexes count pairs from 1. Zero, negative numbers and those past the last pair append
  // nothing.
  const Case cases[] = {{1, "txt"}, {2, "png"}, {3, "jpg;*jpeg"}, {0, ""}, {4, ""}, {-1, ""}, {99, ""}};
  for (const Case& c : cases) {
    ZcString out("x");
    FilterExtension(out, kFilters, c.index);
    EXPECT_EQ(out.Std(), std::string("x") + c.appended) << c.index;  // appended, not replaced
  }
  ZcString out;
  FilterExtension(out, nullptr, 1);
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
