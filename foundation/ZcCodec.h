#pragma once
// ZcCodec: the base of every file-format codec (the object-file codec, the
// image, movie, sound, text and table codecs).
//
// A codec describes the file types it handles as rows of CodecFileType,
// answers whether an extension or a file code is one of its own, recognises
// its format from a stream's first bytes (Identify), names the class it
// produces (AcceptsClass), reads one object (Read) and writes one (Write).
// One prototype of each concrete codec sits in the codec list
// (ZcCodecList.h), where the codec choice finds it.
//
// Writing a codec: implement CreateInstance, GetType, GetFileTypes,
// Identify, AcceptsClass, TypeDescription, Read and Write, and ClassName.
//  - Identify looks only through ZcStream::Peek (at least 40 bytes) and
//    leaves the read position alone, so several codecs can be asked in turn
//    and Read still starts at the beginning. When it recognises the format it
//    stores the class Read produces ("ZcImage" for images, "ZcStreamable" for
//    object files) and the file code of the recognised type.
//  - AcceptsClass compares the class name exactly with the class it produces
//    and, whatever the answer, stores its two capabilities (reads files,
//    writes files) into the flags that are not null.
//  - Read stores the object in `result`, may fill result fields of the info
//    and reports progress when `progress` is not null; it answers whether it
//    succeeded. A stored object counts as a result even when it answers false.
//  - Write answers whether it succeeded; `info` may hold null.
//  - A codec that keeps state during a read answers NeedsFreshInstance true;
//    the choice then reads through a new object and leaves the prototype alone.
//    Two codecs keep false on purpose: the WAVE codec's prototype keeps the
//    sound of the last read, which its writer writes back, and the FLIC
//    codec's keeps the main header of the last file read or written, which
//    CreateInstance copies.
// Only a movie codec overrides the sequence group; the base describes one
// still object (one frame at 30 frames per second, no sequence).

#include <cstdint>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcString.h"

// Defined by the image model and the application shell above. A codec interface
// passes them through as opaque pointers: the foundation never looks inside
// them, and casts to an image go through ZcImageServices.
class ZcImage;
class ZcProgressMgr;
class ZcStream;

// One file type of a codec. Rows are kept in the codec's own order; the first
// is its main type.
struct CodecFileType {
  ZcString displayName;  // shown in file-type filters ("JPEG")
  ZcString extension;    // without the dot, lower case ("jpg")
  uint32_t typeCode;     // the codec's GetType, the same in every row
  uint32_t fileCode;     // this file type's own code
};

using CodecFileTypes = std::vector<CodecFileType>;

class ZcCodec : public ZcStreamable {
 public:
  ZcCodec() = default;
  ~ZcCodec() override = default;

  ZcString GetClassName() const override { return ClassName(); }
  // The object's own fields (none): a codec is not written or read as one.
  using ZcStreamable::Read;
  using ZcStreamable::Write;

  virtual ZcString ClassName() const;
  // A new object of the codec's own class (count 1); nothing is copied.
  virtual ZcCodec* CreateInstance() const = 0;
  virtual uint32_t GetType() const = 0;
  // All rows in the codec's order, or only the first with mainOnly.
  virtual CodecFileTypes GetFileTypes(bool mainOnly) const = 0;
  // True when a row's extension matches on its first three characters,
  // ignoring ASCII case (shorter texts must match whole), or when a row's
  // display name equals the text ignoring ASCII case.
  virtual bool MatchesExtension(const ZcString& extension, bool mainOnly) const;
  virtual bool MatchesCode(uint32_t code, bool mainOnly) const;
  // The message text under GetType, or else the code's characters without
  // its zero bytes.
  virtual ZcString TypeName() const;
  // The first row's extension; empty without rows.
  virtual ZcString DefaultExtension(bool mainOnly) const;
  // The first row's file code; GetType without rows.
  virtual uint32_t DefaultCode(bool mainOnly) const;
  virtual bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) = 0;
  virtual bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const = 0;
  // The message text under the codec's own id; empty when the table lacks it.
  virtual ZcString TypeDescription() const = 0;
  virtual bool NeedsFreshInstance() const { return false; }
  virtual bool SpareQuery() const { return false; }
  virtual void SpareCall(int32_t /*a*/, int32_t /*b*/) {}

  // --- Sequence group (movies) -------------------------------------------
  virtual bool OpenSequence(const ZcString& /*path*/) { return false; }
  virtual int32_t FrameCount() { return 1; }
  virtual bool IsSequence() { return false; }
  // Leaves `frame` unchanged in the base.
  virtual int32_t ReadFrame(int32_t /*frameNumber*/, ZcPtr<ZcImage>& /*frame*/) { return 0; }
  virtual int32_t CloseSequence() { return 0; }
  virtual double FrameRate() { return 30.0; }
  virtual bool BeginSequenceWrite(const ZcString& /*path*/, ZcStreamingInfo* /*settings*/) { return false; }
  virtual bool WriteFrame(ZcImage* /*frame*/, int32_t /*frameNumber*/, int32_t /*frameCount*/,
                          ZcStreamingInfo* /*settings*/) {
    return false;
  }

  // --- Reading and writing -------------------------------------------------
  virtual bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                    ZcProgressMgr* progress) = 0;
  virtual bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
                     ZcProgressMgr* progress) = 0;

  // --- The codec choice (ZcCodecList.cpp) ------------------------------------
  // The codec whose Identify recognises the stream and reports `className`
  // (or any class for "ZcAnyClass"): codecs holding the stream's extension
  // first, then all codecs, each pass in list order. Null when none fits.
  static ZcPtr<ZcCodec> FindCodec(ZcStream& stream, const ZcString& className);
  // Chooses as FindCodec does and reads, going on to the next candidate when
  // a codec reads nothing; each candidate reads from where the choice began.
  // The caller passes a null `result`. A null `info` is replaced by a default
  // one that the caller then holds (NoStreamingInfo itself stays null).
  // Answers the Read answer of the codec that produced an object; false when
  // no codec read anything (result unchanged).
  static bool ReadAny(ZcStream& stream, ZcPtr<ZcStreamable>& result, const ZcString& className,
                      ZcPtr<ZcStreamingInfo>& info);

 protected:
  // TypeDescription of a codec whose text is listed under `id`.
  static ZcString DescriptionFromMessageTable(uint32_t id);
};

// Whether two extensions agree on their first three characters, ignoring
// ASCII case; a text shorter than three takes part whole.
bool ExtensionPrefixesMatch(const ZcString& a, const ZcString& b);
