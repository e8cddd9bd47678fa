/*
 * Stands in for the movie toolbox so that code using it can run without the real one and be
 * checked afterwards. Building the double installs it as the current services, and destroying it
 * puts the previous ones back. A toolbox call first goes through Record, which logs its name and
 * arguments and answers with a status that FailCall may have set. The call then works on small
 * state objects, whose addresses serve as the opaque movies, tracks, worlds and components handed
 * out. Files and pictures come from scripts in m_Files, while pixels are really written, into the
 * DIB sections that callers wrap as graphics worlds.
 */
#include "platform/testing/MovieServicesDouble.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Next-interesting-time flags: a media sample, and one starting exactly at
// the start time counting.
constexpr int16_t kDoubleNextSample = 0x0001;
constexpr int16_t kDoubleNextEdgeOK = 0x4000;
// CreateMovieFile's flag that replaces an existing file.
constexpr int32_t kDoubleReplaceFile = static_cast<int32_t>(0x80000000u);

// Gives the edges in the order top, left, bottom, right. A null rectangle gives no values at all,
// so in a recorded call the arguments after it move up by four places.
std::vector<int64_t> RectValues(const Rect* rect) {
  if (!rect) return {};
  return {rect->top, rect->left, rect->bottom, rect->right};
}

// Turns a handle into a number that fits the recorded arguments, so a test can compare it with the
// handle it was given. The pointer is never dereferenced, so null or a disposed handle can be
// recorded as well.
template <typename T>
intptr_t RefValue(T* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

}  // namespace

// One open movie. The script is its own copy, so later changes to the file's entry in m_Files
// don't reach it. The world is kept as the bare pointer given to SetMovieGWorld and is looked up
// again at each draw.
struct ZqMovieServicesDouble::MovieState {
  ZqMovieScript script;
  std::string path;
  TimeValue time = 0;
  CGrafPtr world = nullptr;
};

struct ZqMovieServicesDouble::MediaState {
  OSType type = 0;
  TimeScale scale = 0;
  // GetMovieIndTrack fills this and the duration from the script. For a media made by
  // NewTrackMedia both start at 0 and grow with AddMediaSample.
  int32_t sampleCount = 0;
  TimeValue duration = 0;
  // True between BeginMediaEdits and EndMediaEdits; AddMediaSample refuses a media for which it is
  // false.
  bool editing = false;
};

// One open compression component. Frames are accepted only while compressing is true, which
// SCCompressSequenceBegin sets and SCCompressSequenceEnd clears.
struct ZqMovieServicesDouble::CompressorState {
  bool compressing = false;
  std::vector<uint8_t> data;  // the frame handle's bytes, the component's own
};

// Ties a track to its movie and media without owning either: they belong to m_Movies and m_Media.
// The media stays null on a track from NewMovieTrack until NewTrackMedia gives it one.
struct ZqMovieServicesDouble::TrackState {
  MovieState* movie = nullptr;
  MediaState* media = nullptr;
};

// A graphics world of one of two kinds. NewGWorldFromHBITMAP fills in the bitmap and device
// context, and such a world can be drawn into. NewGWorld fills in only depth and bounds, so
// drawing finds no bitmap there.
struct ZqMovieServicesDouble::WorldState {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  int16_t depth = 0;
  Rect bounds{0, 0, 0, 0};
  char device = 0;  // its device is this byte's address
  char pixMap = 0;  // its pixel map is this byte's address
};

// One open graphics importer with its own copy of the scripted picture. The world is null until
// GraphicsImportSetGWorld names one that m_Worlds holds, and it isn't owned here.
struct ZqMovieServicesDouble::ImporterState {
  ZqPictureScript picture;
  WorldState* world = nullptr;
};

// Looks for the state whose address equals the reference. The reference is only compared, not
// read, so null, a foreign pointer or one already disposed of ends in nullptr. The states sit
// behind unique_ptr because their addresses are the handles: the vector may grow and move its
// elements while the states stay where they are.
template <typename T>
T* ZqMovieServicesDouble::Find(const std::vector<std::unique_ptr<T>>& states, const void* reference) {
  for (const std::unique_ptr<T>& state : states) {
    if (static_cast<const void*>(state.get()) == reference) return state.get();
  }
  return nullptr;
}

// Installs the double and keeps what was installed before. The current port and device start out
// as the addresses of two members, which are non-null and can be told apart but aren't worlds in
// m_Worlds, so a movie set to that port draws nothing.
ZqMovieServicesDouble::ZqMovieServicesDouble()
    : m_Previous(ZbInstallMovieServices(this)),
      m_Port(reinterpret_cast<CGrafPtr>(&m_ScreenPort)),
      m_Device(reinterpret_cast<GDHandle>(&m_ScreenDevice)) {}

// Puts back the services found at construction. Nested doubles therefore have to be destroyed in
// reverse order, or an earlier one would be reinstalled after its end.
ZqMovieServicesDouble::~ZqMovieServicesDouble() { ZbInstallMovieServices(m_Previous); }

// Makes a later call of that name answer with the status. An nth of 0 means each call; otherwise
// nth counts from 1 and includes calls made before the rule was set. A name holds one rule, so a
// second FailCall for it replaces the first.
void ZqMovieServicesDouble::FailCall(const std::string& name, int nth, OSErr status) {
  m_Failures[name] = FailRule{nth, status};
}

// The colour an imported picture has at a point, shared with GraphicsImportDraw so that a test can
// work out the expected pixels. Values wrap at 256: at x 100, y 60 the bytes are 44 (300 - 256),
// 44 (300 - 256) and 161.
void ZqMovieServicesDouble::PatternAt(int32_t x, int32_t y, uint8_t bgr[3]) {
  bgr[0] = static_cast<uint8_t>(x * 3);
  bgr[1] = static_cast<uint8_t>(y * 5);
  bgr[2] = static_cast<uint8_t>(x + y + 1);
}

std::vector<std::string> ZqMovieServicesDouble::CallNames() const {
  std::vector<std::string> names;
  for (const ZqRecordedCall& call : m_Calls) names.push_back(call.name);
  return names;
}

int ZqMovieServicesDouble::CallCount(const std::string& name) const {
  return static_cast<int>(
      std::count_if(m_Calls.begin(), m_Calls.end(), [&](const ZqRecordedCall& call) { return call.name == name; }));
}

