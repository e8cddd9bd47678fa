#pragma once
// ZcCodecZst: the codec of object files (".zst"), the framework's own format
// for one tree of objects: the magic "ZSTT" (text form) or "ZSTB" (binary
// form), two header values (the root's instance name and the format version)
// and one object record; the text form ends with "END". The program's layout
// resource and its preferences file are object files.
//
// Write always produces the text form; the binary form is only read. Object
// files are not read through the codec choice: the layout loader, LoadZstFile
// and SaveZstFile use a codec object of their own.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecZst : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("ZSTO");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("ZST ");

  ZcString ClassName() const override { return ZcString("ZcCodecZst"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecZst(); }
  uint32_t GetType() const override { return kTypeCode; }
  // One row, whatever mainOnly says.
  CodecFileTypes GetFileTypes(bool mainOnly) const override;
  // True for streams beginning "ZSTT" or "ZSTB"; reports "ZcStreamable".
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // True for "ZcStreamable"; the format is offered for opening and saving
  // objects of every class.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads the header and one object from the stream's position. True when an
  // object arrived (result then holds it); otherwise result is left alone. A
  // stream that is not an object file reads nothing and shows nothing; an
  // unknown form letter shows "ZST File has unknown encoding" with the path.
  // The info and the progress manager are not used.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes the object in the text form with the object-index mode of the
  // parser attached before. True when every byte was written.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // Hooks of list 2: the class name, and the prototype in the codec list.
  static bool RegisterClass(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* NewInstance() { return new ZcCodecZst(); }
};

// The object-file module's start-up step: appends ZcCodecZst::RegisterClass
// and ZcCodecZst::Register to hook list 2 (registering at once when the list
// has already run).
void ZcCodecZstUnitStartup();

// The object of an object file, or null. A path beginning with '.' is taken
// relative to the program folder. A missing file gives null silently; one
// that cannot be opened shows the file stream's alert.
ZcPtr<ZcStreamable> LoadZstFile(const ZcString& path);

// Writes the object as an object file at `path` (a path beginning with '.'
// relative to the program folder), with back-reference numbers when
// indexMode is set. The file is written whole to a temporary file in the same
// folder and moved over the old one only when every write succeeded, so a
// failed save leaves the old file as it was. Returns true on failure (after
// an alert with the path), false on success.
bool SaveZstFile(const ZcString& path, ZcStreamable* object, bool indexMode);
