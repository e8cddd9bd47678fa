#pragma once
// A scriptable stand-in for the movie services, for tests: made, it is the
// installed services; destroyed, the services before it are back.
//
// A test describes files (whether they exist, refuse read-write opening,
// hold a movie, import as a picture), and the double answers the calls
// from that script: movies with a box, time scale, duration and sample
// times; files created, opened and deleted; a graphics importer that draws a
// known pattern into the bitmap behind a world. Every call is recorded by its
// name with its arguments; any call can be made to fail by name, always or
// at its n-th call; handles, worlds, regions, components, movies and open
// files are counted while they live.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/quicktime/MovieServices.h"

// One recorded call: its name, its numeric arguments in order (a rectangle
// as its four values), and its text argument (a path or a drawn string).
struct ZqRecordedCall {
  std::string name;
  std::vector<int64_t> args;
  std::string text;
};

// A movie as a file holds it.
struct ZqMovieScript {
  Rect box{0, 0, 240, 320};
  TimeScale timeScale = 600;
  TimeValue duration = 0;
  OSType firstTrackType = 0x76696465;  // 'vide'
  bool hasVideo = true;                // a video track (the first or another) holds the samples
  int32_t sampleCount = 0;             // track 1's media
  std::vector<TimeValue> sampleTimes;  // ascending
};

// A picture as the importer sees it.
struct ZqPictureScript {
  Rect bounds{0, 0, 0, 0};
  bool hasDescription = true;
  int16_t depth = 32;
  // The alpha the pattern is drawn with (0: every alpha byte left 0).
  uint8_t alpha = 0;
};

struct ZqFileScript {
  bool readOnly = false;  // read-write opening refused
  bool hasMovie = false;
  ZqMovieScript movie;
  bool importable = false;
  ZqPictureScript picture;
};

class ZqMovieServicesDouble : public ZbMovieServices {
 public:
  ZqMovieServicesDouble();
  ~ZqMovieServicesDouble() override;
  ZqMovieServicesDouble(const ZqMovieServicesDouble&) = delete;
  ZqMovieServicesDouble& operator=(const ZqMovieServicesDouble&) = delete;

  // --- Script ---------------------------------------------------------------
  void AddFile(const std::string& path, const ZqFileScript& file) { m_Files[path] = file; }
  // Makes the call named `name` fail with `status`: every call when `nth` is
  // 0, else only its nth call (counted from 1 over the double's life).
  void FailCall(const std::string& name, int nth = 0, OSErr status = -108);
  // The answer of the standard compression dialog (true: cancelled).
  void SetDialogCancelled(bool cancelled) { m_DialogCancelled = cancelled; }
  // The pixel the importer draws at (x, y), as B, G, R bytes.
  static void PatternAt(int32_t x, int32_t y, uint8_t bgr[3]);
  // The pixel a movie draws at (x, y) into its world when shown at `time`
  // (by UpdateMovie or a task turn), as B, G, R bytes.
  static void MovieFrameAt(TimeValue time, int32_t x, int32_t y, uint8_t bgr[3]);

  // --- What happened --------------------------------------------------------
  const std::vector<ZqRecordedCall>& Calls() const { return m_Calls; }
  std::vector<std::string> CallNames() const;
  int CallCount(const std::string& name) const;
  // The calls named `name`, in order.
  std::vector<ZqRecordedCall> CallsNamed(const std::string& name) const;
  // The number of samples a media holds, and the compressed size
  // CompressImage records for its nth call (counted from 1).
  int32_t MediaSampleCount(Media media) const;
  static int32_t CompressedSize(int call) { return 1000 + call; }
  void ForgetCalls() { m_Calls.clear(); }
  int OpenHandles() const { return static_cast<int>(m_Handles.size()); }
  int OpenWorlds() const { return static_cast<int>(m_Worlds.size()); }
  int OpenRegions() const { return static_cast<int>(m_Regions.size()); }
  int OpenComponents() const { return m_OpenComponents; }
  int OpenMovies() const { return static_cast<int>(m_Movies.size()); }
  int OpenFiles() const { return static_cast<int>(m_OpenFiles.size()); }
  // The current port, as GetGWorld answers it; the screen's port at first.
  CGrafPtr CurrentPort() const { return m_Port; }