// Reads the count without recording a call, so a test can look at it and leave the log as it was.
// DisposeMovie doesn't remove media, so this still answers after the movie is gone.
int32_t ZqMovieServicesDouble::MediaSampleCount(Media media) const {
  const MediaState* state = Find(m_Media, media);
  return state ? state->sampleCount : 0;
}

std::vector<ZqRecordedCall> ZqMovieServicesDouble::CallsNamed(const std::string& name) const {
  std::vector<ZqRecordedCall> calls;
  for (const ZqRecordedCall& call : m_Calls) {
    if (call.name == name) calls.push_back(call);
  }
  return calls;
}

// Logs the call, counts it and returns the status it should pretend to have. With
// FailCall("NewHandle", 2, status) the first NewHandle gets kZqNoErr, the second the status and
// the third kZqNoErr again. Callers that drop the result, such as GetMovieBox, can't be made to
// fail.
OSErr ZqMovieServicesDouble::Record(const std::string& name, std::vector<int64_t> args, const std::string& text) {
  // The call is logged before the rule is looked up, so a call that is made to fail still shows in
  // the log and still counts.
  m_Calls.push_back(ZqRecordedCall{name, std::move(args), text});
  const int count = ++m_CallCounts[name];
  const auto rule = m_Failures.find(name);
  if (rule == m_Failures.end() || (rule->second.nth != 0 && rule->second.nth != count)) return kZqNoErr;
  return rule->second.status;
}

// Reads the path out of the specification's name, a Pascal string: its first byte is the length
// and the text follows without a terminator. The bytes 3, 'a', 'b', 'c' give "abc". A null
// specification gives an empty path.
std::string ZqMovieServicesDouble::SpecPath(const ZqFileSpec* spec) {
  if (!spec) return std::string();
  return std::string(reinterpret_cast<const char*>(spec->name + 1), spec->name[0]);
}

// --- Starting and ending -------------------------------------------------------

OSErr ZqMovieServicesDouble::StartMediaLayer(int32_t flags) { return Record("StartMediaLayer", {flags}); }
void ZqMovieServicesDouble::EndMediaLayer() { Record("EndMediaLayer", {}); }
OSErr ZqMovieServicesDouble::InitializeMovieToolbox() { return Record("InitializeMovieToolbox", {}); }
void ZqMovieServicesDouble::EndMovieToolbox() { Record("EndMovieToolbox", {}); }

// Answers with the status left by the last call that stores one, such as NewMovieFromFile or
// NewMovieTrack. Reading doesn't clear it, and a FailCall rule for this name has no effect because
// Record's answer is dropped.
OSErr ZqMovieServicesDouble::GetMoviesError() {
  Record("GetMoviesError", {});
  return m_MoviesError;
}

// --- Files ---------------------------------------------------------------------

OSErr ZqMovieServicesDouble::PathToFileSpec(const char* path, ZqFileSpec* spec, int32_t flags) {
  const OSErr status = Record("PathToFileSpec", {flags}, path ? path : "");
  if (status != kZqNoErr) return status;
  return ZqFileSpecFromPath(path, *spec) ? kZqNoErr : kZqParamErr;
}

// Opens a file that m_Files knows; the disk isn't looked at. A status forced by FailCall goes
// before the file checks, and fileRef is written only on success.
OSErr ZqMovieServicesDouble::OpenMovieFile(const ZqFileSpec* spec, int16_t* fileRef, int8_t permission) {
  const std::string path = SpecPath(spec);
  OSErr status = Record("OpenMovieFile", {permission}, path);
  const auto file = m_Files.find(path);
  if (status == kZqNoErr && file == m_Files.end()) status = -43;  // no such file
  // This may use the iterator because a missing file has already turned the status into -43, which
  // ends the condition early. A read-only file still opens when only read permission is asked for.
  if (status == kZqNoErr && file->second.readOnly && permission != kZqReadPermission) status = -54;
  if (status != kZqNoErr) return status;
  *fileRef = m_NextFileRef++;
  // The reference leads back to the path, which is how NewMovieFromFile finds the file's script
  // later.
  m_OpenFiles[*fileRef] = path;
  return kZqNoErr;
}

// Makes a movie from the script of an open file. The reference has to come from OpenMovieFile or
// CreateMovieFile and still be open, and the file must be scripted as having a movie; otherwise
// the answer is -2048. The same status is left for GetMoviesError.
OSErr ZqMovieServicesDouble::NewMovieFromFile(Movie* movie, int16_t fileRef, int16_t* resId, int16_t flags) {
  OSErr status = Record("NewMovieFromFile", {fileRef, resId ? *resId : -1, flags});
  const auto open = m_OpenFiles.find(fileRef);
  if (status == kZqNoErr && (open == m_OpenFiles.end() || !m_Files[open->second].hasMovie)) status = -2048;
  m_MoviesError = status;
  if (status != kZqNoErr) return status;
  auto state = std::make_unique<MovieState>();
  state->script = m_Files[open->second].movie;
  state->path = open->second;
  *movie = reinterpret_cast<Movie>(state.get());
  m_Movies.push_back(std::move(state));
  // A resource id of 0 on entry comes back as 128, standing for the one that was found. Other ids
  // stay as they were, and resId may be null.
  if (resId && *resId == 0) *resId = 128;
  return kZqNoErr;
}

// Makes the file both in m_Files and on disk, opens it and returns an empty movie for it. Without
// the replace flag, a path that m_Files already knows is refused with -48 before anything is
// touched.
OSErr ZqMovieServicesDouble::CreateMovieFile(const ZqFileSpec* spec, OSType creator, int16_t scriptTag, int32_t flags,
                                             int16_t* fileRef, Movie* movie) {
  const std::string path = SpecPath(spec);
  const OSErr status = Record("CreateMovieFile", {creator, scriptTag, flags}, path);
  m_MoviesError = status;
  if (status != kZqNoErr) return status;
  // The file on disk too, replaced when it exists.
  if ((flags & kDoubleReplaceFile) == 0 && m_Files.count(path) != 0) return -48;  // already exists
  // Leaves an empty file at the path. The temporary stream closes at the end of the statement, so
  // the file isn't held open when DeleteMovieFile removes it later.
  std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
  // A fresh entry drops whatever the old file was scripted to be, such as read-only. Setting
  // hasMovie then lets NewMovieFromFile accept the new file.
  m_Files[path] = ZqFileScript();
  m_Files[path].hasMovie = true;
  *fileRef = m_NextFileRef++;
  m_OpenFiles[*fileRef] = path;
  auto state = std::make_unique<MovieState>();
  state->path = path;
  *movie = reinterpret_cast<Movie>(state.get());
  m_Movies.push_back(std::move(state));
  return kZqNoErr;
}

