#pragma once
// X requests that may name a window gone from the server by now (another
// program's, a window manager's frame, one of ours another program
// destroyed) are made with the server's refusal trapped: GDK's own handler
// of an X error it did not expect ends the process.

#include <gdk/gdk.h>

#include <functional>

// How a trap ends: with a round trip that brings in the first error the
// requests drew, or dropping their errors as they come, without one.
enum class ZxTrapEnd { kAnswer, kDropErrors };

// Makes the requests `requests` makes with X errors trapped: the code of
// the first error they drew (0 for none; always 0 with kDropErrors).
int ZxTrapXErrors(GdkDisplay* display, const std::function<void()>& requests, ZxTrapEnd end = ZxTrapEnd::kAnswer);
