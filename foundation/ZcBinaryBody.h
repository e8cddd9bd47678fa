#pragma once
// Reads an object body of the binary form into the fields of its class.
//
// The binary writer keeps no field names: a single value stands after the
// tag of its field's name (HashTagName), a list of numbers or texts after
// nothing at all, a block after its field's name as a counted text, and the
// body is braced by '{' and '}' (ZcBinaryEntry). So the reader takes a tagged
// entry to the field whose name has that tag, a named block to the field of
// that name, and a list to the first list field of that shape (item size and
// count) after the field read last. A list lands in the wrong field only
// where the body cannot tell: two list fields of one shape without a named
// entry between them, the first left at its default (and so not written).
//
// An entry that no field accounts for cannot be passed over (nothing says
// how long it is): it is reported, the stream's error is set and reading
// stops there, keeping what was read. The reader looks ahead, so it needs a
// stream that can seek back (every file and memory stream can); on another
// stream nothing is read and the stream's error is set.

#include <vector>

#include "foundation/ZcString.h"

class ZcSerialField;
class ZcStream;

// A name a field was stored under by older files.
struct ZcFormerFieldName {
  ZcString stored;
  ZcSerialField* field = nullptr;
};

// Reads one body ('{' entries '}') into `fields`, the class's field table in
// member order; an entry named by `formerNames` goes to its field. At the
// end of the data nothing is read; a body cut short is reported ("Read past
// end of file, probably unclosed bracket") and keeps what was read.
void ReadBinaryBody(ZcStream& stream, const std::vector<ZcSerialField*>& fields,
                    const std::vector<ZcFormerFieldName>& formerNames = {});