OSErr ZqMovieServicesDouble::DeleteMovieFile(const ZqFileSpec* spec) {
  const std::string path = SpecPath(spec);
  OSErr status = Record("DeleteMovieFile", {}, path);
  // The entry in m_Files decides whether the file exists. The disk is touched only when that entry
  // was there, so an unknown path gives -43 and removes nothing.
  if (status == kZqNoErr && m_Files.erase(path) == 0) status = -43;
  if (status == kZqNoErr) std::remove(path.c_str());
  return status;
}

OSErr ZqMovieServicesDouble::CloseMovieFile(int16_t fileRef) {
  OSErr status = Record("CloseMovieFile", {fileRef});
  if (status == kZqNoErr && m_OpenFiles.erase(fileRef) == 0) status = -51;  // no such reference
  return status;
}

// Checks that the movie is live and the reference open, then only records the call. Nothing is
// stored in the file entry and resId isn't changed.
OSErr ZqMovieServicesDouble::AddMovieResource(Movie movie, int16_t fileRef, int16_t* resId, const char* name) {
  OSErr status = Record("AddMovieResource", {RefValue(movie), fileRef, resId ? *resId : 0}, name ? name : "");
  if (status == kZqNoErr && (!Find(m_Movies, movie) || m_OpenFiles.count(fileRef) == 0)) status = kZqParamErr;
  m_MoviesError = status;
  return status;
}

// Ends the movie, after which its handle is unknown to the other calls. Its tracks and media stay
// in their own lists.
void ZqMovieServicesDouble::DisposeMovie(Movie movie) {
  Record("DisposeMovie", {RefValue(movie)});
  m_Movies.erase(std::remove_if(m_Movies.begin(), m_Movies.end(),
                                [&](const std::unique_ptr<MovieState>& state) {
                                  return static_cast<void*>(state.get()) == static_cast<void*>(movie);
                                }),
                 m_Movies.end());
}

// --- Reading -------------------------------------------------------------------

void ZqMovieServicesDouble::GetMovieBox(Movie movie, Rect* box) {
  Record("GetMovieBox", {RefValue(movie)});
  if (const MovieState* state = Find(m_Movies, movie)) *box = state->script.box;
}

TimeScale ZqMovieServicesDouble::GetMovieTimeScale(Movie movie) {
  Record("GetMovieTimeScale", {RefValue(movie)});
  const MovieState* state = Find(m_Movies, movie);
  return state ? state->script.timeScale : 0;
}

TimeValue ZqMovieServicesDouble::GetMovieDuration(Movie movie) {
  Record("GetMovieDuration", {RefValue(movie)});
  const MovieState* state = Find(m_Movies, movie);
  return state ? state->script.duration : 0;
}

// Knows only track 1, built from the script's first track. Each call makes a new track and media,
// so two calls give different handles and edits to one don't show in the other. Another index
// gives nullptr while GetMoviesError still reports the recorded status.
Track ZqMovieServicesDouble::GetMovieIndTrack(Movie movie, int32_t index) {
  const OSErr status = Record("GetMovieIndTrack", {RefValue(movie), index});
  MovieState* state = Find(m_Movies, movie);
  m_MoviesError = status;
  if (status != kZqNoErr || !state || index != 1) return nullptr;
  auto media = std::make_unique<MediaState>();
  media->type = state->script.firstTrackType;
  media->sampleCount = state->script.sampleCount;
  media->duration = state->script.duration;
  auto track = std::make_unique<TrackState>();
  track->movie = state;
  // The address is taken before the media moves into m_Media, which then owns it.
  track->media = media.get();
  m_Media.push_back(std::move(media));
  m_Tracks.push_back(std::move(track));
  return reinterpret_cast<Track>(m_Tracks.back().get());
}

Media ZqMovieServicesDouble::GetTrackMedia(Track track) {
  Record("GetTrackMedia", {RefValue(track)});
  const TrackState* state = Find(m_Tracks, track);
  return state ? reinterpret_cast<Media>(state->media) : nullptr;
}

int32_t ZqMovieServicesDouble::GetMediaSampleCount(Media media) {
  Record("GetMediaSampleCount", {RefValue(media)});
  const MediaState* state = Find(m_Media, media);
  return state ? state->sampleCount : 0;
}

OSType ZqMovieServicesDouble::GetMediaType(Media media) {
  Record("GetMediaType", {RefValue(media)});
  const MediaState* state = Find(m_Media, media);
  return state ? state->type : 0;
}

// Finds the first scripted sample after the given time, or at that time when the edge flag is set.
// With samples at 0, 10 and 20, a duration of 30 and time 10, the edge flag gives 10; without it
// the answer is 20, lasting 30 - 20 = 10. When nothing fits, found is -1 and the duration 0. The
// rate is only recorded, so the search always runs forwards.
void ZqMovieServicesDouble::GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t typeCount,
                                                        const OSType* types, TimeValue time, Fixed rate,
                                                        TimeValue* found, TimeValue* duration) {
  std::vector<int64_t> args{RefValue(movie), flags, typeCount};
  for (int16_t i = 0; i < typeCount; ++i) args.push_back(types[i]);
  args.push_back(time);
  args.push_back(rate);
  m_MoviesError = Record("GetMovieNextInterestingTime", args);
  *found = -1;
  if (duration) *duration = 0;
  const MovieState* state = Find(m_Movies, movie);
  if (m_MoviesError != kZqNoErr || !state || (flags & kDoubleNextSample) == 0) return;
  // The samples are the first track's, and a video track's when the movie has one.
  const auto asked = [&](OSType type) { return std::find(types, types + typeCount, type) != types + typeCount; };
  // No types means that any sample will do, and the type list isn't searched then, so it may be
  // null if typeCount is 0.
  if (typeCount > 0 && !asked(state->script.firstTrackType) && !(state->script.hasVideo && asked(0x76696465))) {
    return;
  }
  const std::vector<TimeValue>& samples = state->script.sampleTimes;
  // The first match is the nearest one only if the scripted sample times are in ascending order.
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] > time || ((flags & kDoubleNextEdgeOK) != 0 && samples[i] == time)) {
      *found = samples[i];
      // A sample lasts until the next one starts, and the last until the movie's end.
      if (duration) *duration = (i + 1 < samples.size() ? samples[i + 1] : state->script.duration) - samples[i];
      return;
    }
  }
}

