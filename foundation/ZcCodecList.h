#pragma once
// The codec list: one prototype of every codec, in registration order, which
// decides every tie in the codec choice (ZcCodec::FindCodec, ZcCodec::ReadAny).
//
// Codecs enter it at start-up: each codec module's start-up step appends a
// registration hook (ZcCodecRegistrationHook<C>) to hook list 2, and the
// program calls those steps from one ordered table, so the codecs enter the
// list in that table's order. The list holds the only lasting reference to
// each prototype and releases them from the last to the first at exit.

#include <cstdint>
#include <vector>

#include "foundation/ZcCodec.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcString.h"

class ZcCodecList {
 public:
  // Held while the list is usable; appending to a list without it does nothing.
  static constexpr int32_t kReadyMarker = 12345;

  ZcCodecList() : m_Marker(kReadyMarker) {}
  ~ZcCodecList();
  ZcCodecList(const ZcCodecList&) = delete;
  ZcCodecList& operator=(const ZcCodecList&) = delete;

  // Appends a prototype at the end; a null codec is not appended.
  void Append(const ZcPtr<ZcCodec>& codec);
  uint32_t Count() const { return static_cast<uint32_t>(m_Codecs.size()); }
  // The entry at `index`; null beyond the end and for an entry found disposed.
  ZcPtr<ZcCodec> At(uint32_t index) const;
  // Releases every prototype, the last first.
  void ReleaseAll();

 private:
  std::vector<ZcPtr<ZcCodec>> m_Codecs;
  int32_t m_Marker;
};

ZcCodecList& GetCodecList();

// The codec registration hook of one codec class: with true it appends a new
// prototype of the codec to the codec list; with false it does nothing. It
// never vetoes.
template <typename Codec>
bool ZcCodecRegistrationHook(bool starting) {
  if (starting) GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(new Codec()));
  return false;
}

// A null streaming info for the whole run, passed by callers that have none.
// (Not const, since Read and Write take the info by reference; nothing stores
// into it: ReadAny given it works on an info of its own.)
extern ZcPtr<ZcStreamingInfo> NoStreamingInfo;

// "ZcAnyClass": asking the choice for it accepts whatever class a codec reports.
const ZcString& AnyClassName();

// The extension the codec choice uses: at most four characters after the last
// '.' anywhere in the path, A-Z made lower case; empty without a dot.
ZcString CodecExtension(const ZcString& path);
