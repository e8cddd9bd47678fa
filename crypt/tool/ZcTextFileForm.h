#pragma once
// The forms of a text file as the editor reads and writes it: "Edit
// encrypted text file" puts a decrypted file's text into the editor and
// "Save encrypted text" writes the editor's text back in the same form, so a
// file saved without an edit is the file it was, byte for byte.
//
// The editor holds UTF-8 text without zero bytes, and shows, prints and
// copies each of its characters as ZkNextCodepoint reads it (a byte that
// starts no sequence as its Windows-1252 character). A file of UTF-8 (ASCII
// too) goes there as it is, less a UTF-8 byte-order mark, which the save puts
// back. A file with a UTF-16 byte-order mark (either byte order) is read as
// UTF-8 when its units are whole characters none of which is zero, and
// written back as UTF-16 with its mark. Any other file, one that is not
// UTF-8 throughout, is Windows-1252 (text written on Windows: Latin-1 and
// broken UTF-8 read so too): each of its bytes is a character, shown as
// such and written back as the byte it was; a character the code page
// lacks cannot be saved in it. A text the editor cannot hold whole (a zero
// byte) is not read at all: a save would write a cut text over its file.

#include <cstddef>
#include <cstdint>

#include "crypt/ZcByteBuffer.h"
#include "foundation/ZcString.h"

enum class ZcTextFileForm : uint8_t {
  kUtf8,               // UTF-8 (or ASCII) without a mark; a text of no file
  kUtf8Marked,         // UTF-8 after its byte-order mark
  kUtf16LittleEndian,  // UTF-16 after its mark FF FE
  kUtf16BigEndian,     // UTF-16 after its mark FE FF
  kWindows1252,        // Windows' Western code page: a text that is not UTF-8
};

// The editor's text of a file's bytes and the form to write it back in.
// False (`text` empty) when the editor cannot hold the file whole.
bool ZcReadTextFile(const uint8_t* bytes, size_t size, ZcString& text, ZcTextFileForm& form);

// The bytes of the editor's text in a form, into `file`, which is left
// empty unless the result is kDone: kAsItIs where they are the text's own
// (UTF-8 throughout, in kUtf8), kNotInForm where the text holds a character
// the form cannot hold (Windows-1252's lack). A byte of the text that starts
// no UTF-8 sequence (pasted from a box that holds a file's name, say) is
// the character the editor shows for it, saved as that character.
enum class ZcTextFormWrite : uint8_t { kDone, kAsItIs, kNotInForm, kNoMemory };
ZcTextFormWrite ZcWriteTextFile(const ZcString& text, ZcTextFileForm form, ZcByteBuffer& file);
