#include "platform/kernel/StandardError.h"

#include <cstdint>
#include <cstdio>

#include "platform/kernel/Utf8.h"

const char kZkProgramName[] = "pellorysafe";

namespace {

// Unicode's format characters (general category Cf, as of Unicode 15), first
// and last of each run.
struct CharacterRun {
  uint32_t first;
  uint32_t last;
};
constexpr CharacterRun kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool IsFormatCharacter(uint32_t character) {
  for (const CharacterRun& run : kFormatCharacters) {
    if (character >= run.first && character <= run.last) return true;
  }
  return false;
}

bool Escaped(uint32_t character) {
  const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
  const bool separator = character == 0x2028 || character == 0x2029;
  return control || separator || character == '\\' || IsFormatCharacter(character);
}

}  // namespace

std::string ZkShownText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string shown;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    const char* start = p;
    const uint32_t character = ZkNextCodepoint(p, end);
    const bool stray = p - start == 1 && static_cast<uint8_t>(*start) >= 0x80;
    if (!stray && !Escaped(character)) {
      shown.append(start, p);
      continue;
    }
    for (const char* byte = start; byte < p; ++byte) {
      const auto value = static_cast<uint8_t>(*byte);
      switch (value) {
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '\r': shown += "\\r"; break;
        case '\\': shown += "\\\\"; break;
        default: shown += std::string("\\x") + kDigits[value >> 4] + kDigits[value & 15];
      }
    }
  }
  return shown;
}

void ZkTellStandardError(const std::string& line) {
  const std::string whole = std::string(kZkProgramName) + ": " + line + "\n";
  std::fputs(whole.c_str(), stderr);
}

void ZkPrintBoxOnStandardError(const std::string& caption, const std::string& text) {
  std::string label = caption;
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
  std::string body = text;
  while (!body.empty() && body.front() == '\n') body.erase(0, 1);
  const std::string between = label.empty() || body.empty() ? std::string() : ": ";
  const std::string whole = label + between + body + "\n";
  if (whole.size() > 1) std::fputs(whole.c_str(), stderr);
}
