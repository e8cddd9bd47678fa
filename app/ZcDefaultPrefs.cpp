#include "app/ZcDefaultPrefs.h"

#include <cctype>
#include <string>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"

namespace {

using Step = ZcDefaultPrefStep;

constexpr ZcDefaultPrefRow kDefaultPrefRows[] = {
    {"Win", "ZcStringPref", kNilID, Step::kStringSet, 0, ".\\UI\\PellorySafe.zst"},
    {"ShowInfo", "ZcBoolPref", ZcFourCC("IIsh"), Step::kDefault, 0, nullptr},
    {"ShowControls", "ZcBoolPref", ZcFourCC("COsh"), Step::kDefault, 0, nullptr},
    {"ShowOps", "ZcBoolPref", ZcFourCC("OPsh"), Step::kDefault, 0, nullptr},
    {"AsyncPreview", "ZcBoolPref", ZcFourCC("OPsy"), Step::kDefault, 1, nullptr},
    {"OpsPreview", "ZcBoolPref", ZcFourCC("OPpr"), Step::kDefault, 1, nullptr},
    {"LiPrev", "ZcBoolPref", ZcFourCC("D3hi"), Step::kDefault, 1, nullptr},
    {"LiDir", "ZcBoolPref", ZcFourCC("D3pr"), Step::kBoolSync, 1, nullptr},
    {"LiSky", "ZcBoolPref", ZcFourCC("D3sy"), Step::kDefault, 1, nullptr},
    {"LiAmb", "ZcBoolPref", ZcFourCC("D3sa"), Step::kBoolSync, 1, nullptr},
    {"Tool", "ZcIDPref", ZcFourCC("Tool"), Step::kDefault, static_cast<int32_t>(ZcFourCC("Pant")), nullptr},
    {"SideSide", "ZcBoolPref", ZcFourCC("OPss"), Step::kDefault, 1, nullptr},
    {"ViewSub", "ZcBoolPref", ZcFourCC("VWsb"), Step::kDefaultWithCodeRepair, 1, nullptr},
    {"ViewTC", "ZcBoolPref", ZcFourCC("VWtc"), Step::kDefaultWithCodeRepair, 1, nullptr},
    {"TipsFolder", "ZcStringPref", kNilID, Step::kFolderSync, 0, ".\\Tips"},
    {"ProjFolder", "ZcStringPref", ZcFourCC("PrPa"), Step::kFolderSync, 0, ".\\Projects"},
    {"SaveFolder", "ZcStringPref", ZcFourCC("SSff"), Step::kFolderSync, 0, ""},
    {"LightsFolder", "ZcStringPref", kNilID, Step::kFolderSync, 0, ".\\Lights"},
    {"MaterialsFolder", "ZcStringPref", kNilID, Step::kFolderSync, 0, ".\\Materials"},
    {"NumUndo", "ZcIntPref", ZcFourCC("UNli"), Step::kDefaultWithCodeRepair, 20, nullptr},
    {"UpdateFolder", "ZcStringPref", ZcFourCC("SCuf"), Step::kUpdateFolder, 0, ""},
    {"BackG", "ZcIntPref", ZcFourCC("BacG"), Step::kIntSync, 0, nullptr},
};

constexpr ZcID kPanelCodes[] = {
    ZcFourCC("FSsh"), ZcFourCC("FSca"), ZcFourCC("FSok"), ZcFourCC("SEsh"),
    ZcFourCC("SEok"), ZcFourCC("SEca"), ZcFourCC("SEsp"),
};

// The default step for class P with value type V: a stored P keeps its value
// (and its code, unless a repair fills in a missing one) and takes the
// default; an absent key is created at its default with the row's code.
template <typename P, typename V>
void RegisterDefault(ZcPrefs& store, const ZcDefaultPrefRow& row, V defaultValue, bool repairCode) {
  const ZcString key(row.key);
  if (P* found = ZcPrefCast<P>(store.FindPref(key))) {
    if (repairCode && found->GetEventCode() == kNilID) found->SetEventCode(row.code, true);
    found->SetDefault(defaultValue);
    found->SetChanged(false);
    return;
  }
  P* created = ZcPrefCast<P>(store.AddPref(key, P::StaticClassName(), row.code));
  if (!created) return;  // another class holds the key; it only took the code
  created->StoreValue(defaultValue);
  created->SetDefault(defaultValue);
  created->SetChanged(false);
}

void RegisterDefaultStep(ZcPrefs& store, const ZcDefaultPrefRow& row, bool repairCode) {
  const ZcString className(row.className);
  if (className.Equals(ZcBoolPref::StaticClassName())) {
    RegisterDefault<ZcBoolPref>(store, row, row.number != 0, repairCode);
  } else if (className.Equals(ZcIDPref::StaticClassName())) {
    RegisterDefault<ZcIDPref>(store, row, static_cast<ZcID>(row.number), repairCode);
  } else if (className.Equals(ZcIntPref::StaticClassName())) {
    RegisterDefault<ZcIntPref>(store, row, row.number, repairCode);
  }
}

void RegisterUpdateFolder(ZcPrefs& store, const ZcDefaultPrefRow& row) {
  const ZcString key(row.key);
  ZcString folder;
  GetStringPref(store, folder, key, ZcString(), row.code, false);
  // A folder the user set stays, whatever it names (a value of spaces
  // included); an empty one, or one of another system, is not set. The
  // program's folder then is the value and the default alike, so it is never
  // written to the file and follows the program when it moves.
  if (folder.Length() != 0 && !NamesForeignFolder(folder)) return;
  const ZcString builtIn = BuiltInUpdateFolder();
  SetStringPref(store, builtIn, key, builtIn, row.code);
}

void RegisterRow(ZcPrefs& store, const ZcDefaultPrefRow& row) {
  const ZcString key(row.key);
  switch (row.step) {
    case Step::kStringSet: {
      const ZcString text(row.text);
      SetStringPref(store, text, key, text, row.code);
      break;
    }
    case Step::kDefault:
    case Step::kDefaultWithCodeRepair:
      RegisterDefaultStep(store, row, row.step == Step::kDefaultWithCodeRepair);
      break;
    case Step::kBoolSync: {
      bool value = row.number != 0;
      SyncBoolPref(store, value, key, row.number != 0, row.code);
      break;
    }
    case Step::kFolderSync: {
      ZcString folder(row.text);
      GetStringPref(store, folder, key, folder, row.code, true);
      break;
    }
    case Step::kUpdateFolder:
      RegisterUpdateFolder(store, row);
      break;
    case Step::kIntSync: {
      int32_t value = row.number;
      SyncIntPref(store, value, key, row.number, row.code);
      break;
    }
  }
}

}  // namespace

