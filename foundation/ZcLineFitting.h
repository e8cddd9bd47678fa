#pragma once
// Fitting a line of text into the width a window gives it, by the width the
// window's own font gives the text. The message lines show a failure's
// reason and then the file it names ("No such file or directory:
// /home/someone/Documents/note.txt.zcx"), so a line too wide gives up what
// says least first:
//   1. the middle of the path's folder ("/home/…/Documents/note.txt.zcx");
//   2. then the whole folder, and words from the middle of what comes before
//      the path ("A folder of … not exist: …/note.txt.zcx"), all of it when
//      not one word fits beside the name: a name that fits the line on its
//      own is shown whole;
//   3. a sentence after the path ("/home/someone/.config/app: other users
//      may write in it. Nothing is kept there.") keeps the mark that ends
//      the path and gives up whole words from its middle ("…/app: other
//      users … kept there."), what comes before the path gone;
//   4. only a name wider than the line on its own loses its middle, and
//      what comes before and after the path goes ("…/no…zcx").
// A line without a path loses words from its middle ("The data asks … holds
// only 97."), and characters only when not even one word fits, never inside
// a number ("29,069,816" stays whole or goes whole). The path runs from a
// '/' at the line's start or after a blank to the first ':', ';', ',' or
// '.' that a blank or the line's end follows, else to the line's end, its
// blanks its own; its name is what follows its last '/'. So only the path
// is ever cut inside a word. "…" stands for every cut, and cuts fall
// between characters (UTF-8 sequences), never inside one.

#include <cstdint>
#include <functional>

#include "foundation/ZcString.h"

// The width of a text in pixels, in the font it is shown in.
using ZcTextWidth = std::function<int32_t(const ZcString&)>;

// `line` as it stands when `measure` finds it no wider than `width`, else
// shortened as above; "…" alone when not even the shortest form fits.
ZcString FitLineToWidth(const ZcString& line, int32_t width, const ZcTextWidth& measure);

// Each line of `text` (lines end in CR LF) fitted by itself.
ZcString FitLinesToWidth(const ZcString& text, int32_t width, const ZcTextWidth& measure);

// Each line of `text` broken at its blanks into as many lines (CR LF) as it
// needs, each no wider than `width`: for a box of several lines, whose
// sentences must read whole. A path is one piece, blanks and all, with the
// mark that ends it; the words after it are pieces of their own. A piece
// wider than the line on its own (a path, mostly) stands on a line of its
// own, fitted as above: a path gives up the middle of its folder, never its
// name where that fits.
ZcString WrapLinesToWidth(const ZcString& text, int32_t width, const ZcTextWidth& measure);

// Whether `shown` (`whole` fitted or wrapped to a width, as above) says all
// that `whole` says as far as a line of that width can hold it: every word
// whole, on as many lines as it takes, and a path shortened only in its
// folder's middle, its name whole (a path wider than the line on its own).
// A line that gave up words, or a path's name, does not.
bool KeepsEveryWord(const ZcString& shown, const ZcString& whole);
