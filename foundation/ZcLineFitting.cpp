#include "foundation/ZcLineFitting.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"
constexpr char kLineEnd[] = "\r\n";

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }
bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The byte where each character of `text` starts, and the text's size last.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || StartsCharacter(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// Whether a cut before byte `i` of `text` would fall inside a number: between
// two digits, or beside a ',' or '.' that groups digits ("29,069,816", "1.5").
bool InsideNumber(const std::string& text, size_t i) {
  const auto digitAt = [&text](size_t at) { return at < text.size() && IsDigit(text[at]); };
  if (i == 0 || i >= text.size()) return false;
  const char before = text[i - 1];
  const char at = text[i];
  if (IsDigit(before) && IsDigit(at)) return true;
  if (IsDigit(before) && (at == ',' || at == '.')) return digitAt(i + 1);
  if ((before == ',' || before == '.') && IsDigit(at)) return i >= 2 && IsDigit(text[i - 2]);
  return false;
}

// CharacterStarts without the cuts inside a number: a number is kept whole
// or given up whole.
std::vector<size_t> NumberSafeStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t start : CharacterStarts(text)) {
    if (!InsideNumber(text, start)) starts.push_back(start);
  }
  return starts;
}

// The words of `text` (runs between blanks), as [start, end) byte ranges.
std::vector<std::pair<size_t, size_t>> Words(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = text.find(' ', i);
    words.emplace_back(i, end == std::string::npos ? text.size() : end);
    i = words.back().second;
  }
  return words;
}

// `piece` with all but `kept` of its units taken out of its middle and "…"
// in their place; `starts` gives where each unit starts, the piece's size
// last. The start keeps the odd one.
std::string KeepEnds(const std::string& piece, const std::vector<size_t>& starts, size_t kept) {
  const size_t count = starts.size() - 1;
  const size_t head = (kept + 1) / 2;
  const size_t tail = kept - head;
  return piece.substr(0, starts[head]) + kEllipsis + piece.substr(starts[count - tail]);
}

// `piece` with `kept` of its words, the start keeping the odd one, and
// " … " for the words taken out of its middle.
std::string KeepWords(const std::string& piece, const std::vector<std::pair<size_t, size_t>>& words, size_t kept) {
  const size_t head = (kept + 1) / 2;
  const size_t tail = kept - head;
  std::string shown = head > 0 ? piece.substr(0, words[head - 1].second) + " " : std::string();
  shown += kEllipsis;
  if (tail > 0) shown += " " + piece.substr(words[words.size() - tail].first);
  return shown;
}

// `shown(kept)` for the largest `kept` from `least` to `most` that `measure`
// finds within `width`; nothing when not even `least` fits. A text grows no
// narrower as it keeps more.
std::optional<std::string> MostThatFits(size_t least, size_t most, const std::function<std::string(size_t)>& shown,
                                        int32_t width, const ZcTextWidth& measure) {
  const auto fits = [&](size_t kept) { return measure(ZcString(shown(kept))) <= width; };
  if (least > most || !fits(least)) return std::nullopt;
  size_t low = least;
  size_t high = most;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return shown(low);
}

// `before`, `piece` shortened in its middle at `starts` and `after`, keeping
// as much of `piece` as fits (the whole piece is known not to fit); nothing
// when even "…" in its place is too wide.
std::optional<std::string> ShortenToFit(const std::string& before, const std::string& piece,
                                        const std::vector<size_t>& starts, const std::string& after, int32_t width,
                                        const ZcTextWidth& measure) {
  if (piece.empty()) return std::nullopt;
  return MostThatFits(
      0, starts.size() - 2, [&](size_t kept) { return before + KeepEnds(piece, starts, kept) + after; }, width,
      measure);
}