void ZqMovieServicesDouble::SetMovieTimeValue(Movie movie, TimeValue time) {
  Record("SetMovieTimeValue", {RefValue(movie), time});
  if (MovieState* state = Find(m_Movies, movie)) state->time = time;
}

// Draws the movie's current frame whatever Record answers, unlike UpdateMovie, which draws nothing
// when it is made to fail. The time given is only recorded; the movie doesn't advance by itself.
void ZqMovieServicesDouble::MoviesTask(Movie movie, int32_t ms) {
  Record("MoviesTask", {RefValue(movie), ms});
  DrawMovie(movie);
}

OSErr ZqMovieServicesDouble::UpdateMovie(Movie movie) {
  const OSErr status = Record("UpdateMovie", {RefValue(movie)});
  if (status == kZqNoErr) DrawMovie(movie);
  return status;
}

// The colour of a movie's frame at a point, for DrawMovie and for tests that compare pixels. The
// first byte tells the movie time, so frames at different times differ, up to the wrap at 256:
// time 300 gives 44.
void ZqMovieServicesDouble::MovieFrameAt(TimeValue time, int32_t x, int32_t y, uint8_t bgr[3]) {
  bgr[0] = static_cast<uint8_t>(time);
  bgr[1] = static_cast<uint8_t>(x);
  bgr[2] = static_cast<uint8_t>(y);
}

// Paints the frame for the movie's current time into its world's bitmap. It does nothing when the
// movie is unknown, when its world isn't in m_Worlds, or when the bitmap has no pixels in memory.
void ZqMovieServicesDouble::DrawMovie(Movie movie) {
  const MovieState* state = Find(m_Movies, movie);
  // The world is looked up at each draw instead of being kept as a state pointer, so a world that
  // was disposed of in the meantime is just not found.
  const WorldState* world = state ? Find(m_Worlds, state->world) : nullptr;
  DIBSECTION section{};
  // GetObject succeeds for a device-dependent bitmap too but gives no pixel address, hence the
  // extra test of bmBits.
  if (!world || !world->bitmap || GetObjectA(world->bitmap, sizeof section, &section) == 0 || !section.dsBm.bmBits) {
    return;
  }
  const int32_t bytesPerPixel = section.dsBm.bmBitsPixel / 8;
  auto* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
  for (int32_t y = 0; y < section.dsBm.bmHeight; ++y) {
    for (int32_t x = 0; x < section.dsBm.bmWidth; ++x) {
      // Three bytes are written per pixel, so the bitmap needs 24 or 32 bits; at 32 the fourth
      // byte keeps its value. Rows go by bmWidthBytes because they are padded, and y counts them
      // in memory order.
      MovieFrameAt(state->time, x, y, bits + static_cast<size_t>(y) * section.dsBm.bmWidthBytes + x * bytesPerPixel);
    }
  }
}

// --- Ports, clipping and drawing ---------------------------------------------------

void ZqMovieServicesDouble::GetGWorld(CGrafPtr* port, GDHandle* device) {
  Record("GetGWorld", {});
  *port = m_Port;
  *device = m_Device;
}

// Remembers the pair as given, without checking it, so that code which saves the port with
// GetGWorld can put it back.
void ZqMovieServicesDouble::SetGWorld(CGrafPtr port, GDHandle device) {
  Record("SetGWorld", {RefValue(port), RefValue(device)});
  m_Port = port;
  m_Device = device;
}

// A region is just one rectangle, empty at first, and its address is the handle. m_Regions owns it
// until DisposeRgn.
RgnHandle ZqMovieServicesDouble::NewRgn() {
  if (Record("NewRgn", {}) != kZqNoErr) return nullptr;
  auto region = std::make_unique<Rect>(Rect{0, 0, 0, 0});
  const RgnHandle handle = reinterpret_cast<RgnHandle>(region.get());
  m_Regions[handle] = std::move(region);
  return handle;
}

void ZqMovieServicesDouble::DisposeRgn(RgnHandle region) {
  Record("DisposeRgn", {RefValue(region)});
  m_Regions.erase(region);
}

// Copies the current clip into the region. SetClip copies it the other way, so a caller can save
// the clip, change it with ClipRect and restore it. An unknown region leaves both sides as they
// were.
void ZqMovieServicesDouble::GetClip(RgnHandle region) {
  Record("GetClip", {RefValue(region)});
  const auto found = m_Regions.find(region);
  if (found != m_Regions.end()) *found->second = m_Clip;
}

void ZqMovieServicesDouble::SetClip(RgnHandle region) {
  Record("SetClip", {RefValue(region)});
  const auto found = m_Regions.find(region);
  if (found != m_Regions.end()) m_Clip = *found->second;
}

void ZqMovieServicesDouble::ClipRect(const Rect* rect) {
  Record("ClipRect", RectValues(rect));
  if (rect) m_Clip = *rect;
}

void ZqMovieServicesDouble::EraseRect(const Rect* rect) { Record("EraseRect", RectValues(rect)); }
void ZqMovieServicesDouble::PaintRect(const Rect* rect) { Record("PaintRect", RectValues(rect)); }
void ZqMovieServicesDouble::ForeColor(int32_t colour) { Record("ForeColor", {colour}); }
void ZqMovieServicesDouble::MoveTo(int16_t h, int16_t v) { Record("MoveTo", {h, v}); }
void ZqMovieServicesDouble::TextSize(int16_t size) { Record("TextSize", {size}); }

// The text is a Pascal string, length byte first; it is recorded as ordinary text, and null as an
// empty one.
void ZqMovieServicesDouble::DrawString(const uint8_t* text) {
  Record("DrawString", {}, text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : "");
}

// Writes a Pascal string: -15 becomes the bytes 3, '-', '1', '5', with no terminator. The buffer
// needs 12 bytes for the longest number, -2147483648, which has 11 characters.
void ZqMovieServicesDouble::NumToString(int32_t number, uint8_t* text) {
  Record("NumToString", {number});
  const std::string digits = std::to_string(number);
  text[0] = static_cast<uint8_t>(digits.size());
  std::memcpy(text + 1, digits.data(), digits.size());
}

