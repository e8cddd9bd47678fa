#include "filetools/ZcSearch.h"

#include "app/ZcPrefAccess.h"
#include "filetools/ZcBrowseNode.h"
#include "filetools/ZcFileOperations.h"
#include "filetools/ZcSearchText.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"

namespace {

constexpr ZcID kReceivedCodes[] = {ZcSearch::kShowCode, ZcSearch::kCloseCode, ZcSearch::kRunCode,
                                   ZcSearch::kOpenCode};

}  // namespace

// Members go in reverse order (the results payload and table first, the file
// list's records with it); then the recipient part leaves every code.
ZcSearch::~ZcSearch() = default;

ZcPtr<ZcSearch>& ZcSearch::Instance() {
  static ZcPtr<ZcSearch> instance;
  return instance;
}

void ZcSearch::ConnectEvents() {
  for (ZcID code : kReceivedCodes) ZcEventQue::Get()->AddRecipient(code, this, kPriority);
  GetStringPref(SearchText, ZcString("Search"), ZcString(), ZcFourCC("SerT"), false);
  SyncBoolPref(DoSubfolders, ZcString("DoSubfolders"), false, ZcFourCC("SFis"));
  SyncBoolPref(MatchCase, ZcString("Case"), false, ZcFourCC("DoCa"));
  SyncBoolPref(IgnoreSpaces, ZcString("Spaces"), false, ZcFourCC("DoIs"));
  SyncBoolPref(IgnorePunct, ZcString("Punct"), false, ZcFourCC("DoIp"));
  SyncBoolPref(MultiMatch, ZcString("Mults"), false, ZcFourCC("DoMu"));
  SyncIntPref(MultNum, ZcString("MultNum"), 5, ZcFourCC("MuNu"));
  SyncBoolPref(SearchContents, ZcString("Contents"), true, ZcFourCC("DoCo"));
}

void ZcSearch::DisconnectEvents() {
  for (ZcID code : kReceivedCodes) ZcEventQue::Get()->RemoveRecipient(code, this);
}

ZcPtr<ZcEventData> ZcSearch::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                         bool query) {
  if (query) return ZcPtr<ZcEventData>();
  switch (code) {
    case kShowCode: {
      const ZcPtr<ZcEventData> show = ZcPtr<ZcEventData>::Adopt(new ZcBoolPairEventData(true, true));
      ZcEventQue::Get()->Send(kWindowCode, nullptr, show, false);
      break;
    }
    case kCloseCode: {
      const ZcPtr<ZcEventData> hide = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false));
      ZcEventQue::Get()->Send(kWindowCode, this, hide, false);
      break;
    }
    case kRunCode:
      // The run's progress steps pump messages: a second 'SerD' may arrive
      // inside it and is ignored.
      if (!Running) {
        Running = true;
        Run();
        Running = false;
      }
      break;
    case kOpenCode:
      OpenRow(payload);
      break;
    default:
      break;
  }
  return ZcPtr<ZcEventData>();
}

void ZcSearch::OpenRow(const ZcPtr<ZcEventData>& payload) {
  const auto* selection = ZcEventCast<ZcTableSelectData>(payload);
  if (!selection) return;
  const int32_t row = selection->value;
  const ZcPtr<ZcTableList> table = selection->table;
  if (row < 0 || !table || row >= table->Count()) return;
  // Only the search's own rows name a file; any other item is left alone.
  const auto* node = dynamic_cast<const ZcBrowseNode*>(table->Item(row).Get());
  if (!node) return;
  EditFile(node->FilePath);
}

ZcSearch* ZcSearch::Duplicate() const { return new ZcSearch(*this); }

// Run is in ZcSearchRun.cpp.

bool ZcSearch::Install(bool starting) {
  ZcPtr<ZcSearch>& instance = Instance();
  if (starting) {
    instance.Reset(new ZcSearch);
    if (instance) instance->ConnectEvents();
  } else if (instance) {
    instance->DisconnectEvents();
  }
  return false;
}

bool ZcSearch::Register(bool starting) {
  if (starting) ZcRegisterClass<ZcSearch>("ZcSearch");
  return false;
}

void ZcSearchUnitStartup() {
  // Built in this order, so that exit destroys the lists before the
  // component.
  ZcSearch::Instance();
  AddStartupHook(&ZcSearch::Install);
  AddClassRegistrationHook(&ZcSearch::Register);
  TextFileExtensions();
  DocumentFileExtensions();
}
