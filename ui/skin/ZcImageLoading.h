#pragma once
// Decoding an image file's bytes from a stream through the codec choice:
// into one picture (the merged picture of a layered document), or into an
// image list that keeps the layers. Nothing is cached and nothing is shown.

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

// The picture a read produced: the object itself when it is an image; for
// an image list its source image when it has one, else its current image;
// otherwise null. No reference is added.
ZcImage* PictureOfReadObject(ZcStreamable* object);

// Reads the stream with ZcCodec::ReadAny (a null `info` receives a default
// one) and sets `image` to the picture read, null included, titled with the
// stream's name. Answers ReadAny's answer.
[[nodiscard]] bool LoadImageFromFile(ZcStream& stream, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info);

// The stream read by the first codec that recognises it as an image, with no
// streaming info and no progress; no other codec is tried. A list read is
// answered as it is, an image comes wrapped in a new list whose source image
// is a copy of it. Null when no codec recognises the stream or nothing was
// read.
ZcPtr<ZcImageList> LoadImageListFromStream(ZcStream& stream);
