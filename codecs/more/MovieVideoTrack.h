#pragma once
// The numbered clip the movie writer puts into every movie it makes: one
// video track of 320 x 100 whose media holds 24 frames, each a red field
// with its number in blue, compressed as MPEG-4 video at 24 frames a second
// (600 time units, one second, in all).
//
// Each failed call is shown through CheckQtResult with its name ("NewMovieTrack
// error", ...), and the function that met it stops, giving back what it
// made. An answer true means every tested call succeeded.

#include <cstdint>

#include "platform/quicktime/MovieServices.h"

// Adds the track and its media to `movie`. A failure inside the frames still
// ends the media edits and inserts the frames added so far: the answer is
// then false.
bool CreateMovieVideoTrack(Movie movie);

// Adds the 24 frames to `media`, which is open for editing, drawing each
// over `frame` in an 8-bit world. The current world is the one before on
// every exit, and the world and both handles are disposed of.
bool AddVideoFramesToMedia(Media media, const Rect& frame);

// Draws frame `number` into the current world: the frame painted red, the
// number in blue from its centre, the text a third of its height.
void DrawNumberedFrame(const Rect& frame, int32_t number);
