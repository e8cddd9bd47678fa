#pragma once
// The JPEG library's working memory cleared before the library frees it.
// The library takes all its memory through the memory manager object of a
// decompression or compression, whose methods a program may replace: the
// replacements here hand each request to the library's own method and note
// the block it gave (every sample and coefficient row, every buffer; for a
// virtual array, its rows as they are reached), and clear a pool's blocks
// before the library frees the pool, at the end of an image, at an abort
// and when the object is destroyed. What the library allocates while it
// creates the object, before the methods are replaced, holds no picture.

struct jpeg_common_struct;

// Puts the clearing methods in place, right after jpeg_create_decompress or
// jpeg_create_compress (the object's client_data is theirs from then on);
// they end with the object. False, with the library's methods left, when
// the note of the blocks cannot be had.
bool JpegClearMemoryOnFree(jpeg_common_struct* cinfo);