  // --- The services ---------------------------------------------------------
  OSErr StartMediaLayer(int32_t flags) override;
  void EndMediaLayer() override;
  OSErr InitializeMovieToolbox() override;
  void EndMovieToolbox() override;
  OSErr GetMoviesError() override;

  OSErr PathToFileSpec(const char* path, ZqFileSpec* spec, int32_t flags) override;
  OSErr OpenMovieFile(const ZqFileSpec* spec, int16_t* fileRef, int8_t permission) override;
  OSErr NewMovieFromFile(Movie* movie, int16_t fileRef, int16_t* resId, int16_t flags) override;
  OSErr CreateMovieFile(const ZqFileSpec* spec, OSType creator, int16_t scriptTag, int32_t flags, int16_t* fileRef,
                        Movie* movie) override;
  OSErr DeleteMovieFile(const ZqFileSpec* spec) override;
  OSErr CloseMovieFile(int16_t fileRef) override;
  OSErr AddMovieResource(Movie movie, int16_t fileRef, int16_t* resId, const char* name) override;
  void DisposeMovie(Movie movie) override;

  void GetMovieBox(Movie movie, Rect* box) override;
  TimeScale GetMovieTimeScale(Movie movie) override;
  TimeValue GetMovieDuration(Movie movie) override;
  Track GetMovieIndTrack(Movie movie, int32_t index) override;
  Media GetTrackMedia(Track track) override;
  int32_t GetMediaSampleCount(Media media) override;
  OSType GetMediaType(Media media) override;
  void GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t typeCount, const OSType* types, TimeValue time,
                                   Fixed rate, TimeValue* found, TimeValue* duration) override;
  void SetMovieTimeValue(Movie movie, TimeValue time) override;
  void MoviesTask(Movie movie, int32_t ms) override;
  OSErr UpdateMovie(Movie movie) override;

  void GetGWorld(CGrafPtr* port, GDHandle* device) override;
  void SetGWorld(CGrafPtr port, GDHandle device) override;
  RgnHandle NewRgn() override;
  void DisposeRgn(RgnHandle region) override;
  void GetClip(RgnHandle region) override;
  void SetClip(RgnHandle region) override;
  void ClipRect(const Rect* rect) override;
  void EraseRect(const Rect* rect) override;
  void PaintRect(const Rect* rect) override;
  void ForeColor(int32_t colour) override;
  void MoveTo(int16_t h, int16_t v) override;
  void TextSize(int16_t size) override;
  void DrawString(const uint8_t* text) override;
  void NumToString(int32_t number, uint8_t* text) override;
  Fixed FixRatio(int16_t numerator, int16_t denominator) override;

  OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colours, GDHandle device, uint32_t flags, HBITMAP bitmap,
                             HDC dc) override;
  OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle colours, GDHandle device,
                  uint32_t flags) override;
  void DisposeGWorld(GWorldPtr world) override;
  GDHandle GetGWorldDevice(GWorldPtr world) override;
  PixMapHandle GetGWorldPixMap(GWorldPtr world) override;
  bool LockPixels(PixMapHandle pixels) override;
  void SetMovieGWorld(Movie movie, CGrafPtr port, GDHandle device) override;

  Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume) override;
  Media NewTrackMedia(Track track, OSType type, TimeScale scale, Handle dataRef, OSType dataRefType) override;
  OSErr BeginMediaEdits(Media media) override;
  OSErr EndMediaEdits(Media media) override;
  OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size, TimeValue duration,
                       ImageDescriptionHandle description, int32_t count, int16_t flags,
                       TimeValue* sampleTime) override;
  TimeValue GetMediaDuration(Media media) override;
  OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                             Fixed rate) override;

  OSErr GetMaxCompressionSize(PixMapHandle pixels, const Rect* rect, int16_t depth, int32_t quality, OSType codecType,
                              int32_t compressor, int32_t* size) override;
  OSErr CompressImage(PixMapHandle pixels, const Rect* rect, int32_t quality, OSType codecType,
                      ImageDescriptionHandle description, uint8_t* data) override;

  Handle NewHandle(int32_t size) override;
  OSErr MemError() override;
  void DisposeHandle(Handle handle) override;
  void MoveHHi(Handle handle) override;
  void HLock(Handle handle) override;
  uint8_t* HandleBytes(Handle handle) override;
  int32_t GetHandleSize(Handle handle) override;

  OSErr GetGraphicsImporterForFile(const ZqFileSpec* spec, GraphicsImportComponent* importer) override;
  OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect* bounds) override;
  OSErr GraphicsImportGetImageDescription(GraphicsImportComponent importer,
                                          ImageDescriptionHandle* description) override;
  OSErr GraphicsImportSetGWorld(GraphicsImportComponent importer, CGrafPtr port, GDHandle device) override;
  OSErr GraphicsImportDraw(GraphicsImportComponent importer) override;
  OSErr CloseComponent(ComponentInstance component) override;

  void SetMovieMatrix(Movie movie, const ZqMatrix* matrix) override;
  void SetMovieClipRgn(Movie movie, RgnHandle region) override;
  ComponentInstance OpenDefaultComponent(OSType type, OSType subType) override;
  OSErr SCGetInfo(ComponentInstance component, OSType infoType, void* info) override;
  OSErr SCSetInfo(ComponentInstance component, OSType infoType, const void* info) override;
  OSErr SCSetTestImagePixMap(ComponentInstance component, PixMapHandle pixels, const Rect* testRect,
                             int16_t flags) override;
  OSErr SCDefaultPixMapSettings(ComponentInstance component, PixMapHandle pixels, bool motion) override;
  OSErr SCRequestSequenceSettings(ComponentInstance component) override;
  OSErr SCCompressSequenceBegin(ComponentInstance component, PixMapHandle pixels, const Rect* source,
                                ImageDescriptionHandle* description) override;
  OSErr SCCompressSequenceFrame(ComponentInstance component, PixMapHandle pixels, const Rect* source, Handle* data,
                                int32_t* size, int16_t* notSyncFlag) override;
  OSErr SCCompressSequenceEnd(ComponentInstance component) override;

  // What the compression component was last given: its preference flags
  // and temporal settings (the flags start as 0x12: best depth offered).
  int32_t CompressorPreferences() const { return m_Preferences; }
  const ZqTemporalSettings& CompressorTemporalSettings() const { return m_Temporal; }
  // The pixels the component saw at its nth frame (counted from 1), as
  // B, G, R rows of the world's bitmap; empty when it had none.
  const std::vector<uint8_t>& CompressedFrame(int frame) const { return m_CompressedFrames.at(frame - 1); }

  // The states behind the references (defined in the source).
  struct MovieState;
  struct MediaState;
  struct WorldState;
  struct ImporterState;
  struct TrackState;
  struct CompressorState;

 private:
  template <typename T>
  static T* Find(const std::vector<std::unique_ptr<T>>& states, const void* reference);
  // Records the call and answers its scripted failure status (0: none).
  OSErr Record(const std::string& name, std::vector<int64_t> args, const std::string& text = std::string());
  static std::string SpecPath(const ZqFileSpec* spec);
  void DrawMovie(Movie movie);

  struct FailRule {
    int nth;
    OSErr status;
  };
  ZbMovieServices* m_Previous;
  std::map<std::string, ZqFileScript> m_Files;
  std::map<std::string, FailRule> m_Failures;
  std::map<std::string, int> m_CallCounts;
  std::vector<ZqRecordedCall> m_Calls;
  bool m_DialogCancelled = false;
  OSErr m_MoviesError = 0;
  OSErr m_MemError = 0;

  std::vector<std::unique_ptr<MovieState>> m_Movies;
  std::vector<std::unique_ptr<MediaState>> m_Media;
  std::vector<std::unique_ptr<WorldState>> m_Worlds;
  std::vector<std::unique_ptr<TrackState>> m_Tracks;
  std::vector<std::unique_ptr<ImporterState>> m_Importers;
  std::vector<std::unique_ptr<CompressorState>> m_Compressors;
  int32_t m_Preferences = 0x12;
  ZqTemporalSettings m_Temporal{0, 0, 0};
  std::vector<std::vector<uint8_t>> m_CompressedFrames;
  std::map<Handle, std::unique_ptr<std::vector<uint8_t>>> m_Handles;
  std::map<RgnHandle, std::unique_ptr<Rect>> m_Regions;
  std::map<int16_t, std::string> m_OpenFiles;
  int16_t m_NextFileRef = 1;
  int m_OpenComponents = 0;
  // The screen's port and device: references to nothing the double makes.
  char m_ScreenPort = 0;
  char m_ScreenDevice = 0;
  CGrafPtr m_Port;
  GDHandle m_Device;
  Rect m_Clip{-32768, -32768, 32767, 32767};
};
