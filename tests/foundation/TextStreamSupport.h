/*
 * Gives tests a byte stream that has the text parser from construction on, and packs one tokenizer
 * call into a value that compares and prints whole, so one expectation can cover name, value and
 * result together.
 */
#pragma once
// A byte stream with the text parser attached, for the text-form tests.

#include <string>

#include "foundation/ZcParserText.h"
#include "tests/foundation/TestByteStream.h"

class TestTextStream : public TestByteStream {
 public:
  TestTextStream() { ZcStream::UseTextParser(this); }
  explicit TestTextStream(const std::string& bytes) : TestByteStream(bytes) { ZcStream::UseTextParser(this); }
  // The cast is unchecked and relies on the parser installed by the constructors still being in
  // place.
  ZcParserText& Text() const { return *static_cast<ZcParserText*>(GetParser()); }
  // Needed because Text() above hides the base function of that name, which returns the bytes.
  std::string Written() const { return TestByteStream::Text(); }
};

// One token as the tokenizer returns it.
struct Token {
  std::string name;
  std::string value;
  char result;
  bool operator==(const Token& other) const {
    return name == other.name && value == other.value && result == other.result;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << "{" << token.name << "|" << token.value << "|" << static_cast<int>(token.result) << "}";
}

inline Token NextToken(TestTextStream& stream, bool literalQuotes = false) {
  ZcString value;
  ZcString name;
  const char result = stream.Text().ReadToken(value, name, literalQuotes);
  return Token{name.StdCopy(), value.StdCopy(), result};
}
