/*
 * Runs a table of dragged URI lists through the probe and compares the returned paths, order
 * included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/gtk/testing/GtkProbe.h"

namespace {

using Paths = std::vector<std::string>;

TEST(GtkDropTest, OnlyLocalFileUrisOfADraggedListBecomePathsInOrder) {
  // The host must be empty or localhost, and escapes become raw bytes: %C3%A9 gives the two UTF-8
  // bytes of é, %20 a space.
  const struct {
    const char* list;
    Paths paths;
  } cases[] = {
      {"file:///home/u/a.zcx\r\n", {"/home/u/a.zcx"}},
      {"file:///home/u/%C3%A9t%C3%A9%20x.png\r\n", {"/home/u/\xC3\xA9t\xC3\xA9 x.png"}},
      {"file://localhost/tmp/b\r\n", {"/tmp/b"}},
      {"https://example.com/a.png\r\n", {}},
      {"smb://server/share/x.zcx\r\n", {}},
      {"trash:///x.zcx\r\n", {}},
      {"file://elsewhere.invalid/tmp/c\r\n", {}},
      {"# copied from a file manager\r\n"
       "file:///z\r\nhttp://a/b\r\nfile:///a\r\nfile:///m%2Fn\r\n",
       {"/z", "/a"}},  // an encoded '/' names no file
      {"", {}},
  };
  // A mismatch prints its list, and the later rows still run.
  for (const auto& c : cases) EXPECT_EQ(ZxProbe::LocalPathsOfUriList(c.list), c.paths) << c.list;
}

}  // namespace
