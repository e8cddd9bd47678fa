// The typed images of the vector and depth pixel traits
// (ZcXyDepthPixelTraits.h): XY fixed, XY floats and depth.

#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcXyFixed>;
template class ZcTypedImage<ZcXyFloats>;
template class ZcTypedImage<ZcDepthFloat>;
