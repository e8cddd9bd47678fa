#pragma once
// The framework's default preferences, registered by the preference
// module's hook on hook list 3, right after the preferences file was read.
//
// The hook first subscribes the store to the codes of the file-save options
// and settings panels (ZcPrefs::HandleEvent), then gives each row of the
// table below its class, default and event code: an absent key is created
// with its default as its value, a key the file supplied keeps its value
// (except "Win", which is always reset, and empty folders, which are
// refilled). Registration sends nothing. Because a preference at its
// default is never written, this is also what brings every default back at
// each start.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

// How a row registers its key.
enum class ZcDefaultPrefStep : int32_t {
  // SetStringPref with the default as value and default: the value is
  // reset whatever the file held.
  kStringSet,
  // Creates an absent key with value and default; a stored one keeps its
  // value and code and takes the default. Bool, id and int rows.
  kDefault,
  // As kDefault, and a stored one without an event code takes the row's.
  kDefaultWithCodeRepair,
  // SyncBoolPref with a variable holding true.
  kBoolSync,
  // GetStringPref seeding an empty value with the default: a folder stored
  // relative to the resources folder (the save re-syncs these rows too).
  kFolderSync,
  // GetStringPref without seeding; an empty value then becomes the built-in
  // update folder, the default staying empty.
  kUpdateFolder,
  // SyncIntPref with a variable holding 0 and the default 0.
  kIntSync,
};

struct ZcDefaultPrefRow {
  const char* key;
  const char* className;
  ZcID code;  // kNilID: no event code
  ZcDefaultPrefStep step;
  int32_t number;     // the default of a bool (0 or 1), id or int row
  const char* text;   // the default of a text row
};

// The rows in registration order.
const ZcDefaultPrefRow* DefaultPrefRows(uint32_t& count);

// The panel codes the store subscribes to, in order.
const ZcID* PrefsPanelCodes(uint32_t& count);

// The update folder an unset "UpdateFolder" takes: the program's own folder.
ZcString BuiltInUpdateFolder();
// A folder written for another system: a drive letter and a colon
// ("S:\Programs\PellorySafe", the update folder of the Windows builds) or a
// network path beginning with two backslashes. It names no folder here.
bool NamesForeignFolder(const ZcString& folder);

// The hook: with true, subscribes the store and registers every row; with
// false it does nothing. Never vetoes.
bool RegisterDefaultPrefs(bool starting);