// Gives the quotient as 16.16 fixed point: 3 over 2 is 196608 / 2 = 98304, or 1.5. The shift is
// done in 64 bits so that a large numerator doesn't overflow, and a denominator of 0 gives 0.
Fixed ZqMovieServicesDouble::FixRatio(int16_t numerator, int16_t denominator) {
  Record("FixRatio", {numerator, denominator});
  return denominator == 0 ? 0 : static_cast<Fixed>((int64_t{numerator} << 16) / denominator);
}

// --- Graphics worlds ---------------------------------------------------------------

OSErr ZqMovieServicesDouble::NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colours, GDHandle device, uint32_t flags,
                                                  HBITMAP bitmap, HDC dc) {
  // The bitmap's width, height and depth follow the arguments (0 without one).
  DIBSECTION section{};
  // The bitmap is examined before Record because its measurements belong in the recorded
  // arguments.
  if (!bitmap || GetObjectA(bitmap, sizeof section, &section) == 0) section = DIBSECTION{};
  const OSErr status =
      Record("NewGWorldFromHBITMAP", {RefValue(colours), RefValue(device), flags, RefValue(bitmap), RefValue(dc),
                                      section.dsBm.bmWidth, section.dsBm.bmHeight, section.dsBm.bmBitsPixel});
  if (status != kZqNoErr) return status;
  auto state = std::make_unique<WorldState>();
  state->bitmap = bitmap;
  state->dc = dc;
  *world = reinterpret_cast<GWorldPtr>(state.get());
  m_Worlds.push_back(std::move(state));
  return kZqNoErr;
}

// Makes a world without a bitmap. A movie draws nothing there, GraphicsImportDraw answers
// kZqParamErr, and a frame compressed from it is kept as empty.
OSErr ZqMovieServicesDouble::NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle colours,
                                       GDHandle device, uint32_t flags) {
  std::vector<int64_t> args{depth};
  for (const int64_t value : RectValues(bounds)) args.push_back(value);
  args.insert(args.end(), {RefValue(colours), RefValue(device), flags});
  const OSErr status = Record("NewGWorld", args);
  if (status != kZqNoErr) return status;
  auto state = std::make_unique<WorldState>();
  state->depth = depth;
  if (bounds) state->bounds = *bounds;
  *world = reinterpret_cast<GWorldPtr>(state.get());
  m_Worlds.push_back(std::move(state));
  return kZqNoErr;
}

// Ends the world along with its device and pixel map, which are addresses inside it. An importer
// keeps a direct pointer to its world, so the world has to outlive the importer's last
// GraphicsImportDraw.
void ZqMovieServicesDouble::DisposeGWorld(GWorldPtr world) {
  Record("DisposeGWorld", {RefValue(world)});
  m_Worlds.erase(std::remove_if(m_Worlds.begin(), m_Worlds.end(),
                                [&](const std::unique_ptr<WorldState>& state) {
                                  return static_cast<void*>(state.get()) == static_cast<void*>(world);
                                }),
                 m_Worlds.end());
}

GDHandle ZqMovieServicesDouble::GetGWorldDevice(GWorldPtr world) {
  Record("GetGWorldDevice", {RefValue(world)});
  WorldState* state = Find(m_Worlds, world);
  return state ? reinterpret_cast<GDHandle>(&state->device) : nullptr;
}

// Gives an address that is different for each live world. SCCompressSequenceFrame compares against
// it to get from a pixel map back to its world.
PixMapHandle ZqMovieServicesDouble::GetGWorldPixMap(GWorldPtr world) {
  Record("GetGWorldPixMap", {RefValue(world)});
  WorldState* state = Find(m_Worlds, world);
  return state ? reinterpret_cast<PixMapHandle>(&state->pixMap) : nullptr;
}

// Checks only that the pixel map isn't null; it isn't looked up among the worlds.
bool ZqMovieServicesDouble::LockPixels(PixMapHandle pixels) {
  return Record("LockPixels", {RefValue(pixels)}) == kZqNoErr && pixels != nullptr;
}

// Only the port is kept, for DrawMovie; the device is just recorded.
void ZqMovieServicesDouble::SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device) {
  Record("SetMovieGWorld", {RefValue(movie), RefValue(port), RefValue(device)});
  if (MovieState* state = Find(m_Movies, movie)) state->world = port;
}

// --- Track building -------------------------------------------------------------

Track ZqMovieServicesDouble::NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume) {
  m_MoviesError = Record("NewMovieTrack", {RefValue(movie), width, height, volume});
  MovieState* state = Find(m_Movies, movie);
  if (m_MoviesError == kZqNoErr && !state) m_MoviesError = kZqParamErr;
  if (m_MoviesError != kZqNoErr) return nullptr;
  auto track = std::make_unique<TrackState>();
  track->movie = state;
  m_Tracks.push_back(std::move(track));
  return reinterpret_cast<Track>(m_Tracks.back().get());
}

// Gives the track a new, empty media. Calling it again for the same track points the track at the
// newer media, while the older one stays known by its handle.
Media ZqMovieServicesDouble::NewTrackMedia(Track track, OSType type, TimeScale scale, Handle dataRef,
                                           OSType dataRefType) {
  m_MoviesError = Record("NewTrackMedia", {RefValue(track), type, scale, RefValue(dataRef), dataRefType});
  TrackState* state = Find(m_Tracks, track);
  if (m_MoviesError == kZqNoErr && !state) m_MoviesError = kZqParamErr;
  if (m_MoviesError != kZqNoErr) return nullptr;
  auto media = std::make_unique<MediaState>();
  media->type = type;
  media->scale = scale;
  state->media = media.get();
  m_Media.push_back(std::move(media));
  return reinterpret_cast<Media>(m_Media.back().get());
}

OSErr ZqMovieServicesDouble::BeginMediaEdits(Media media) {
  OSErr status = Record("BeginMediaEdits", {RefValue(media)});
  MediaState* state = Find(m_Media, media);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  if (status == kZqNoErr) state->editing = true;
  return status;
}

OSErr ZqMovieServicesDouble::EndMediaEdits(Media media) {
  OSErr status = Record("EndMediaEdits", {RefValue(media)});
  MediaState* state = Find(m_Media, media);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  if (status == kZqNoErr) state->editing = false;
  return status;
}

