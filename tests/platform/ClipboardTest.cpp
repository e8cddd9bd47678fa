/*
 * Checks who owns a global memory block as it passes through the clipboard, and how its text is
 * read back. Both tests start from a reset clipboard and place a block between OpenClipboard and
 * CloseClipboard. A successful SetClipboardData hands the block over, after which the test no
 * longer frees it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Clipboard.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"

namespace {

HGLOBAL TextBlock(const char* text) {
  // The extra byte holds the terminating NUL, so "abc" takes 4 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

TEST(KernelClipboard, ChangesOnlyWhileOpen) {
  ZuResetClipboard();
  // Counted before the block exists, so the equal count at the end shows that emptying freed it.
  const size_t live = ZkLiveGlobalBlocks();
  HGLOBAL block = TextBlock("abc");
  EXPECT_EQ(EmptyClipboard(), FALSE);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not open: the caller keeps the block
  EXPECT_EQ(CloseClipboard(), FALSE);

  ASSERT_EQ(OpenClipboard(nullptr), TRUE);
  EXPECT_EQ(OpenClipboard(nullptr), FALSE);  // already open
  EXPECT_EQ(EmptyClipboard(), TRUE);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_EQ(CloseClipboard(), TRUE);
  EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), TRUE);
  EXPECT_EQ(GetClipboardData(CF_TEXT), block);
  std::string text;
  EXPECT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "abc");

  // Emptying frees what the clipboard owned.
  ASSERT_EQ(OpenClipboard(nullptr), TRUE);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), FALSE);
  EXPECT_EQ(ZkLiveGlobalBlocks(), live);
}

TEST(KernelClipboard, TextWithoutNulIsReadWithinItsBlock) {
  ZuResetClipboard();
  // Exactly 3 bytes with no NUL: the reader must stop at the block's size.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "xyz", 3);
  GlobalUnlock(block);
  ASSERT_EQ(OpenClipboard(nullptr), TRUE);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  std::string text;
  EXPECT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "xyz");
  ZuResetClipboard();
}

}  // namespace
