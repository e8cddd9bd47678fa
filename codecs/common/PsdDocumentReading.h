#pragma once
// Reading a Photoshop document: the header and the framing of its sections,
// the layer records, each layer's pixels and the composite, and the image
// list that carries them to the rest of the program.

#include "codecs/common/PsdRecords.h"
#include "foundation/ZcReferenceCounted.h"

class ZcImage;
class ZcImageList;
class ZcStream;

// Reads the document at the stream's position (set to big-endian here and
// left so) into `header`: the header fields, the colour table of colour mode
// 2, the layer records in file order with their decoded images (none for a
// layer without area or one whose image could not be made), and answers the
// composite, or null when no image could be made for it or the file cannot
// have its layers' pictures together (their samples more than the file's
// layer data can fill, or they, their copies in the image list and the
// composite past the cap together: refused before any is made, with the
// alert of the size guard). Nothing in the
// file is trusted: every length is kept within the stream, and loops over
// counts from the file stop at its end. The stream is left after the last
// bytes of the composite that were read. `complete`, when given, tells
// whether the file held the whole composite, the last part of the file.
ZcPtr<ZcImage> ReadPsdDocument(ZcStream& stream, bool tiled, ZcPsdHeader& header, bool* complete = nullptr);

// The document as an image list: one entry per layer record in file order,
// holding a copy of the layer's image (a 100 x 100 transparent one for a
// layer without image), its name, opacity (byte x 1/255), visibility (flags
// bit 1 clear) and position (left, top). The composite is the list's current
// image when there are records, else its source image.
ZcPtr<ZcImageList> MakePsdImageList(const ZcPsdHeader& header, ZcImage& composite);
