#pragma once
// Payloads of texts: a text, a list of texts (each optionally with a point)
// and a key press. Each constructor takes the field values (defaults: empty)
// and the final flag (default true); every class answers its own class name.

#include <cstdint>

#include "foundation/ZcEventData.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcString.h"

// Titles, status and message texts, text boxes, file and folder names,
// string settings; text query answers.
class ZcStringEventData : public ZcEventData {
 public:
  explicit ZcStringEventData(const ZcString& t = ZcString(), bool finalValue = true)
      : ZcEventData(finalValue), text(t) {}
  ZcString GetClassName() const override;

  ZcString text;
};

// A text that may be a secret (a password, a decrypted note in a text box):
// its copy, with its buffer's spare room, is overwritten when the payload
// ends. Reads as a ZcStringEventData.
class ZcSecretStringEventData : public ZcStringEventData {
 public:
  explicit ZcSecretStringEventData(const ZcString& t = ZcString(), bool finalValue = true)
      : ZcStringEventData(t, finalValue) {}
  ~ZcSecretStringEventData() override;
};

// A text that the window showing it fits to its own width, each line by
// itself and anew when the width changes (FitLinesToWidth): the message
// lines, where a failure's reason and the file it names must both show.
// Reads as a ZcStringEventData holding the whole text.
class ZcFittedStringEventData : public ZcStringEventData {
 public:
  explicit ZcFittedStringEventData(const ZcString& t = ZcString(), bool finalValue = true)
      : ZcStringEventData(t, finalValue) {}
  ZcString GetClassName() const override;
};

// A text with a position (text boxes); reads as a ZcStringEventData.
class ZcStringPointEventData : public ZcStringEventData {
 public:
  explicit ZcStringPointEventData(const ZcString& t = ZcString(), const ZcPoint& p = {}, bool finalValue = true)
      : ZcStringEventData(t, finalValue), point(p) {}
  ZcString GetClassName() const override;

  ZcPoint point;
};

// Item lists of combo and list boxes, string-list settings, lists of names.
// The list is copied string by string (with whatever else the list carries).
class ZcStringListEventData : public ZcEventData {
 public:
  explicit ZcStringListEventData(const ZcStringList& l = ZcStringList(), bool finalValue = true)
      : ZcEventData(finalValue), list(l) {}
  ZcString GetClassName() const override;

  ZcStringList list;
};

// Names with a position: the command-line names (at 0, 0) and files dropped
// on a window (at the drop point); reads as a ZcStringListEventData.
class ZcStringListPointEventData : public ZcStringListEventData {
 public:
  explicit ZcStringListPointEventData(const ZcStringList& l = ZcStringList(), const ZcPoint& p = {},
                                      bool finalValue = true)
      : ZcStringListEventData(l, finalValue), point(p) {}
  ZcString GetClassName() const override;

  ZcPoint point;
};

// A key press offered to the subscribers of the key event before the key
// bindings see it. A subscriber sets `handled` to claim the key.
class ZcKeyEventData : public ZcEventData {
 public:
  explicit ZcKeyEventData(uint16_t keyCode = 0, const ZcString& keyText = ZcString(), bool ctrlDown = false,
                          bool altDown = false, bool shiftDown = false)
      : key(keyCode), text(keyText), ctrl(ctrlDown), alt(altDown), shift(shiftDown) {}
  ZcString GetClassName() const override;

  uint16_t key;    // the character the key types, else its virtual-key code
  ZcString text;   // the key's name
  bool handled = false;
  bool ctrl;       // modifier states at the time of sending
  bool alt;
  bool shift;
};
