#pragma once
// ZcInlineSerialization: the base of every serialisable object whose state is
// a list of named fields (windows, preferences, skin elements, dates, ...).
//
// A derived class declares one ZcSerialField member per persistent value and
// registers each in member order (the field kinds do it themselves when built
// with the object as owner). From that list this base
//  - writes the object's body as a braced block of Name(value) entries,
//    leaving out fields at their default: on one line ("{ A(1) B(2) }") while
//    at most four fields are off their default and all of them are inline,
//    otherwise on lines of their own, with at most six entries on the first
//    line and seven on each further one, and a line of its own for every
//    entry that is not inline;
//  - reads such a body back, handing each entry's value to the first field of
//    the same name (exact, case-sensitive); unknown names are ignored, a
//    braced block that no field reads is skipped whole, and stray separators
//    are passed over; a body of the binary form, which names its entries by
//    tags or not at all, is read by ZcBinaryBody.h;
//  - connects the event fields among its fields to the event table, resets
//    them and sends their values.
//
// The field list holds plain pointers to member objects: copying an object
// never copies its list. A derived class's copy constructor builds and
// registers its own fields and copies their values (the base's copy starts
// with an empty list, and its assignment keeps the destination's).

#include <cstdint>

#include "foundation/ZcGrowArray.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

class ZcEventField;

class ZcInlineSerialization : public ZcStreamable {
 public:
  // Entries read from one body at most; the rest stays unread.
  static constexpr int32_t kMaxEntries = 99999;
  // More fields off their default than this make the body multi-line.
  static constexpr int32_t kMaxCompactFields = 4;
  // Entries on the first line of a multi-line body (one more on later lines).
  static constexpr int32_t kEntriesPerLine = 6;

  ZcInlineSerialization() = default;
  ZcInlineSerialization(const ZcInlineSerialization& other) : ZcStreamable(other) {}
  ZcInlineSerialization& operator=(const ZcInlineSerialization& other) { return Assign(other); }
  ~ZcInlineSerialization() override = default;

  ZcString GetClassName() const override { return ClassName(); }
  // "ZcInlineSerialization"; every class stored and created by name answers
  // its own.
  virtual ZcString ClassName() const;

  void Write(ZcStream& stream) override;
  // Reads nothing from a stream whose version is below 1.0 (DoPostRead is
  // not called then). Overrides call this one.
  void Read(ZcStream& stream) override;

  virtual bool IsCompact() const;
  // Called at the end of Read.
  virtual void DoPostRead() {}
  // Every field at its default (true for no fields).
  virtual bool IsAllDefault() const;
  virtual void ConnectEvents();
  void EnableEvents();
  void DisableEvents();
  virtual void DisconnectEvents();
  // Every event field back to its default, silently; then SendAll.
  void ResetAll();
  // Every event field sends its value, in field order. A handler that
  // releases the last other reference to this object ends the walk.
  virtual void SendAll();

  // Appends a field to the list (not null; its name must hold no blank);
  // returns it.
  ZcSerialField* AddField(ZcSerialField* field);
  // The copy operation of the base part: nothing is copied; the destination
  // keeps its own fields and list.
  ZcInlineSerialization& Assign(const ZcInlineSerialization& /*other*/) { return *this; }

  uint32_t FieldCount() const { return m_Fields.Count(); }
  ZcSerialField* FieldAt(uint32_t index) const { return m_Fields[index]; }
  // The first field with exactly this name, or null.
  ZcSerialField* FindField(const ZcString& name) const;
  bool EventsConnected() const { return m_EventsConnected; }

 private:
  // The field's event side, or null for a plain field.
  static ZcEventField* AsEventField(ZcSerialField* field);
  // Reads one entry of a body; false when the stream can deliver no more.
  bool ReadEntry(ZcStream& stream);

  ZcGrowArray<ZcSerialField*> m_Fields;
  bool m_EventsConnected = false;
};
