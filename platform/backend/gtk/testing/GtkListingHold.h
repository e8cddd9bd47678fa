#pragma once
// A busy machine's timing, held still for a test: GLib lists a chooser's
// folder on a worker thread of its own, and a busy machine may end that
// listing only after the window manager has given the chooser the
// keyboard, where a quiet one ends it first. While a hold is set, a listing
// of its folder that another thread of the process begins waits, before
// the folder is opened, until the test lets it go, or the tests' plain
// limit has passed. No GTK header is needed to use it.

#include <string>

namespace ZxListingHold {

// From now on, listings of `folder` (a path as the chooser is given it)
// wait until LetGo.
void Hold(const std::string& folder);
// Whether a listing of the folder held came and waits.
bool Waiting();
// Lets every listing held go on, and holds none from now on.
void LetGo();

}  // namespace ZxListingHold