// Appends samples to a media that is being edited; without BeginMediaEdits first it answers
// kZqParamErr. The sample bytes aren't read, only the handle is recorded.
OSErr ZqMovieServicesDouble::AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size, TimeValue duration,
                                            ImageDescriptionHandle description, int32_t count, int16_t flags,
                                            TimeValue* sampleTime) {
  OSErr status = Record("AddMediaSample",
                        {RefValue(media), RefValue(data), offset, size, duration, RefValue(description), count, flags});
  MediaState* state = Find(m_Media, media);
  if (status == kZqNoErr && (!state || !state->editing)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  // The new samples start where the media ended until now, so this has to come before the duration
  // grows. Three samples of 100 in an empty media start at 0 and leave a duration of 300, and the
  // next call's samples start at 300.
  if (sampleTime) *sampleTime = state->duration;
  state->sampleCount += count;
  state->duration += duration * count;
  return kZqNoErr;
}

TimeValue ZqMovieServicesDouble::GetMediaDuration(Media media) {
  Record("GetMediaDuration", {RefValue(media)});
  const MediaState* state = Find(m_Media, media);
  return state ? state->duration : 0;
}

// Checks that the track is known and otherwise only records the edit; the movie's duration doesn't
// change.
OSErr ZqMovieServicesDouble::InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                                                  TimeValue mediaDuration, Fixed rate) {
  OSErr status = Record("InsertMediaIntoTrack", {RefValue(track), trackStart, mediaTime, mediaDuration, rate});
  if (status == kZqNoErr && !Find(m_Tracks, track)) status = kZqParamErr;
  return status;
}

// --- Compression -------------------------------------------------------------------

OSErr ZqMovieServicesDouble::GetMaxCompressionSize(PixMapHandle pixels, const Rect* rect, int16_t depth,
                                                   int32_t quality, OSType codecType, int32_t compressor,
                                                   int32_t* size) {
  std::vector<int64_t> args{RefValue(pixels)};
  for (const int64_t value : RectValues(rect)) args.push_back(value);
  args.insert(args.end(), {depth, quality, codecType, compressor});
  const OSErr status = Record("GetMaxCompressionSize", args);
  // Counts one byte per pixel, whatever the depth: a rectangle 20 wide and 10 high gives 200. The
  // minimum of 1 keeps an empty rectangle from asking for a buffer of no bytes. Without a
  // rectangle the size isn't written.
  if (status == kZqNoErr && rect) *size = std::max(1, (rect->bottom - rect->top) * (rect->right - rect->left));
  return status;
}

// Pretends to compress: the description is filled in, but nothing is written to the data buffer.
// The description must be a live handle from m_Handles and the rectangle is required, or the
// answer is kZqParamErr.
OSErr ZqMovieServicesDouble::CompressImage(PixMapHandle pixels, const Rect* rect, int32_t quality, OSType codecType,
                                           ImageDescriptionHandle description, uint8_t* data) {
  std::vector<int64_t> args{RefValue(pixels)};
  for (const int64_t value : RectValues(rect)) args.push_back(value);
  args.insert(args.end(), {quality, codecType, RefValue(description), RefValue(data)});
  const OSErr status = Record("CompressImage", args);
  if (status != kZqNoErr) return status;
  // The description grows to a whole record telling the compressed size.
  const auto found = m_Handles.find(description);
  if (found == m_Handles.end() || !rect) return kZqParamErr;
  ZqImageDescription record{};
  record.idSize = sizeof record;
  record.cType = codecType;
  record.width = static_cast<int16_t>(rect->right - rect->left);
  record.height = static_cast<int16_t>(rect->bottom - rect->top);
  // The size follows the number of this call, counting earlier ones that failed, since Record
  // counts those too.
  record.dataSize = CompressedSize(m_CallCounts["CompressImage"]);
  // Resizing can move the handle's bytes, so a pointer taken from HandleBytes before this call has
  // to be fetched again.
  found->second->resize(sizeof record);
  std::memcpy(found->second->data(), &record, sizeof record);
  return kZqNoErr;
}

// --- Memory -----------------------------------------------------------------------

Handle ZqMovieServicesDouble::NewHandle(int32_t size) {
  m_MemError = Record("NewHandle", {size});
  if (m_MemError == kZqNoErr && size < 0) m_MemError = kZqParamErr;
  if (m_MemError != kZqNoErr) return nullptr;
  auto bytes = std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(size));
  const Handle handle = reinterpret_cast<Handle>(bytes.get());
  m_Handles[handle] = std::move(bytes);
  return handle;
}

OSErr ZqMovieServicesDouble::MemError() {
  Record("MemError", {});
  return m_MemError;
}

// Frees the bytes if m_Handles owns them; null or an unknown handle changes nothing.
void ZqMovieServicesDouble::DisposeHandle(Handle handle) {
  Record("DisposeHandle", {RefValue(handle)});
  m_Handles.erase(handle);
}

void ZqMovieServicesDouble::MoveHHi(Handle handle) { Record("MoveHHi", {RefValue(handle)}); }
void ZqMovieServicesDouble::HLock(Handle handle) { Record("HLock", {RefValue(handle)}); }

// Gives the current bytes without recording a call, as GetHandleSize does for the size. An unknown
// handle gives nullptr.
uint8_t* ZqMovieServicesDouble::HandleBytes(Handle handle) {
  const auto found = m_Handles.find(handle);
  return found == m_Handles.end() ? nullptr : found->second->data();
}

int32_t ZqMovieServicesDouble::GetHandleSize(Handle handle) {
  const auto found = m_Handles.find(handle);
  return found == m_Handles.end() ? 0 : static_cast<int32_t>(found->second->size());
}

// --- The graphics importer ------------------------------------------------------------

OSErr ZqMovieServicesDouble::GetGraphicsImporterForFile(const ZqFileSpec* spec, GraphicsImportComponent* importer) {
  const std::string path = SpecPath(spec);
  OSErr status = Record("GetGraphicsImporterForFile", {spec ? spec->volume : 0, spec ? spec->directory : 0}, path);
  const auto file = m_Files.find(path);
  if (status == kZqNoErr && (file == m_Files.end() || !file->second.importable)) status = -2003;  // no importer
  if (status != kZqNoErr) return status;
  auto state = std::make_unique<ImporterState>();
  state->picture = file->second.picture;
  *importer = reinterpret_cast<GraphicsImportComponent>(state.get());
  m_Importers.push_back(std::move(state));
  ++m_OpenComponents;
  return kZqNoErr;
}

