#pragma once
// The forms of a text file as the editor reads and writes it: "Edit
// encrypted text file" puts a decrypted file's text into the editor and
// "Save encrypted text" writes the editor's text back in the same form, so a
// file saved without an edit is the file it was, byte for byte.
//
// The editor holds 8-bit text without zero bytes. A file's bytes go there as
// they are (UTF-8, Latin-1, broken UTF-8, any line ends), less a UTF-8
// byte-order mark, which the save puts back. A file with a UTF-16
// byte-order mark (either byte order) is read as UTF-8 when its units are
// whole characters none of which is zero, and written back as UTF-16 with
// its mark; one that is not falls back to its bytes. A text the editor
// cannot hold whole (a zero byte) is not read at all: a save would write a
// cut text over its file.

#include <cstddef>
#include <cstdint>

#include "crypt/ZcByteBuffer.h"
#include "foundation/ZcString.h"

enum class ZcTextFileForm : uint8_t {
  kBytes,            // the bytes as they are
  kUtf8Marked,       // UTF-8 after its byte-order mark
  kUtf16LittleEndian,  // UTF-16 after its mark FF FE
  kUtf16BigEndian,     // UTF-16 after its mark FE FF
};

// The editor's text of a file's bytes and the form to write it back in.
// False (`text` empty) when the editor cannot hold the file whole.
bool ZcReadTextFile(const uint8_t* bytes, size_t size, ZcString& text, ZcTextFileForm& form);

// The bytes of the editor's text in a form other than kBytes (whose bytes
// are the text itself), into `file`, which is left empty on failure: bytes
// that are not UTF-8 have no UTF-16 form.
enum class ZcTextFormWrite : uint8_t { kDone, kNotInForm, kNoMemory };
ZcTextFormWrite ZcWriteTextFile(const ZcString& text, ZcTextFileForm form, ZcByteBuffer& file);
