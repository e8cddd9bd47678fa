#pragma once
// Writing a Photoshop document: the header, the layer-and-mask section with
// one record and one block of channel data per layer, and the composite.

class ZcStream;
class ZcStreamable;

// Writes `object` as an uncompressed 8-bit RGB document from the stream's
// position on (the stream is set to big-endian): four channels, or three
// when the document image has no alpha channel. An image
// is written as a document without layers. An image list gives its current
// image (else its source image) as the composite and each layer entry that
// holds an image as a layer, with its name (cut to 255 bytes), position,
// opacity and visibility; its rectangle is its image's size at its position.
// Images of other pixel types are written as their Rgba32 form.
//
// Answers false and writes nothing when the object cannot be written: no
// image or list, a list without an image, more than 32767 layers, a row
// wider than 65535 pixels or a layer rectangle outside 32-bit coordinates.
// Otherwise answers whether the stream took every byte.
bool WritePsdDocument(ZcStream& stream, ZcStreamable* object);