OSErr ZqMovieServicesDouble::GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect* bounds) {
  OSErr status = Record("GraphicsImportGetNaturalBounds", {RefValue(importer)});
  const ImporterState* state = Find(m_Importers, importer);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  if (status == kZqNoErr) *bounds = state->picture.bounds;
  return status;
}

// Makes a new description handle that the caller has to release with DisposeHandle. Only the
// record's size and depth are filled in. A picture scripted without a description gives success
// and a null handle, so callers have to check both.
OSErr ZqMovieServicesDouble::GraphicsImportGetImageDescription(GraphicsImportComponent importer,
                                                               ImageDescriptionHandle* description) {
  OSErr status = Record("GraphicsImportGetImageDescription", {RefValue(importer)});
  const ImporterState* state = Find(m_Importers, importer);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  if (!state->picture.hasDescription) {
    *description = nullptr;
    return kZqNoErr;
  }
  auto bytes = std::make_unique<std::vector<uint8_t>>(sizeof(ZqImageDescription));
  ZqImageDescription record{};
  record.idSize = sizeof record;
  record.depth = state->picture.depth;
  std::memcpy(bytes->data(), &record, sizeof record);
  *description = reinterpret_cast<Handle>(bytes.get());
  m_Handles[*description] = std::move(bytes);
  return kZqNoErr;
}

OSErr ZqMovieServicesDouble::GraphicsImportSetGWorld(GraphicsImportComponent importer, CGrafPtr port, GDHandle device) {
  OSErr status = Record("GraphicsImportSetGWorld", {RefValue(importer), RefValue(port), RefValue(device)});
  ImporterState* state = Find(m_Importers, importer);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  // A port that isn't in m_Worlds stores null here, and the call still succeeds;
  // GraphicsImportDraw then answers kZqParamErr.
  if (status == kZqNoErr) state->world = Find(m_Worlds, port);
  return status;
}

// Needs an earlier GraphicsImportSetGWorld with a world that wraps a bitmap. The bitmap has to
// have 24 or 32 bits per pixel, because PatternAt writes three bytes for each.
OSErr ZqMovieServicesDouble::GraphicsImportDraw(GraphicsImportComponent importer) {
  OSErr status = Record("GraphicsImportDraw", {RefValue(importer)});
  const ImporterState* state = Find(m_Importers, importer);
  if (status == kZqNoErr && (!state || !state->world || !state->world->bitmap)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  // The picture's pixels at the bitmap's top-left corner, clipped to both.
  DIBSECTION section{};
  if (GetObjectA(state->world->bitmap, sizeof section, &section) == 0 || !section.dsBm.bmBits) return kZqParamErr;
  const int32_t bytesPerPixel = section.dsBm.bmBitsPixel / 8;
  // The right and bottom edges serve as width and height, which holds for bounds starting at 0, 0.
  // A picture 5 wide and 10 high in an 8 by 8 bitmap fills 5 columns and 8 rows.
  const int32_t width = std::min<int32_t>(section.dsBm.bmWidth, state->picture.bounds.right);
  const int32_t height = std::min<int32_t>(section.dsBm.bmHeight, state->picture.bounds.bottom);
  auto* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<size_t>(y) * section.dsBm.bmWidthBytes;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = row + static_cast<size_t>(x) * bytesPerPixel;
      PatternAt(x, y, pixel);
      // Only a 32-bit bitmap has a fourth byte, and it gets the picture's scripted alpha.
      if (bytesPerPixel == 4) pixel[3] = state->picture.alpha;
    }
  }
  return kZqNoErr;
}

// Closes an importer or a compression component; both kinds share this call and the count of open
// ones. A known component is closed even if FailCall forces an error, and that error is then
// returned. An unknown one gives kZqParamErr and leaves the count alone.
OSErr ZqMovieServicesDouble::CloseComponent(ComponentInstance component) {
  const OSErr status = Record("CloseComponent", {RefValue(component)});
  const auto same = [&](const auto& state) { return static_cast<void*>(state.get()) == static_cast<void*>(component); };
  const auto importer = std::remove_if(m_Importers.begin(), m_Importers.end(), same);
  const auto compressor = std::remove_if(m_Compressors.begin(), m_Compressors.end(), same);
  // When nothing matches, remove_if returns the end iterator. A component is in one list at most,
  // so the erase on the other list has an empty range.
  if (importer == m_Importers.end() && compressor == m_Compressors.end()) {
    return status == kZqNoErr ? kZqParamErr : status;
  }
  m_Importers.erase(importer, m_Importers.end());
  m_Compressors.erase(compressor, m_Compressors.end());
  --m_OpenComponents;
  return status;
}

// --- Movies as written, and the standard compression component ------------------------

void ZqMovieServicesDouble::SetMovieMatrix(Movie movie, const ZqMatrix* matrix) {
  std::vector<int64_t> args{RefValue(movie)};
  if (matrix) {
    for (const auto& row : matrix->values) args.insert(args.end(), std::begin(row), std::end(row));
  }
  Record("SetMovieMatrix", args);
}

void ZqMovieServicesDouble::SetMovieClipRgn(Movie movie, RgnHandle region) {
  Record("SetMovieClipRgn", {RefValue(movie), RefValue(region)});
}

// Opens a compression component whatever type is asked for. The settings aren't part of it:
// m_Preferences and m_Temporal belong to the double, so what SCSetInfo stores through one
// component can be read through another.
ComponentInstance ZqMovieServicesDouble::OpenDefaultComponent(OSType type, OSType subType) {
  if (Record("OpenDefaultComponent", {type, subType}) != kZqNoErr) return nullptr;
  m_Compressors.push_back(std::make_unique<CompressorState>());
  ++m_OpenComponents;
  return reinterpret_cast<ComponentInstance>(m_Compressors.back().get());
}

