#pragma once
// Watches the picture-clearing step (image/core/ZcPictureMemory.h) while it
// lives: every block of a picture's values cleared before it went.

#include "image/core/ZcPictureMemory.h"
#include "tests/support/ClearLog.h"

using PictureClearLog = ClearLog<&WatchPictureClears>;
