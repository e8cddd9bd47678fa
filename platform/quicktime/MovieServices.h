#pragma once
// The movie services: the media layer that opens, draws and writes movies and
// imports pictures, behind one interface reached like the display
// (ZbCurrentMovieServices, ZbInstallMovieServices).
//
// This machine has no such media layer. The default services answer as a
// machine without it: starting the media layer gives a non-zero status, and
// every other call fails (an error status, or no reference) and touches
// nothing it is given. Tests install a scriptable double
// (platform/testing/MovieServicesDouble.h) to reach the paths behind a
// started layer.
//
// Movie objects are opaque references; a missing reference is a failure.
// A status is a signed 16-bit error, 0 for success. Everything is called on
// the one UI thread.

#include <cstdint>

#include "platform/win32/Gdi32.h"

using OSErr = int16_t;
using OSType = uint32_t;
using Fixed = int32_t;      // 16.16 fixed point
using TimeValue = int32_t;  // a count of a movie's time units; -1: none
using TimeScale = int32_t;  // time units a second

// A rectangle in 16-bit coordinates, in the order top, left, bottom, right.
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// The opaque references of the movie services.
struct ZqMovieObject;
struct ZqTrackObject;
struct ZqMediaObject;
struct ZqHandleObject;
struct ZqPortObject;
struct ZqDeviceObject;
struct ZqPixMapObject;
struct ZqRegionObject;
struct ZqComponentObject;
using Movie = ZqMovieObject*;
using Track = ZqTrackObject*;
using Media = ZqMediaObject*;
using Handle = ZqHandleObject*;
using ImageDescriptionHandle = Handle;  // a handle whose bytes are a ZqImageDescription
using CTabHandle = Handle;
using GWorldPtr = ZqPortObject*;
using CGrafPtr = ZqPortObject*;
using GDHandle = ZqDeviceObject*;
using PixMapHandle = ZqPixMapObject*;
using RgnHandle = ZqRegionObject*;
using ComponentInstance = ZqComponentObject*;
using GraphicsImportComponent = ComponentInstance;

// A file as the movie services name it: a volume, a folder and a name of at
// most 255 bytes behind a length byte.
struct ZqFileSpec {
  int16_t volume = 0;
  int32_t directory = 0;
  uint8_t name[256] = {};
};

// The record an image description handle holds. Readers use the depth.
struct ZqImageDescription {
  int32_t idSize;
  OSType cType;
  int32_t reserved1;
  int16_t reserved2;
  int16_t dataRefIndex;
  int16_t version;
  int16_t revisionLevel;
  int32_t vendor;
  uint32_t temporalQuality;
  uint32_t spatialQuality;
  int16_t width;
  int16_t height;
  Fixed hRes;
  Fixed vRes;
  int32_t dataSize;
  int16_t frameCount;
  uint8_t name[32];
  int16_t depth;  // bits a pixel
  int16_t clutId;
};

// The settings records of the standard compression component, by their
// info types: the preference flags ('pref', a 32-bit bit set) and the
// temporal settings ('tprl').
constexpr OSType kZqPreferenceFlagsInfo = 0x70726566;   // 'pref'
constexpr OSType kZqTemporalSettingsInfo = 0x7470726C;  // 'tprl'
struct ZqTemporalSettings {
  uint32_t temporalQuality;
  Fixed frameRate;
  int32_t keyFrameRate;
};

// A movie's transformation: 3 x 3 fixed-point values.
struct ZqMatrix {
  Fixed values[3][3];
};

// Statuses the services give.
constexpr OSErr kZqNoErr = 0;
constexpr OSErr kZqNotInstalledErr = -1;  // the media layer is missing
constexpr OSErr kZqParamErr = -50;        // an argument the call cannot use

// Open permissions of a movie file.
constexpr int8_t kZqReadPermission = 1;
constexpr int8_t kZqReadWritePermission = 3;

// ZqFileSpecFromPath: the path as the name of a file record on no volume
// and in no folder (the movie services take a whole path as the name).
// False, and the record cleared, for a path longer than 255 bytes.
bool ZqFileSpecFromPath(const char* path, ZqFileSpec& spec);

class ZbMovieServices {
 public:
  virtual ~ZbMovieServices() = default;

  // --- Starting and ending --------------------------------------------------
  virtual OSErr StartMediaLayer(int32_t flags);
  virtual void EndMediaLayer() {}
  virtual OSErr InitializeMovieToolbox();
  virtual void EndMovieToolbox() {}
  // The status of the last movie, track or media call.
  virtual OSErr GetMoviesError();

