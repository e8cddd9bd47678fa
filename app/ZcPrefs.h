#pragma once
// ZcPrefs: the one preference store of the program, the root object of the
// preferences file.
//
// The store is a list of preferences ("Items") found by key: the first one
// whose key equals the key asked for, exactly and case counting. Components
// never build preferences: they ask the store (mostly through the access
// functions), which creates a missing one by class name through the class
// registry, gives it the caller's event code and subscribes it. Keys need not
// be unique (a file may bring two preferences with one key); only the first
// is ever found.
//
// Change tracking: creating a preference marks the store changed; changing a
// value marks the preference. IsChanged folds the preferences' flags into
// the store's, and the file is written at exit only when it answers true.
//
// The store is also an event recipient: it handles the show, cancel and ok
// codes of the file-save options and settings panels (HandleEvent), keeping
// a snapshot of the panels' preferences while a panel is open.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcSerialObjects.h"

using ZcPrefVector = std::vector<ZcPtr<ZcPreferenceObj>>;

// The class of the store's "Items" field: an object list of preferences.
// Reading appends (an old "ZcFilePath" entry as a "ZcStringPref"), skips an
// unknown class with its block and drops objects that are no preference.
class ZcSerialGlobalList : public ZcSerialObjects<ZcPrefVector, ZcPreferenceObj> {
 public:
  explicit ZcSerialGlobalList(const ZcString& name, ZcInlineSerialization* owner = nullptr);
  ZcString ClassName() const { return ZcString("ZcSerialGlobalList"); }
  // Copies the field's name, flags and skip-default option, and shares every
  // preference of `other` (one more reference each).
  void AssignShared(const ZcSerialGlobalList& other);
};

// What a panel's show takes of its preferences, for its cancel to put back.
// A settings-panel value that no show has taken yet counts as equal to the
// preference's current value, so a cancel before any show restores nothing.
struct ZcPrefsPanelSnapshot {
  double jpegQual = 100.0;
  bool showBackColor = false;
  bool showBackImage = false;
  ZcRgbaFloats backColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool showBackColorTaken = false;
  bool showBackImageTaken = false;
  bool backColorTaken = false;
};

