#pragma once
// ZcSerialStructList<V, E, Traits>: a serial field whose value is a list of
// records held by value (V: a vector of E); the field object is the list
// itself. Traits give each record's class word and write and read its body:
// by default E is a serialisable class, named by its GetClassName and read
// and written through the parser's object bodies; a plain record brings
// traits of its own. Unlike the object lists, elements are never shared and
// never numbered: each element is written in full, and reading builds a
// default E for every record and appends a copy of it.
//
// Text form: the field name on a line, then a braced block with one element
// a line, one level deeper: the element's class name and its body; the
// closing brace on a line of its own, and a line break after it. An empty
// list is written only with always-write set (name and two braces).
//
// Reading empties the list first and gives its block back. Every record starts an element whatever
// its class name says (no class is created by name); a braced block where a
// class name should stand is passed over. A stream that ends inside the
// block ends the read with what was read.

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcStream.h"

// The records of a serialisable class.
template <typename E>
struct ZcStructListTraits {
  static ZcString ClassWord(E& element) { return element.GetClassName(); }
  static void WriteBody(ZcStream& /*stream*/, ZcParser& parser, E& element) { parser.WriteObjectBody(&element); }
  // False when reading cannot go on (the stream failed).
  static bool ReadBody(ZcStream& /*stream*/, ZcParser& parser, E& element) { return parser.ReadObjectBody(&element); }
};

template <typename V, typename E, typename Traits = ZcStructListTraits<E>>
class ZcSerialStructList : public ZcSerialField, public V {
 public:
  explicit ZcSerialStructList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner) {}
  ZcSerialStructList(const ZcSerialStructList&) = delete;
  ZcSerialStructList& operator=(const ZcSerialStructList&) = delete;
  ~ZcSerialStructList() override = default;

  // The name and both flags, then (unless `other` is this field) a copy of
  // every element, made by E's own copy operations.
  ZcSerialStructList& Assign(const ZcSerialStructList& other) {
    ZcSerialField::Assign(other);
    if (&other != this) List() = other.List();
    return *this;
  }

  void Write(ZcStream& stream) override;
  void ReadBlock(ZcStream& stream) override;
  bool IsDefault() const override { return List().empty() && !AlwaysWrite(); }

  // The field type's name; the instances that are stored say which.
  virtual ZcString ClassName() const { return ZcString("ZcSerialStructList"); }
  // Called once at the end of every ReadBlock.
  virtual void EndReadBlock() {}

  V& List() { return *this; }
  const V& List() const { return *this; }
};

template <typename V, typename E, typename Traits>
void ZcSerialStructList<V, E, Traits>::Write(ZcStream& stream) {
  if (IsDefault()) return;
  ZcParser* parser = stream.GetParser();
  if (!parser) return;
  stream.NewLine();
  stream.WriteString(GetName(), nullptr, true);
  stream.NewLine();
  stream.OpenBlock(nullptr, '{');
  stream.Indent(1);
  for (E& element : List()) {
    stream.NewLine();
    stream.WriteString(Traits::ClassWord(element), nullptr, true);
    Traits::WriteBody(stream, *parser, element);
  }
  stream.Indent(-1);
  stream.NewLine();
  stream.CloseBlock('}');
  stream.NewLine();
}

template <typename V, typename E, typename Traits>
void ZcSerialStructList<V, E, Traits>::ReadBlock(ZcStream& stream) {
  stream.ReadOpenBlock(nullptr);
  {
    // The old elements end with their block, which goes back through V's
    // allocator (one that overwrites what it frees keeps no copy of them).
    V emptied;
    emptied.swap(List());
  }
  while (!stream.ReadCloseBlock()) {
    ZcParser* parser = stream.GetParser();
    if (!parser || stream.AtEnd() || stream.HasError()) break;
    ZcString value;
    ZcString name;
    // '{' when a brace ended the token: the body's block has begun already.
    const bool braceTaken = parser->ReadRecordHead(value, name) == '{';
    if (value.IsEmpty() && name.IsEmpty()) {
      if (braceTaken) parser->SkipBlock(true);
      continue;
    }
    if (braceTaken && !parser->UnreadOpenBrace()) {
      parser->SkipBlock(true);
      continue;
    }
    E element;
    if (!Traits::ReadBody(stream, *parser, element)) break;
    List().push_back(element);
  }
  EndReadBlock();
}