// `before`, `piece` shortened between words in its middle, then `after`,
// keeping at least one word; nothing when not even that fits.
std::optional<std::string> ShortenWordsToFit(const std::string& before, const std::string& piece,
                                             const std::string& after, int32_t width, const ZcTextWidth& measure) {
  const std::vector<std::pair<size_t, size_t>> words = Words(piece);
  if (words.size() < 2) return std::nullopt;
  return MostThatFits(
      1, words.size() - 1, [&](size_t kept) { return before + KeepWords(piece, words, kept) + after; }, width,
      measure);
}

// Whether `mark` ends a path where a blank or the line's end follows it:
// a path is followed by the sentence it is part of ("/home/u/.config/app:
// other users may write in it. Nothing is kept there."), whose marks a
// name keeps only where letters follow them ("Dr.Who", "a,b").
bool EndsPath(char mark) { return mark == ':' || mark == ';' || mark == ',' || mark == '.'; }

// The line's path, [start, end): from its first '/' at the line's start or
// after a blank to the first mark that ends it (EndsPath), or to the line's
// end; blanks inside it are its own. `start` is npos when it has none.
struct PathSpan {
  size_t start = std::string::npos;
  size_t end = std::string::npos;
};

PathSpan FindPath(const std::string& line) {
  PathSpan span;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '/' && (i == 0 || line[i - 1] == ' ')) {
      span.start = i;
      break;
    }
  }
  if (span.start == std::string::npos) return span;
  span.end = line.size();
  for (size_t i = span.start + 1; i < line.size(); ++i) {
    if (EndsPath(line[i]) && (i + 1 == line.size() || line[i + 1] == ' ')) {
      span.end = i;
      break;
    }
  }
  return span;
}

// A line with a path at `span`, too wide as it stands (see the header). What
// follows the path is its sentence: its first mark stays beside the path,
// and its words are given up from its middle, whole, once the folder and
// what comes before the path have gone.
std::optional<std::string> FitPathLine(const std::string& line, PathSpan span, int32_t width,
                                       const ZcTextWidth& measure) {
  const size_t nameStart = line.rfind('/', span.end - 1);  // the name keeps the '/' before it
  const std::string head = line.substr(0, span.start);
  const std::string folder = line.substr(span.start, nameStart - span.start);
  const std::string name = line.substr(nameStart, span.end - nameStart);
  const std::string mark = line.substr(span.end, span.end < line.size() ? 1 : 0);
  const std::string sentence = line.substr(span.end + mark.size());
  const std::string tail = mark + sentence;
  if (auto fitted = ShortenToFit(head, folder, CharacterStarts(folder), name + tail, width, measure)) return fitted;
  const std::string shownPath = (folder.empty() ? std::string() : std::string(kEllipsis)) + name;
  if (measure(ZcString(shownPath + tail)) <= width) {
    // The name whole: what comes before it gives up words in its middle,
    // and goes when not even one of them fits beside the name.
    std::string reason = head;
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    if (auto fitted = ShortenWordsToFit(std::string(), reason, " " + shownPath + tail, width, measure))
      return fitted;
    return shownPath + tail;
  }
  // The sentence after the path gives up words in its middle, whole, and
  // what comes before the path goes.
  if (auto fitted = ShortenWordsToFit(shownPath + mark, sentence, std::string(), width, measure)) return fitted;
  const std::string allGone = shownPath + mark + std::string(" ") + kEllipsis;
  if (!sentence.empty() && measure(ZcString(allGone)) <= width) return allGone;
  if (!mark.empty() && measure(ZcString(shownPath + mark)) <= width) return shownPath + mark;
  // A name wider than the line on its own keeps what it can of its start
  // and end, alone.
  const std::string gone = shownPath.substr(0, shownPath.size() - name.size());
  return ShortenToFit(gone, name, CharacterStarts(name), std::string(), width, measure);
}

std::string FitLine(const std::string& line, int32_t width, const ZcTextWidth& measure) {
  if (line.empty() || measure(ZcString(line)) <= width) return line;
  const PathSpan path = FindPath(line);
  if (path.start != std::string::npos) {
    if (auto fitted = FitPathLine(line, path, width, measure)) return *fitted;
  } else if (auto fitted = ShortenWordsToFit(std::string(), line, std::string(), width, measure)) {
    return *fitted;
  }
  if (auto fitted = ShortenToFit(std::string(), line, NumberSafeStarts(line), std::string(), width, measure))
    return *fitted;
  return kEllipsis;
}

}  // namespace

