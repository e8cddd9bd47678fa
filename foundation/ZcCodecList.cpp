#include "foundation/ZcCodecList.h"

#include <algorithm>

#include "foundation/ZcImageServices.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"

ZcPtr<ZcStreamingInfo> NoStreamingInfo;

namespace {

constexpr int32_t kCodecExtensionLength = 4;

// Whether the codec recognises the stream and reports the requested class.
// Identify stores the recognised file code into `fileCode` either way.
bool Recognises(ZcCodec& codec, ZcStream& stream, const ZcString& className, uint32_t& fileCode) {
  ZcString reported;
  if (!codec.Identify(stream, reported, fileCode)) return false;
  return className == AnyClassName() || className == reported;
}

// The prototype itself, or a new object when the codec keeps state while it
// reads (the prototype then stays untouched).
ZcPtr<ZcCodec> CodecToUse(const ZcPtr<ZcCodec>& prototype) {
  if (!prototype->NeedsFreshInstance()) return prototype;
  return ZcPtr<ZcCodec>::Adopt(prototype->CreateInstance());
}

// Runs one codec choice over the codec list: pass 1 over the codecs holding
// the stream's extension, pass 2 over all. `tryCodec` answers whether the
// choice ends with this codec.
template <typename TryCodec>
bool RunBothPasses(ZcStream& stream, TryCodec tryCodec) {
  ZcCodecList& list = GetCodecList();
  const ZcString extension = CodecExtension(stream.PathRef());
  if (!extension.IsEmpty()) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
      const ZcPtr<ZcCodec> codec = list.At(i);
      if (!codec || !codec->MatchesExtension(extension, false)) continue;
      if (tryCodec(codec, true)) return true;
    }
  }
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const ZcPtr<ZcCodec> codec = list.At(i);
    if (codec && tryCodec(codec, false)) return true;
  }
  return false;
}

// One read of ReadAny. Every read after the first starts again where the
// choice began: a codec that failed has moved the stream and may have left
// its failure flags set, and the next candidate must see the stream whole.
class ChoiceReader {
 public:
  ChoiceReader(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info)
      : m_Stream(stream), m_Result(result), m_Info(info), m_Start(stream.Tell()) {}

  // Whether the read ends the choice: an object arrived or Read succeeded.
  bool ReadWith(ZcCodec& codec) {
    RewindForRetry();
    ZcProgressMgr* progress = m_Info->quiet ? nullptr : GetProgressMgr();
    m_Answer = codec.Read(m_Stream, m_Result, m_Info, progress);
    ZcStreamable* image = GetImageServices().AsImage(m_Result.Get());
    if (image) GetImageServices().SetCodecTag(image, m_Info->detectedCode);
    return m_Result || m_Answer;
  }
  bool Answer() const { return m_Answer; }

 private:
  void RewindForRetry() {
    if (!m_HaveRead) {
      m_HaveRead = true;
      return;
    }
    if (!m_Stream.IsRandomAccess()) return;
    m_Stream.Seek(m_Start);
    m_Stream.ClearFailure();
  }

  ZcStream& m_Stream;
  ZcPtr<ZcStreamable>& m_Result;
  ZcPtr<ZcStreamingInfo>& m_Info;
  uint32_t m_Start;
  bool m_HaveRead = false;
  bool m_Answer = false;
};

}  // namespace

ZcCodecList::~ZcCodecList() {
  ReleaseAll();
  m_Marker = 0;
}

void ZcCodecList::Append(const ZcPtr<ZcCodec>& codec) {
  if (m_Marker != kReadyMarker || !codec) return;
  m_Codecs.push_back(codec);
}

ZcPtr<ZcCodec> ZcCodecList::At(uint32_t index) const {
  if (index >= m_Codecs.size()) return ZcPtr<ZcCodec>();
  // Get applies the validity rule: a disposed entry is cleared and reads as null.
  return ZcPtr<ZcCodec>(m_Codecs[index].Get());
}

void ZcCodecList::ReleaseAll() {
  while (!m_Codecs.empty()) m_Codecs.pop_back();
}

ZcCodecList& GetCodecList() {
  static ZcCodecList list;
  return list;
}

const ZcString& AnyClassName() {
  static const ZcString name("ZcAnyClass");
  return name;
}

ZcString CodecExtension(const ZcString& path) {
  const size_t dot = path.Std().rfind('.');
  if (dot == std::string::npos) return ZcString();
  ZcString extension(path.Std().substr(dot + 1, static_cast<size_t>(kCodecExtensionLength)));
  extension.MakeLower();
  return extension;
}

ZcPtr<ZcCodec> ZcCodec::FindCodec(ZcStream& stream, const ZcString& className) {
  ZcPtr<ZcCodec> chosen;
  RunBothPasses(stream, [&](const ZcPtr<ZcCodec>& codec, bool /*byExtension*/) {
    uint32_t fileCode = 0;
    if (!Recognises(*codec, stream, className, fileCode)) return false;
    chosen = CodecToUse(codec);
    return true;
  });
  return chosen;
}

bool ZcCodec::ReadAny(ZcStream& stream, ZcPtr<ZcStreamable>& result, const ZcString& className,
                      ZcPtr<ZcStreamingInfo>& info) {
  // Given the shared null info, which must stay null, the choice keeps its
  // info to itself.
  ZcPtr<ZcStreamingInfo> ownInfo;
  ZcPtr<ZcStreamingInfo>& used = (&info == &NoStreamingInfo) ? ownInfo : info;
  if (!used) used = ZcMake<ZcStreamingInfo>();

  ChoiceReader reader(stream, result, used);
  // A codec that failed by extension is not read again, nor another codec of
  // its type.
  std::vector<uint32_t> failedTypes;
  const bool ended = RunBothPasses(stream, [&](const ZcPtr<ZcCodec>& codec, bool byExtension) {
    const bool accepted = Recognises(*codec, stream, className, used->detectedCode);
    const uint32_t type = codec->GetType();
    if (!byExtension && std::find(failedTypes.begin(), failedTypes.end(), type) != failedTypes.end()) return false;
    if (!accepted) return false;
    if (reader.ReadWith(*CodecToUse(codec))) return true;
    if (byExtension) failedTypes.push_back(type);
    return false;
  });
  return ended && reader.Answer();
}