const ZcDefaultPrefRow* DefaultPrefRows(uint32_t& count) {
  count = static_cast<uint32_t>(sizeof(kDefaultPrefRows) / sizeof(kDefaultPrefRows[0]));
  return kDefaultPrefRows;
}

const ZcID* PrefsPanelCodes(uint32_t& count) {
  count = static_cast<uint32_t>(sizeof(kPanelCodes) / sizeof(kPanelCodes[0]));
  return kPanelCodes;
}

ZcString BuiltInUpdateFolder() { return GetProgramFolder(); }

bool NamesForeignFolder(const ZcString& folder) {
  const ZcClearedText& text = folder.Std();
  const bool drive = text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
  return drive || text.rfind("\\\\", 0) == 0;
}

bool RegisterDefaultPrefs(bool starting) {
  if (!starting) return false;
  // The store always exists here: the file was read just before, and
  // GetPrefList makes an empty store when nothing was read.
  const ZcPtr<ZcPrefs> store = GetPrefList();
  if (!store) return false;

  uint32_t codeCount = 0;
  const ZcID* codes = PrefsPanelCodes(codeCount);
  if (ZcEventQue* table = ZcEventQue::Get()) {
    for (uint32_t i = 0; i < codeCount; ++i) table->AddRecipient(codes[i], store.Get(), kPrefEventPriority);
  }

  uint32_t rowCount = 0;
  const ZcDefaultPrefRow* rows = DefaultPrefRows(rowCount);
  for (uint32_t i = 0; i < rowCount; ++i) RegisterRow(*store, rows[i]);
  return false;
}
