// Standard error's escaping of names from outside, held against GLib's own
// Unicode tables, and the lines the program writes there.

#include "platform/kernel/StandardError.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Utf8Of(gunichar character) {
  char bytes[8] = {};
  return std::string(bytes, static_cast<size_t>(g_unichar_to_utf8(character, bytes)));
}

// Every character, by its class in GLib's tables: a control character (Cc),
// a format character (Cf), a line or paragraph separator and '\' are shown
// escaped in printable ASCII that starts with '\'; every other character
// stands as it is.
TEST(KernelStandardError, ControlAndFormatCharactersAreEscapedAndNothingElse) {
  for (gunichar character = 0; character < 0x110000; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) continue;  // no character of its own
    const std::string text = Utf8Of(character);
    const GUnicodeType type = g_unichar_type(character);
    const bool escaped = type == G_UNICODE_CONTROL || type == G_UNICODE_FORMAT ||
                         type == G_UNICODE_LINE_SEPARATOR || type == G_UNICODE_PARAGRAPH_SEPARATOR ||
                         character == '\\';
    const std::string shown = ZkShownText(text);
    if (!escaped) {
      if (shown != text) ADD_FAILURE() << "U+" << std::hex << character << " escaped as " << shown;
      continue;
    }
    bool printable = !shown.empty() && shown[0] == '\\';
    for (const char byte : shown) printable = printable && byte >= 0x20 && byte < 0x7F;
    if (!printable) ADD_FAILURE() << "U+" << std::hex << character << " shown as " << shown;
  }
}

// What a name becomes between other characters: the short escapes, each
// byte of an escaped character, and bytes that are no UTF-8 (a stray byte,
// a cut sequence, an overlong form, a surrogate) one by one.
TEST(KernelStandardError, EachByteOfAnEscapedCharacterIsShown) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb\tc\rd\\e", "a\\nb\\tc\\rd\\\\e"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"a\xc2\x9b" "b", "a\\xc2\\x9bb"},
      {"invoice\xe2\x80\xaetxt.exe", "invoice\\xe2\\x80\\xaetxt.exe"},
      {"zero\xe2\x80\x8bwidth\xef\xbb\xbf" "bom\xe2\x81\xa0" "join\xc2\xad" "soft\xe1\xa0\x8e" "mongolian\xe2\x81\xa1" "f",
       "zero\\xe2\\x80\\x8bwidth\\xef\\xbb\\xbf" "bom\\xe2\\x81\\xa0" "join\\xc2\\xad" "soft\\xe1\\xa0\\x8e"
       "mongolian\\xe2\\x81\\xa1" "f"},
      {"\xff" "a\xc0\x80" "b\xe2\x80", "\\xff" "a\\xc0\\x80" "b\\xe2\\x80"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac "
                                                                          "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ZkShownText(text), shown);
}

// A box nobody sees says its caption once on standard error, whatever the
// caption ends in, with no stray ": " and no empty line where the caption or
// the first line is empty.
TEST(KernelStandardError, ABoxSaysItsCaptionOnce) {
  struct Case {
    const char* caption;
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"Alert: ", "Could not create file. The disk is full.\nNo space left on device: /a",
       "Alert: Could not create file. The disk is full.\nNo space left on device: /a\n"},
      {"Note!", "Keep the changes?", "Note!: Keep the changes?\n"},
      {"Alert: ", "\nNo space left on device: /a", "Alert: No space left on device: /a\n"},
      {"", "Text", "Text\n"},
      {"Alert: ", "", "Alert\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    testing::internal::CaptureStderr();
    ZkPrintBoxOnStandardError(c.caption, c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
  }
  testing::internal::CaptureStderr();
  ZkTellStandardError("cannot open display " + ZkShownText(":9\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pellorysafe: cannot open display :9\\n\n");
}

}  // namespace
