#pragma once
// Watches the step that clears a document's text on its way to print
// (platform/gdi/TextMemory.h) while it lives: every block of text cleared
// before it went or was reused.

#include "platform/gdi/TextMemory.h"
#include "tests/support/ClearLog.h"

using TextClearLog = ClearLog<&ZgWatchTextClears>;
