#include "filetools/ZcRtfText.h"

namespace {

// Control words whose group is left out (the parameter is part of the word,
// so "fcharset0" and "fprq2" count only with those digits).
constexpr const char* kSkipWords[] = {"fonttbl", "stylesheet", "info",   "sn",        "sv",    "sp",    "pict",
                                      "jpegblip", "*",         "froman", "fcharset0", "fprq2", "panose"};
constexpr const char* kParagraphWords[] = {"par", "pard", "line"};
constexpr const char* kTabWord = "tab";

template <size_t N>
bool IsOneOf(const ZcString& word, const char* const (&words)[N]) {
  for (const char* candidate : words) {
    if (word.EqualsText(candidate)) return true;
  }
  return false;
}

class RtfTextPass {
 public:
  RtfTextPass(ZcString& target, bool keepLineBreaks) : m_Target(target), m_KeepLineBreaks(keepLineBreaks) {}

  void Take(char c) {
    const bool escaped = m_Previous == '\\';
    m_Previous = c;
    switch (c) {
      case '\\':
        if (escaped) {
          AppendLiteral(c);
          return;
        }
        if (m_InWord) Flush();
        m_InWord = true;
        return;
      case '{':
      case '}':
        if (escaped) {
          AppendLiteral(c);
          return;
        }
        EndWord();
        if (c == '{') {
          ++m_Depth;
        } else if (--m_Depth < m_SkipDepth) {
          m_Skipping = false;
        }
        return;
      case ';':
        if (escaped) {
          AppendLiteral(c);
          return;
        }
        EndWord();
        return;
      case ' ':
      case '?':
      case '\0':
      case '\r':
      case '\n':
        if (m_InWord) {
          EndWord();
          return;
        }
        AppendBlank();
        return;
      default:
        if (m_InWord) {
          m_Word.AppendChar(c);
        } else if (!m_Skipping) {
          m_Target.AppendChar(c);
          m_Last = c;
        }
        return;
    }
  }

 private:
  // An escaped '\', '{', '}' or ';': output, and the control word that the
  // backslash opened stays open.
  void AppendLiteral(char c) {
    if (m_Skipping) return;
    m_Target.AppendChar(c);
    m_Last = c;
  }

  void AppendBlank() {
    if (m_Skipping || m_Last == ' ') return;
    m_Target.AppendChar(' ');
    m_Last = ' ';
  }

  void EndWord() {
    if (!m_InWord) return;
    Flush();
    m_InWord = false;
  }

  void Flush() {
    if (IsOneOf(m_Word, kSkipWords)) {
      // Skipping ends at the '}' that brings the depth below the depth of
      // the group in which the word stands; an inner skip word changes nothing.
      if (!m_Skipping) {
        m_Skipping = true;
        m_SkipDepth = m_Depth;
      }
    } else if (IsOneOf(m_Word, kParagraphWords)) {
      if (!m_KeepLineBreaks) {
        AppendBlank();
      } else if (!m_Skipping) {
        m_Target.AppendText("\r\n");
        m_Last = ' ';  // no blank right after a line break
      }
    } else if (m_Word.EqualsText(kTabWord)) {
      AppendBlank();
    }
    m_Word.Clear();
  }

  ZcString& m_Target;
  const bool m_KeepLineBreaks;
  ZcString m_Word;
  bool m_InWord = false;
  bool m_Skipping = false;
  int64_t m_Depth = 0;
  int64_t m_SkipDepth = 0;
  char m_Previous = '\0';
  char m_Last = '\0';
};

}  // namespace

void ExtractRtfText(ZcString& target, const char* bytes, int64_t length, bool keepLineBreaks) {
  target.Clear();
  RtfTextPass pass(target, keepLineBreaks);
  for (int64_t i = 0; i < length; ++i) pass.Take(bytes[i]);
}
