#pragma once

// Every member definition of ZcTypedImage, for the files that instantiate the
// template for a pixel type. The algorithms live in headers of their own;
// including them one by one let an instantiation miss a newer one and fail
// only at link time.
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageAliased.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageMasks.h"
#include "image/typed/ZcTypedImageRects.h"
#include "image/typed/ZcTypedImageResize.h"
#include "image/typed/ZcTypedImageRotate.h"
#include "image/typed/ZcTypedImageWhole.h"