  // --- Files ----------------------------------------------------------------
  virtual OSErr PathToFileSpec(const char* path, ZqFileSpec* spec, int32_t flags);
  virtual OSErr OpenMovieFile(const ZqFileSpec* spec, int16_t* fileRef, int8_t permission);
  // The movie of an open file: `resId` 0 takes the file's first movie and
  // receives the one found.
  virtual OSErr NewMovieFromFile(Movie* movie, int16_t fileRef, int16_t* resId, int16_t flags);
  // A new, empty movie in a new file; `flags` decide whether an existing file
  // is replaced.
  virtual OSErr CreateMovieFile(const ZqFileSpec* spec, OSType creator, int16_t scriptTag, int32_t flags,
                                int16_t* fileRef, Movie* movie);
  virtual OSErr DeleteMovieFile(const ZqFileSpec* spec);
  virtual OSErr CloseMovieFile(int16_t fileRef);
  // Stores the movie in the open file (`resId` -1: in its data).
  virtual OSErr AddMovieResource(Movie movie, int16_t fileRef, int16_t* resId, const char* name);
  virtual void DisposeMovie(Movie /*movie*/) {}
  virtual void SetMovieMatrix(Movie /*movie*/, const ZqMatrix* /*matrix*/) {}
  // Null: no clipping.
  virtual void SetMovieClipRgn(Movie /*movie*/, RgnHandle /*region*/) {}