class ZcPrefs : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  // An empty store whose list leaves out preferences at their default when
  // written; subscribed to nothing.
  ZcPrefs();
  ZcPrefs(const ZcPrefs&) = delete;
  ZcPrefs& operator=(const ZcPrefs&) = delete;
  // Releases its preferences, then leaves its panel codes.
  ~ZcPrefs() override = default;

  static ZcString StaticClassName() { return ZcString("ZcPrefs"); }
  ZcString ClassName() const override { return StaticClassName(); }
  // Never on one line.
  bool IsCompact() const override { return false; }
  // The panel codes (ZcPrefsPanels.cpp): a show takes a snapshot of the
  // panel's preferences, a cancel closes the panel (its show code sent with
  // false) and puts the snapshot back, broadcasting each restored preference,
  // an ok only closes the panel. Answers nothing, not even a query, and does
  // nothing for a query.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The first preference whose key equals `key` exactly, or null. Borrowed:
  // valid while the store holds it. Slots of disposed objects are cleared.
  ZcPreferenceObj* FindPref(const ZcString& key) const;
  // The preference of `key`, whatever its class; when there is none, a new
  // object of `className` (through the class registry) appended to the list,
  // marking the store changed but not the new preference. With a code other
  // than the no-event code the preference (found or new) takes that code and
  // is subscribed to it. Null only when `className` names no preference
  // class the registry holds. Borrowed.
  ZcPreferenceObj* AddPref(const ZcString& key, const ZcString& className, ZcID eventCode);

  // Whether anything must be saved: the store's flag, or else the flags of
  // all preferences, which are then folded into the store's flag.
  bool IsChanged();
  // Clears the store's flag and every preference's.
  void ClearChanged();
  // The store's own flag only.
  bool StoreMarkedChanged() const { return m_Changed; }
  void MarkChanged() { m_Changed = true; }

  void SetFileName(const ZcString& path) { m_FilePath = path; }
  const ZcString& GetFileName() const { return m_FilePath; }
  // Why the file at the path could not be read whole (empty when it was, or
  // when there was none). The first save moves such a file aside, under a
  // name ending ".unreadable", and tells the user, before writing over it.
  void SetUnreadFileProblem(const ZcString& problem) { m_UnreadFileProblem = problem; }
  const ZcString& UnreadFileProblem() const { return m_UnreadFileProblem; }

  // A new store (count 1) holding the same preference objects, with the same
  // field settings, changed flag, file path, panel snapshot, shared
  // preferences and what was seen of the file. The instance name is not
  // copied.
  virtual ZcPrefs* Duplicate() const;

  // Copies of the program that run at the same time each keep a store of
  // their own over one file. The store notes each preference as the file
  // gave it (NoteSeen, once the file is read) and as this copy last wrote
  // it: a preference whose fields now differ from that, or one the file did
  // not give that is off its default, is one this copy changed, and only
  // those are written over what the file holds (SavePrefs). Registering a
  // default changes nothing of what is seen.
  void NoteSeen();

  // Names a text preference that another copy of the program, running at
  // the same time, may write to the file while this one uses it (the salt,
  // which the copy that asks first makes): `seen` is the value the file
  // held when this copy read it, empty for none. A key named before keeps
  // what it had.
  void ShareWithOtherCopies(const ZcString& key, const ZcString& seen);
  // Takes into the store each shared preference that another copy wrote to
  // the file since this one last read, wrote or took it (the file holds a
  // value other than the one seen), as seen: this copy did not change it.
  // kWrittenSince when it took one; kFirstRead where this copy had never
  // read the file (it had no settings folder as it started, the user
  // database slow to say whether the folder was the user's: SetFileRead),
  // what it took then being no other copy's change but what a start reads;
  // kNone when it took none. A file that is missing or cannot be read whole
  // gives nothing. Run with the settings folder locked (ZcPrefsFileLock,
  // ZcPrefsFile.h).
  enum class SharedTaken { kNone, kFirstRead, kWrittenSince };
  SharedTaken TakeSharedFromFile();
  // Whether the store was read from its file (or found it missing) as it
  // was made: false for one made with no settings folder, until its first
  // reading of the file (TakeSharedFromFile) or save.
  void SetFileRead(bool read) { m_FileRead = read; }
  // The text preference `key` as the file on the disk holds it now, read
  // again: what a step that relies on the file holding a value (the salt a
  // file is encrypted with) looks at. False, `value` empty, when the file
  // is missing, cannot be read whole or holds no such text. Run with the
  // settings folder locked.
  bool ReadFromFile(const ZcString& key, ZcString& value);
  // The preference `key` counts as changed here (NoteSeen), so that the
  // next save writes it over whatever the file holds: for a value the file
  // must hold that it lost or never got.
  void CountAsChangedHere(const ZcString& key) { m_Seen.erase(key.StdCopy()); }

  // Writes the store to its file (ZcPrefsFile.h): resolves the path
  // (creating its folder), re-syncs the folder preferences to their form
  // relative to the resources folder, and when IsChanged answers true or
  // this copy changed a preference, with the settings folder locked, reads
  // the file again and writes it as "Preferences" with what it holds and
  // the preferences this copy changed (see NoteSeen) in place of its own,
  // every preference off its default. Where the file is missing or cannot
  // be read whole the whole store is written, a file that this copy could
  // not read at its start moved aside first. Then clears every changed flag
  // and notes the store as seen. False when the file could not be written
  // (the user has been told); true when it was written or nothing had
  // changed.
  bool SavePrefs();

  ZcSerialGlobalList& Items() { return m_Items; }
  const ZcSerialGlobalList& Items() const { return m_Items; }
  ZcPrefVector& List() { return m_Items.List(); }
  const ZcPrefsPanelSnapshot& PanelSnapshot() const { return m_Snapshot; }

  static ZcStreamable* Create() { return new ZcPrefs(); }
  static bool RegisterClass(bool starting);

 private:
  void ShowFileSavePanel(const ZcPtr<ZcEventData>& payload);
  void RestoreFileSavePanel();
  void ShowSettingsPanel(const ZcPtr<ZcEventData>& payload);
  void RestoreSettingsPanel();
  // Sends `showCode` with false, in the store's name: the panel closes.
  void SendCloseRequest(ZcID showCode);

  // A shared preference's key and the value the file held when this copy
  // last read or wrote it.
  struct SharedPref {
    ZcString key;
    ZcString seen;
  };
  // What the file was written with: each shared preference's value now.
  void NoteSharedWritten();
  // Whether this copy changed `pref` since the file gave it or this copy
  // wrote it (see NoteSeen).
  bool ChangedHere(ZcPreferenceObj& pref) const;
  // The file's store (read whole) with the preferences this copy changed in
  // place of the file's own, or this store where there is no such file.
  ZcPtr<ZcPrefs> StoreToWrite();

  ZcSerialGlobalList m_Items{ZcString("Items"), this};
  bool m_Changed = false;
  ZcString m_FilePath;
  ZcString m_UnreadFileProblem;
  ZcPrefsPanelSnapshot m_Snapshot;
  std::vector<SharedPref> m_Shared;
  bool m_FileRead = true;
  // A fingerprint of each key's first preference as last seen.
  std::map<std::string, uint64_t> m_Seen;
};

// The global store reference. When it is empty the preferences file is
// loaded; when that gives no store, a new empty one is installed. Callers
// use the result through ZcPtr's validity rule.
ZcPtr<ZcPrefs>& GetPrefList();
