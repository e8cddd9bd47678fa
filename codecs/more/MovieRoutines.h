#pragma once
// The movie codec's recurring chores over the movie services: opening a
// movie file by path, finding video sample times, drawing the current
// frame, laying a graphics world over an existing bitmap, making it a
// movie's destination, closing a movie with its file, and the one check that
// turns a failed call into an Alert named after it. None keeps state.

#include <cstdint>

#include "platform/quicktime/MovieServices.h"

constexpr OSType kVideoMediaType = 0x76696465;  // 'vide'

// Opens the movie file at `path` read-write, or read-only when that is
// refused, and makes its first movie, active. The outputs are cleared first.
// Answers the services' status (0: success). On a failure nothing stays open:
// a movie already made is disposed and an opened file closed, and the
// outputs read as cleared.
OSErr OpenMovieByPath(const char* path, Movie* movie, int16_t* fileRef, int16_t* resId);

// The time of the movie's first video sample (one at time 0 counts) into
// `time`, -1 when there is none. Answers the services' last error.
OSErr FirstVideoSampleTime(Movie movie, TimeValue* time);

// The time of the next sample of `mediaType` after `time`; when there is
// none, the first one after time 1; -1 when there is still none.
TimeValue NextSampleTime(TimeValue time, Movie movie, OSType mediaType);

// Draws the movie's current frame into its graphics world, clipped to the
// movie's box; the current port's clipping is put back afterwards. True,
// with nothing done, without a movie or when no region could be made.
bool DrawMovieFrame(Movie movie);

// A graphics world whose drawing lands in the pixels of `bitmap` through
// `dc`. With exactly one of the two missing: -50 and no call.
OSErr NewGWorldForBitmap(GWorldPtr* world, CTabHandle colours, GDHandle device, uint32_t flags, HBITMAP bitmap, HDC dc);

// Makes the world, with its own device, the movie's drawing destination.
void AttachMovieToGWorld(Movie movie, GWorldPtr world);

// Closes the movie file when `fileRef` is not 0, then disposes of the movie
// when there is one.
void CloseMovie(Movie movie, int16_t fileRef);

// Disposes of the world, then deletes the bitmap it drew into.
void DisposeBitmapGWorld(GWorldPtr world, HBITMAP bitmap);

// A non-zero result is shown as an Alert titled `text` (the name of the
// failed call and " error"), with no message text and no number: true. A
// zero result shows nothing: false.
bool CheckQtResult(OSErr result, const char* text);
