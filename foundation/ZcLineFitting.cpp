#include "foundation/ZcLineFitting.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"
constexpr char kLineEnd[] = "\r\n";

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte where each character of `text` starts, and the text's size last.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || StartsCharacter(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// `piece` with all but `kept` of its characters taken out of its middle and
// "…" in their place; the start keeps the odd one.
std::string KeepEnds(const std::string& piece, const std::vector<size_t>& starts, size_t kept) {
  const size_t count = starts.size() - 1;
  const size_t head = (kept + 1) / 2;
  const size_t tail = kept - head;
  return piece.substr(0, starts[head]) + kEllipsis + piece.substr(starts[count - tail]);
}

// `before`, `piece` shortened in its middle and `after`, keeping as much of
// `piece` as fits in `width` (the whole piece is known not to fit); nothing
// when even "…" in its place is too wide.
std::optional<std::string> ShortenToFit(const std::string& before, const std::string& piece,
                                        const std::string& after, int32_t width, const ZcTextWidth& measure) {
  if (piece.empty()) return std::nullopt;
  const std::vector<size_t> starts = CharacterStarts(piece);
  const auto fits = [&](size_t kept) {
    return measure(ZcString(before + KeepEnds(piece, starts, kept) + after)) <= width;
  };
  if (!fits(0)) return std::nullopt;
  // The most characters that fit: a text grows no narrower as it gains one.
  size_t low = 0;
  size_t high = starts.size() - 2;  // one fewer than the piece has
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return before + KeepEnds(piece, starts, low) + after;
}

// Where the line's path starts: its first '/' at the line's start or after
// a blank; npos when it has none.
size_t PathStart(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '/' && (i == 0 || line[i - 1] == ' ')) return i;
  }
  return std::string::npos;
}

std::string FitLine(const std::string& line, int32_t width, const ZcTextWidth& measure) {
  if (line.empty() || measure(ZcString(line)) <= width) return line;
  const size_t path = PathStart(line);
  if (path != std::string::npos) {
    const size_t nameStart = line.rfind('/');  // the name keeps the '/' before it
    const std::string head = line.substr(0, path);
    const std::string folder = line.substr(path, nameStart - path);
    const std::string name = line.substr(nameStart);
    if (!folder.empty()) {
      if (auto fitted = ShortenToFit(head, folder, name, width, measure)) return *fitted;
    }
    const std::string gone = folder.empty() ? std::string() : std::string(kEllipsis);
    if (auto fitted = ShortenToFit(head + gone, name, std::string(), width, measure)) return *fitted;
  }
  if (auto fitted = ShortenToFit(std::string(), line, std::string(), width, measure)) return *fitted;
  return kEllipsis;
}

}  // namespace

ZcString FitLineToWidth(const ZcString& line, int32_t width, const ZcTextWidth& measure) {
  return ZcString(FitLine(line.Std(), width, measure));
}

ZcString FitLinesToWidth(const ZcString& text, int32_t width, const ZcTextWidth& measure) {
  const std::string& whole = text.Std();
  std::string fitted;
  size_t start = 0;
  for (;;) {
    const size_t end = whole.find(kLineEnd, start);
    fitted += FitLine(whole.substr(start, end == std::string::npos ? std::string::npos : end - start), width, measure);
    if (end == std::string::npos) break;
    fitted += kLineEnd;
    start = end + 2;
  }
  return ZcString(fitted);
}
