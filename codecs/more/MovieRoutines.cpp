/*
 * Bundles the movie service calls that must be made in a fixed order, or undone on failure, into
 * single steps. A movie and file reference obtained from OpenMovieByPath belong to the caller
 * until they are handed to CloseMovie. Answers differ in sense: an OSErr of 0 is success, while
 * true from DrawMovieFrame or CheckQtResult means that something failed.
 */
#include "codecs/more/MovieRoutines.h"

#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

namespace {

constexpr int32_t kRoutinesNextSample = 0x0001;
constexpr int32_t kRoutinesNextEdgeOK = 0x4000;
constexpr int16_t kRoutinesMovieActive = 0x0001;
constexpr Fixed kRoutinesRateOne = 0x10000;

}  // namespace

OSErr OpenMovieByPath(const char* path, Movie* movie, int16_t* fileRef, int16_t* resId) {
  *movie = nullptr;
  *fileRef = 0;
  *resId = 0;
  ZbMovieServices& services = ZbCurrentMovieServices();
  ZqFileSpec spec;
  OSErr status = services.PathToFileSpec(path, &spec, 0);
  if (status != kZqNoErr) return status;
  status = services.OpenMovieFile(&spec, fileRef, kZqReadWritePermission);
  // Any failure of the first attempt leads here, and the status of this second attempt replaces
  // the first one.
  if (status != kZqNoErr) status = services.OpenMovieFile(&spec, fileRef, kZqReadPermission);
  if (status != kZqNoErr) {
    *fileRef = 0;
    return status;
  }
  status = services.NewMovieFromFile(movie, *fileRef, resId, kRoutinesMovieActive);
  if (status != kZqNoErr) {
    // The caller gets nothing to close, so nothing may stay open.
    if (*movie) services.DisposeMovie(*movie);
    services.CloseMovieFile(*fileRef);
    *movie = nullptr;
    *fileRef = 0;
    *resId = 0;
  }
  return status;
}

OSErr FirstVideoSampleTime(Movie movie, TimeValue* time) {
  *time = -1;
  ZbMovieServices& services = ZbCurrentMovieServices();
  const OSType types[] = {kVideoMediaType};
  // The edge flag lets a sample that starts exactly at the search time of 0 count; without it the
  // search would pass over it.
  services.GetMovieNextInterestingTime(movie, kRoutinesNextSample | kRoutinesNextEdgeOK, 1, types, 0, kRoutinesRateOne, time, nullptr);
  return services.GetMoviesError();
}

TimeValue NextSampleTime(TimeValue time, Movie movie, OSType mediaType) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  const OSType types[] = {mediaType};
  TimeValue found = -1;
  services.GetMovieNextInterestingTime(movie, kRoutinesNextSample, 1, types, time, 0, &found, nullptr);
  // After the last sample the search wraps round to near the start, so a caller that keeps
  // stepping loops through the movie.
  if (found == -1) services.GetMovieNextInterestingTime(movie, kRoutinesNextSample, 1, types, 1, 0, &found, nullptr);
  return found;
}

bool DrawMovieFrame(Movie movie) {
  if (!movie) return true;
  ZbMovieServices& services = ZbCurrentMovieServices();
  const RgnHandle savedClip = services.NewRgn();
  if (!savedClip) return true;
  services.GetClip(savedClip);
  Rect box{0, 0, 0, 0};
  services.GetMovieBox(movie, &box);
  services.ClipRect(&box);
  services.UpdateMovie(movie);
  // UpdateMovie only marks the movie for redrawing; the drawing happens in MoviesTask, so the box
  // clip must stay set until this returns.
  services.MoviesTask(movie, 0);
  services.SetClip(savedClip);
  services.DisposeRgn(savedClip);
  return false;
}

OSErr NewGWorldForBitmap(GWorldPtr* world, CTabHandle colours, GDHandle device, uint32_t flags, HBITMAP bitmap,
                         HDC dc) {
  // Both present or both null passes on to the services.
  if ((bitmap == nullptr) != (dc == nullptr)) return kZqParamErr;
  return ZbCurrentMovieServices().NewGWorldFromHBITMAP(world, colours, device, flags, bitmap, dc);
}

void AttachMovieToGWorld(Movie movie, GWorldPtr world) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  services.SetMovieGWorld(movie, world, services.GetGWorldDevice(world));
}

void CloseMovie(Movie movie, int16_t fileRef) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  // A reference of 0 means no open file, matching what OpenMovieByPath leaves after a failure.
  if (fileRef != 0) services.CloseMovieFile(fileRef);
  if (movie) services.DisposeMovie(movie);
}

void DisposeBitmapGWorld(GWorldPtr world, HBITMAP bitmap) {
  // The world goes first, because its pixels are those of the bitmap.
  ZbCurrentMovieServices().DisposeGWorld(world);
  if (bitmap) DeleteObject(bitmap);
}

bool CheckQtResult(OSErr result, const char* text) {
  if (result == kZqNoErr) return false;
  ShowMessage(ZcString(text), ZcString(), kMessageAlert, 0);
  return true;
}
