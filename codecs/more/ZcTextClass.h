#pragma once
// ZcTextClass: the framework's text document, a reference-counted object
// that is itself the ZcString holding its text (8-bit characters, any byte,
// NUL included). The text codecs write it to files; the class registry
// creates it by name. It has no serial fields: an object stream carries the
// record of a text object but never its text, so one read back is empty.
//
// A text object may hold decrypted text, so its characters are overwritten
// when it is emptied through Clear and when it is destroyed.

#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

// "ZcTextClass": the class the text codecs report and accept. One constant,
// built on first use, for every caller.
const ZcString& TextClassName();

class ZcTextClass : public ZcStreamable, public ZcString {
 public:
  ZcTextClass() = default;
  ~ZcTextClass() override;
  ZcTextClass(const ZcTextClass&) = delete;
  ZcTextClass& operator=(const ZcTextClass&) = delete;

  ZcString GetClassName() const override { return ClassName(); }
  // A new text object (count 1, the caller's) with exactly this one's bytes;
  // its instance name stays empty.
  virtual ZcTextClass* Duplicate() const;
  virtual ZcString ClassName() const { return TextClassName(); }

  // Overwrites the characters (and the spare room of their buffer), then
  // empties the text.
  void Clear();

  static ZcStreamable* Create() { return new ZcTextClass(); }
  static bool RegisterClass(bool starting);
};