  // --- Reading --------------------------------------------------------------
  virtual void GetMovieBox(Movie movie, Rect* box);
  virtual TimeScale GetMovieTimeScale(Movie /*movie*/) { return 0; }
  virtual TimeValue GetMovieDuration(Movie /*movie*/) { return 0; }
  virtual Track GetMovieIndTrack(Movie /*movie*/, int32_t /*index*/) { return nullptr; }
  virtual Media GetTrackMedia(Track /*track*/) { return nullptr; }
  virtual int32_t GetMediaSampleCount(Media /*media*/) { return 0; }
  virtual OSType GetMediaType(Media /*media*/) { return 0; }
  // The next time of interest after `time` (-1 in `found` when there is
  // none); `duration` may be null.
  virtual void GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t typeCount, const OSType* types,
                                           TimeValue time, Fixed rate, TimeValue* found, TimeValue* duration);
  virtual void SetMovieTimeValue(Movie /*movie*/, TimeValue /*time*/) {}
  // One turn of the movie's work, at most `ms` milliseconds; after it the
  // current frame stands drawn in the movie's graphics world.
  virtual void MoviesTask(Movie /*movie*/, int32_t /*ms*/) {}
  virtual OSErr UpdateMovie(Movie movie);

  // --- Ports, clipping and drawing --------------------------------------------
  virtual void GetGWorld(CGrafPtr* port, GDHandle* device);
  virtual void SetGWorld(CGrafPtr /*port*/, GDHandle /*device*/) {}
  virtual RgnHandle NewRgn() { return nullptr; }
  virtual void DisposeRgn(RgnHandle /*region*/) {}
  virtual void GetClip(RgnHandle /*region*/) {}
  virtual void SetClip(RgnHandle /*region*/) {}
  virtual void ClipRect(const Rect* /*rect*/) {}
  virtual void EraseRect(const Rect* /*rect*/) {}
  virtual void PaintRect(const Rect* /*rect*/) {}
  virtual void ForeColor(int32_t /*colour*/) {}
  virtual void MoveTo(int16_t /*h*/, int16_t /*v*/) {}
  virtual void TextSize(int16_t /*size*/) {}
  virtual void DrawString(const uint8_t* /*text*/) {}  // a length byte, then the text
  // The decimal text of `number` into `text` (a length byte, then the
  // digits; 256 bytes are room enough).
  virtual void NumToString(int32_t number, uint8_t* text);
  // numerator / denominator in 16.16 fixed point.
  virtual Fixed FixRatio(int16_t /*numerator*/, int16_t /*denominator*/) { return 0; }

  // --- Graphics worlds ------------------------------------------------------
  // A world whose drawing lands in an existing bitmap and device context.
  virtual OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colours, GDHandle device, uint32_t flags,
                                     HBITMAP bitmap, HDC dc);
  virtual OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle colours, GDHandle device,
                          uint32_t flags);
  virtual void DisposeGWorld(GWorldPtr /*world*/) {}
  virtual GDHandle GetGWorldDevice(GWorldPtr /*world*/) { return nullptr; }
  virtual PixMapHandle GetGWorldPixMap(GWorldPtr /*world*/) { return nullptr; }
  virtual bool LockPixels(PixMapHandle /*pixels*/) { return false; }
  virtual void SetMovieGWorld(Movie /*movie*/, CGrafPtr /*port*/, GDHandle /*device*/) {}

  // --- Track building -------------------------------------------------------
  virtual Track NewMovieTrack(Movie /*movie*/, Fixed /*width*/, Fixed /*height*/, int16_t /*volume*/) {
    return nullptr;
  }
  virtual Media NewTrackMedia(Track /*track*/, OSType /*type*/, TimeScale /*scale*/, Handle /*dataRef*/,
                              OSType /*dataRefType*/) {
    return nullptr;
  }
  virtual OSErr BeginMediaEdits(Media media);
  virtual OSErr EndMediaEdits(Media media);
  // Appends `count` samples of `size` bytes from `data` at `offset`.
  virtual OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size, TimeValue duration,
                               ImageDescriptionHandle description, int32_t count, int16_t flags, TimeValue* sampleTime);
  virtual TimeValue GetMediaDuration(Media /*media*/) { return 0; }
  virtual OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                                     Fixed rate);

  // --- Compression ----------------------------------------------------------
  virtual OSErr GetMaxCompressionSize(PixMapHandle pixels, const Rect* rect, int16_t depth, int32_t quality,
                                      OSType codecType, int32_t compressor, int32_t* size);
  virtual OSErr CompressImage(PixMapHandle pixels, const Rect* rect, int32_t quality, OSType codecType,
                              ImageDescriptionHandle description, uint8_t* data);

  // --- Memory ---------------------------------------------------------------
  virtual Handle NewHandle(int32_t /*size*/) { return nullptr; }
  virtual OSErr MemError();
  virtual void DisposeHandle(Handle /*handle*/) {}
  // Moves the handle's block out of the way of others, and pins it.
  virtual void MoveHHi(Handle /*handle*/) {}
  virtual void HLock(Handle /*handle*/) {}
  virtual uint8_t* HandleBytes(Handle /*handle*/) { return nullptr; }
  virtual int32_t GetHandleSize(Handle /*handle*/) { return 0; }

  // --- The graphics importer ------------------------------------------------
  virtual OSErr GetGraphicsImporterForFile(const ZqFileSpec* spec, GraphicsImportComponent* importer);
  virtual OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect* bounds);
  // `description` receives a new handle the caller disposes of.
  virtual OSErr GraphicsImportGetImageDescription(GraphicsImportComponent importer,
                                                  ImageDescriptionHandle* description);
  virtual OSErr GraphicsImportSetGWorld(GraphicsImportComponent importer, CGrafPtr port, GDHandle device);
  virtual OSErr GraphicsImportDraw(GraphicsImportComponent importer);
  virtual OSErr CloseComponent(ComponentInstance component);

  // --- The standard compression component -------------------------------------
  // The default component of a type and subtype ('scdi', 'imag': the
  // standard compression dialog).
  virtual ComponentInstance OpenDefaultComponent(OSType /*type*/, OSType /*subType*/) { return nullptr; }
  // `info` is the record of the info type.
  virtual OSErr SCGetInfo(ComponentInstance component, OSType infoType, void* info);
  virtual OSErr SCSetInfo(ComponentInstance component, OSType infoType, const void* info);
  virtual OSErr SCSetTestImagePixMap(ComponentInstance component, PixMapHandle pixels, const Rect* testRect,
                                     int16_t flags);
  virtual OSErr SCDefaultPixMapSettings(ComponentInstance component, PixMapHandle pixels, bool motion);
  // The modal settings dialog: 1 when the user cancelled it.
  virtual OSErr SCRequestSequenceSettings(ComponentInstance component);
  // Starts compressing frames of `pixels`; fills `description`.
  virtual OSErr SCCompressSequenceBegin(ComponentInstance component, PixMapHandle pixels, const Rect* source,
                                        ImageDescriptionHandle* description);
  // One frame: `data` is the component's own handle, good until the next
  // frame; `notSyncFlag` marks a frame that is no key frame.
  virtual OSErr SCCompressSequenceFrame(ComponentInstance component, PixMapHandle pixels, const Rect* source,
                                        Handle* data, int32_t* size, int16_t* notSyncFlag);
  virtual OSErr SCCompressSequenceEnd(ComponentInstance component);
};

// The movie services in use: the "not installed" ones unless others were
// installed.
ZbMovieServices& ZbCurrentMovieServices();
// Installs services (null: back to the default); returns the previous ones,
// or null when they were the default.
ZbMovieServices* ZbInstallMovieServices(ZbMovieServices* services);