// Copies out the preference flags or the temporal settings, and the caller's buffer must have room
// for them. Another info type succeeds and leaves the buffer untouched.
OSErr ZqMovieServicesDouble::SCGetInfo(ComponentInstance component, OSType infoType, void* info) {
  OSErr status = Record("SCGetInfo", {RefValue(component), infoType});
  if (status == kZqNoErr && !Find(m_Compressors, component)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  if (infoType == kZqPreferenceFlagsInfo) std::memcpy(info, &m_Preferences, sizeof m_Preferences);
  if (infoType == kZqTemporalSettingsInfo) std::memcpy(info, &m_Temporal, sizeof m_Temporal);
  return kZqNoErr;
}

OSErr ZqMovieServicesDouble::SCSetInfo(ComponentInstance component, OSType infoType, const void* info) {
  std::vector<int64_t> args{RefValue(component), infoType};
  // The settings are read before the call is recorded so that their values show in the log. For
  // these two types info must therefore be valid even when the call is going to fail.
  if (infoType == kZqPreferenceFlagsInfo) {
    int32_t flags = 0;
    std::memcpy(&flags, info, sizeof flags);
    args.push_back(flags);
  }
  if (infoType == kZqTemporalSettingsInfo) {
    ZqTemporalSettings settings{};
    std::memcpy(&settings, info, sizeof settings);
    args.insert(args.end(), {settings.temporalQuality, settings.frameRate, settings.keyFrameRate});
  }
  OSErr status = Record("SCSetInfo", args);
  if (status == kZqNoErr && !Find(m_Compressors, component)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  if (infoType == kZqPreferenceFlagsInfo) std::memcpy(&m_Preferences, info, sizeof m_Preferences);
  if (infoType == kZqTemporalSettingsInfo) std::memcpy(&m_Temporal, info, sizeof m_Temporal);
  return kZqNoErr;
}

OSErr ZqMovieServicesDouble::SCSetTestImagePixMap(ComponentInstance component, PixMapHandle pixels,
                                                  const Rect* testRect, int16_t flags) {
  std::vector<int64_t> args{RefValue(component), RefValue(pixels)};
  for (const int64_t value : RectValues(testRect)) args.push_back(value);
  args.push_back(flags);
  return Record("SCSetTestImagePixMap", args);
}

OSErr ZqMovieServicesDouble::SCDefaultPixMapSettings(ComponentInstance component, PixMapHandle pixels, bool motion) {
  return Record("SCDefaultPixMapSettings", {RefValue(component), RefValue(pixels), motion ? 1 : 0});
}

// Answers as the settings dialog would: 1 when m_DialogCancelled says that the user cancelled,
// which callers have to tell apart from an error. A forced status goes first.
OSErr ZqMovieServicesDouble::SCRequestSequenceSettings(ComponentInstance component) {
  const OSErr status = Record("SCRequestSequenceSettings", {RefValue(component)});
  if (status != kZqNoErr) return status;
  return m_DialogCancelled ? 1 : kZqNoErr;
}

// Opens a sequence on the component. The description must point to a live handle, for example from
// NewHandle; it is filled in place and not replaced.
OSErr ZqMovieServicesDouble::SCCompressSequenceBegin(ComponentInstance component, PixMapHandle pixels,
                                                     const Rect* source, ImageDescriptionHandle* description) {
  std::vector<int64_t> args{RefValue(component), RefValue(pixels)};
  for (const int64_t value : RectValues(source)) args.push_back(value);
  args.push_back(description ? RefValue(*description) : 0);
  OSErr status = Record("SCCompressSequenceBegin", args);
  CompressorState* state = Find(m_Compressors, component);
  if (status == kZqNoErr && (!state || !description || m_Handles.count(*description) == 0)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  state->compressing = true;
  ZqImageDescription record{};
  record.idSize = sizeof record;
  record.depth = 24;
  std::vector<uint8_t>& bytes = *m_Handles[*description];
  // Grows a handle that is too small for the record but never shrinks a larger one. The bytes may
  // move, so pointers into them don't survive this call.
  bytes.resize(std::max(bytes.size(), sizeof record));
  std::memcpy(bytes.data(), &record, sizeof record);
  return kZqNoErr;
}

// Compresses one frame of a sequence that SCCompressSequenceBegin has opened; otherwise the answer
// is kZqParamErr. It keeps a copy of the source pixels in m_CompressedFrames and returns made-up
// data.
OSErr ZqMovieServicesDouble::SCCompressSequenceFrame(ComponentInstance component, PixMapHandle pixels,
                                                     const Rect* source, Handle* data, int32_t* size,
                                                     int16_t* notSyncFlag) {
  std::vector<int64_t> args{RefValue(component), RefValue(pixels)};
  for (const int64_t value : RectValues(source)) args.push_back(value);
  OSErr status = Record("SCCompressSequenceFrame", args);
  CompressorState* state = Find(m_Compressors, component);
  if (status == kZqNoErr && (!state || !state->compressing)) status = kZqParamErr;
  if (status != kZqNoErr) return status;
  // What the frame's world shows, kept for the test to look at.
  std::vector<uint8_t> seen;
  for (const std::unique_ptr<WorldState>& world : m_Worlds) {
    // Goes from the pixel map back to the world that contains it. A world without a bitmap is
    // passed over, which leaves the kept frame empty.
    if (reinterpret_cast<PixMapHandle>(&world->pixMap) != pixels || !world->bitmap) continue;
    DIBSECTION section{};
    if (GetObjectA(world->bitmap, sizeof section, &section) == 0 || !section.dsBm.bmBits) continue;
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    // Copies whole rows with their padding: a 24-bit bitmap 5 wide and 4 high has rows of 16
    // bytes, so 64 bytes are kept.
    seen.assign(bits, bits + static_cast<size_t>(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight);
  }
  m_CompressedFrames.push_back(std::move(seen));
  // Frames are numbered from 1 by the length of m_CompressedFrames, which SCCompressSequenceBegin
  // doesn't reset. Only frame 1 is reported as a sync frame, with a flag of 0.
  const int frame = static_cast<int>(m_CompressedFrames.size());
  // Each byte holds the frame number, so frame 2 is a run of 2s. The handle returned is this
  // vector itself and isn't in m_Handles: DisposeHandle doesn't free it, the next frame overwrites
  // it and CloseComponent ends it.
  state->data.assign(static_cast<size_t>(CompressedSize(frame)), static_cast<uint8_t>(frame));
  *data = reinterpret_cast<Handle>(&state->data);
  *size = CompressedSize(frame);
  *notSyncFlag = frame == 1 ? 0 : 1;
  return kZqNoErr;
}

// Stops further frames until the next SCCompressSequenceBegin. The last frame's data stays in
// place, since only the flag changes, and ending a sequence that was never begun succeeds too.
OSErr ZqMovieServicesDouble::SCCompressSequenceEnd(ComponentInstance component) {
  OSErr status = Record("SCCompressSequenceEnd", {RefValue(component)});
  CompressorState* state = Find(m_Compressors, component);
  if (status == kZqNoErr && !state) status = kZqParamErr;
  if (status == kZqNoErr) state->compressing = false;
  return status;
}