ZcString FitLineToWidth(const ZcString& line, int32_t width, const ZcTextWidth& measure) {
  return ZcString(FitLine(line.StdCopy(), width, measure));
}

namespace {

// `text`'s lines (they end in CR LF), each made into lines by `make`.
std::string EachLine(const std::string& whole, const std::function<std::string(const std::string&)>& make) {
  std::string made;
  size_t start = 0;
  for (;;) {
    const size_t end = whole.find(kLineEnd, start);
    made += make(whole.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    made += kLineEnd;
    start = end + 2;
  }
  return made;
}

// One line broken at its blanks into lines no wider than `width`; its path
// (FindPath) is one piece, blanks and all, with the mark that ends it. A
// piece too wide on its own stands alone, fitted.
std::string WrapLine(const std::string& line, int32_t width, const ZcTextWidth& measure) {
  const PathSpan path = FindPath(line);
  std::vector<std::string> pieces;
  const auto addWords = [&pieces](const std::string& text) {
    for (const auto& [start, end] : Words(text)) pieces.push_back(text.substr(start, end - start));
  };
  if (path.start == std::string::npos) {
    addWords(line);
  } else {
    const size_t pathEnd = path.end < line.size() ? path.end + 1 : path.end;
    addWords(line.substr(0, path.start));
    pieces.push_back(line.substr(path.start, pathEnd - path.start));
    addWords(line.substr(pathEnd));
  }
  std::string wrapped;
  std::string current;
  const auto close = [&] {
    if (current.empty()) return;
    if (!wrapped.empty()) wrapped += kLineEnd;
    wrapped += FitLine(current, width, measure);
    current.clear();
  };
  for (const std::string& piece : pieces) {
    const std::string longer = current.empty() ? piece : current + " " + piece;
    if (!current.empty() && measure(ZcString(longer)) > width) {
      close();
      current = piece;
    } else {
      current = longer;
    }
  }
  close();
  return wrapped;
}

}  // namespace

ZcString FitLinesToWidth(const ZcString& text, int32_t width, const ZcTextWidth& measure) {
  return ZcString(
      EachLine(text.StdCopy(), [&](const std::string& line) { return FitLine(line, width, measure); }));
}

ZcString WrapLinesToWidth(const ZcString& text, int32_t width, const ZcTextWidth& measure) {
  return ZcString(
      EachLine(text.StdCopy(), [&](const std::string& line) { return WrapLine(line, width, measure); }));
}

namespace {

// A text's lines as one, each line end a blank, as wrapping breaks them.
std::string OnOneLine(const std::string& text) {
  std::string line;
  size_t start = 0;
  for (size_t end; (end = text.find(kLineEnd, start)) != std::string::npos; start = end + 2)
    line += text.substr(start, end - start) + " ";
  return line + text.substr(start);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool KeepsEveryWord(const ZcString& shown, const ZcString& whole) {
  const std::string seen = OnOneLine(shown.StdCopy()), said = OnOneLine(whole.StdCopy());
  if (seen == said) return true;
  // Only the path's folder may have given up its middle.
  const PathSpan path = FindPath(said);
  if (path.start == std::string::npos) return false;
  const size_t nameStart = said.rfind('/', path.end - 1);
  const std::string head = said.substr(0, path.start), nameAndTail = said.substr(nameStart);
  if (seen.size() < head.size() + nameAndTail.size() || seen.compare(0, head.size(), head) != 0 ||
      !EndsWith(seen, nameAndTail))
    return false;
  const std::string folder = seen.substr(head.size(), seen.size() - head.size() - nameAndTail.size());
  return folder.find(kEllipsis) != std::string::npos;
}
