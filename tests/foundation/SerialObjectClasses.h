#pragma once
// Classes registered by the object-field tests, and text-stream helpers.
//  - SerialLeaf ("SerialLeaf"): one integer field "V"; SerialBigLeaf ("SerialBigLeaf")
//    derives from it and adds "W".
//  - SerialNode ("SerialNode"): an integer "N", an object field "Child" and a list
//    of leaves "Leaves", so nodes nest.
//  - SerialPlain ("SerialPlain"): a registered class that is not inline-serialised.

#include <string>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialObjects.h"
#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcStreamable.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

class SerialLeaf : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("SerialLeaf"); }
  void DoPostRead() override { ++postReads; }
  ZcSerialInt32 v{0, "V", this};
  int postReads = 0;
};

class SerialBigLeaf : public SerialLeaf {
 public:
  ZcString ClassName() const override { return ZcString("SerialBigLeaf"); }
  ZcSerialInt32 w{0, "W", this};
};

using SerialLeafList = ZcSerialObjects<std::vector<ZcPtr<SerialLeaf>>, SerialLeaf>;
// A counted list object for the holder form of the object lists.
class SerialLeafVector : public std::vector<ZcPtr<SerialLeaf>>, public ZcReferenceCounted {};

class SerialNode : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("SerialNode"); }
  ZcSerialInt32 n{0, "N", this};
  ZcSerialPtr<ZcInlineSerialization> child{"Child", this};
  SerialLeafList leaves{"Leaves", this};
};

class SerialPlain : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("SerialPlain"); }
};

// Registers the test classes unless they are registered already.
inline void RegisterTestClasses() {
  ZcRegisterTestClass<SerialLeaf>("SerialLeaf");
  ZcRegisterTestClass<SerialBigLeaf>("SerialBigLeaf");
  ZcRegisterTestClass<SerialNode>("SerialNode");
  ZcRegisterTestClass<SerialPlain>("SerialPlain");
}

// The text `object` writes in its body.
inline std::string BodyText(ZcInlineSerialization& object, bool objectIndexMode = true) {
  TestTextStream stream;
  stream.GetParser()->SetObjectIndexMode(objectIndexMode);
  object.Write(stream);
  return stream.Written();
}

// Reads one body of `object` from `text`; returns what is left unread.
inline std::string ReadBody(ZcInlineSerialization& object, const std::string& text) {
  TestTextStream stream(text);
  object.Read(stream);
  return stream.Rest();
}

// The text with every run of blanks and line ends made one blank, and none
// at the ends: a written body compared on one line.
inline std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The keywords of the object's fields in list order.
inline std::vector<std::string> FieldNames(const ZcInlineSerialization& object) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < object.FieldCount(); ++i) names.push_back(object.FieldAt(i)->GetName().StdCopy());
  return names;
}
