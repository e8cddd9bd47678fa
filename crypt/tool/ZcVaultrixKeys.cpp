// ZcVaultrix, the "Keys" panel: the password with its strength rating, the
// acceptance tests, and the salt with its encrypted copy in the preferences.

#include <cstring>
#include <vector>

#include "app/ZcHostPreferences.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"
#include "crypt/ZcxKey.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "platform/kernel/Folders.h"
#include "platform/kernel/Random.h"
#include "platform/win32/WinErrors.h"
#include "platform/win32/User32.h"

namespace {

using namespace vaultrix_message;

constexpr ZcID kStrengthPrefix = ZcFourCC("Ms34");
constexpr ZcID kBlankLabel = ZcFourCC("Ms35");

constexpr const char* kSaltKey = "Salt";
constexpr ZcID kSaltPrefCode = ZcFourCC("UTsa");
constexpr ZcID kSaltBoxCode = ZcFourCC("UTso");
constexpr ZcID kSaltTaken = ZcFourCC("VxSt");
constexpr ZcID kSaltNotStored = ZcFourCC("VxSn");
// What a first salt question that made no salt says.
constexpr const char* kNoSaltMade = "No salt was made: type one, or start the program again.";
constexpr const char* kNoSaltMadeWhileInUse =
    "No salt was made: type one, or start the program again once that copy is done.";
// A new salt: 32 random bytes, shown as "0x" and 64 hex digits.
constexpr uint32_t kNewSaltBytes = 32;

// The commonly used passwords, tested in this order. A whole word matches a
// password equal to it; a prefix row every non-empty leading part of it; a
// soft row every text that shares its beginning, which caps the score
// instead of condemning it. Case of a-z is ignored throughout.
enum class Match : uint8_t { WholeWord, Prefix, RepeatedCharacter, Soft };
struct CommonPassword {
  Match match;
  const char* text;
};
constexpr CommonPassword kCommonPasswords[] = {
    {Match::WholeWord, "password"},
    {Match::WholeWord, "admin"},
    {Match::WholeWord, "hello"},
    {Match::Prefix, "1234567890"},
    {Match::WholeWord, "iloveyou"},
    {Match::Prefix, "qwertyuiop"},
    {Match::Prefix, "987654321"},
    {Match::Prefix, "123abc"},
    {Match::Prefix, "654321"},
    {Match::Prefix, "1q2w3e4r5t"},
    {Match::Prefix, "letmein"},
    {Match::RepeatedCharacter, nullptr},
    {Match::Soft, "password"},
    {Match::Soft, "123456789"},
};

bool Matches(const CommonPassword& row, const ZcString& password) {
  switch (row.match) {
    case Match::WholeWord:
      return password.Size() == std::strlen(row.text) && password.Compare(row.text, false) == 0;
    case Match::Prefix:
      return password.Size() <= std::strlen(row.text) && password.SharesPrefix(ZcString(row.text), false);
    case Match::RepeatedCharacter:
      return password.Size() >= 2 && password.IsOneRepeatedChar();
    case Match::Soft:
      return password.SharesPrefix(ZcString(row.text), false);
  }
  return false;
}

enum class Commonness : uint8_t { None, Soft, Common };

Commonness FindCommon(const ZcString& password) {
  for (const CommonPassword& row : kCommonPasswords) {
    if (row.match == Match::Soft) continue;
    if (Matches(row, password)) return Commonness::Common;
  }
  for (const CommonPassword& row : kCommonPasswords) {
    if (row.match == Match::Soft && Matches(row, password)) return Commonness::Soft;
  }
  return Commonness::None;
}

void CapAt(int16_t& score, int16_t cap) {
  if (score > cap) score = cap;
}

// The label of each score from -1 to 7.
constexpr ZcID kStrengthLabels[] = {
    ZcFourCC("Ms26"), ZcFourCC("Ms27"), ZcFourCC("Ms27"), ZcFourCC("Ms28"), ZcFourCC("Ms29"),
    ZcFourCC("Ms30"), ZcFourCC("Ms31"), ZcFourCC("Ms32"), ZcFourCC("Ms33"),
};

// How a strength message looks: commonly used stops, weak alerts, moderate
// to strong is plain, stronger is good news.
int32_t StrengthKind(int16_t score) {
  if (score == -1) return kMessageStop;
  if (score >= 0 && score <= 2) return kMessageAlert;
  if (score >= 6 && score <= 7) return kMessageOk;
  return kMessagePlain;
}

}  // namespace

int16_t ZcVaultrix::PasswordStrength(const ZcString& password, ZcString& label) {
  if (password.IsEmpty()) {
    label = Message(kBlankLabel);
    return 0;
  }
  const size_t length = password.Size();
  int16_t score = static_cast<int16_t>((length >= 8) + (length >= 12) + (length >= 16) + password.HasLetter() +
                                       password.HasMixedCase() + password.HasDigit() + password.HasPunctuation());
  if (length < 8) {
    CapAt(score, 1);
  } else if (length < 12) {
    CapAt(score, 3);
  }
  const Commonness common = FindCommon(password);
  if (common == Commonness::Common) score = -1;
  if (common == Commonness::Soft) CapAt(score, 1);
  // Sheer length counts for something, even in a common or repeated text.
  if (length >= 32 && score < 6) ++score;
  if (length >= 64 && score < 6) ++score;
  if (!password.HasDigit() || !password.HasPunctuation()) CapAt(score, 2);
  if (length < 16) CapAt(score, 6);
  label = Message(kStrengthLabels[score + 1]);
  return score;
}

bool ZcVaultrix::IsPasswordAcceptable() const {
  ZcString label;
  const int16_t score = PasswordStrength(m_Password, label);
  return score >= 3 || (m_AllowWeak && score != 0);
}

bool ZcVaultrix::IsSaltAcceptable() const { return m_SaltText.Size() >= 12 && m_SaltText.HasDigit(); }

ZcPtr<ZcEventData> ZcVaultrix::PasswordCase(ZcID /*code*/, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) return ZcSecretTextReply(m_Password);
  auto* typed = ZcEventCast<ZcStringEventData>(payload);
  if (typed == nullptr) return ZcPtr<ZcEventData>();
  ZcClearSecretText(m_Password);
  m_Password = typed->text;
  // The rating takes the alerts line that named the digest shown, and a
  // digest of the password is of another one now.
  ForgetDigest();
  ShowStrength(PasswordStrength(m_Password, m_StrengthLabel));
  return ZcPtr<ZcEventData>();
}

void ZcVaultrix::ShowStrength(int16_t score) {
  // The message carries the label, never the password. The blank test is
  // made on the label, so a layout whose blank label differs in case still
  // says that the password is blank.
  ZcString text = Message(kStrengthPrefix);
  if (m_StrengthLabel.SharesPrefix(ZcString("Blank"), false)) {
    text = Message(kBlankPassword);
  } else {
    text.Append(m_StrengthLabel);
  }
  ShowRating(text, ZcString(), StrengthKind(score));
}

ZcPtr<ZcEventData> ZcVaultrix::StrengthCase(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (!query) return ZcPtr<ZcEventData>();
  PasswordStrength(m_Password, m_StrengthLabel);
  return ZcMake<ZcStringEventData>(m_StrengthLabel);
}

bool ZcVaultrix::StoreSalt() {
  ZcClearSecretText(m_StoredSalt);
  m_StoredSalt = ZcxProtectStoredSalt(m_SaltText);
  return false;
}

bool ZcVaultrix::LoadSalt() {
  if (m_StoredSalt.IsEmpty()) return true;
  ZcClearSecretText(m_SaltText);
  m_SaltText = ZcxRecoverStoredSalt(m_StoredSalt);
  return false;
}

bool ZcVaultrix::GenerateSalt() {
  uint8_t bytes[kNewSaltBytes];
  if (!ZkRandomBytes(bytes, sizeof bytes)) return false;
  ZcClearSecretText(m_SaltText);
  m_SaltText.SetHexBytes(bytes, kNewSaltBytes, true);
  ZcSecureZero(bytes, sizeof bytes);
  return true;
}

void ZcVaultrix::KeepSaltInPrefs() {
  StoreSalt();
  SetStringPref(m_StoredSalt, ZcString(kSaltKey), ZcString(), kSaltPrefCode);
}

void ZcVaultrix::RegisterSaltPref() {
  ZcString stored;
  GetStringPref(stored, ZcString(kSaltKey), ZcString(), kSaltPrefCode, false);
  // Another copy of the program, started with this one, may make the salt
  // (or have one typed into it) and write it while this one runs.
  if (ZcPrefs* store = GetPrefList().Get()) store->ShareWithOtherCopies(ZcString(kSaltKey), stored);
  ZcClearSecretText(stored);
}

void ZcVaultrix::SaveSalt() {
  KeepSaltInPrefs();
  // Files may be encrypted with the salt before the program ends: the
  // preferences file holds it from now on, whatever happens to this run.
  // A failed save has told the user, as the save at exit does, and leaves
  // the store changed, so that the save at exit tries once more.
  SaveHostPreferences();
}

void ZcVaultrix::FillSalt(bool waiting) {
  if (!m_SaltText.IsEmpty()) return;
  // The salt the start read with the settings needs no lock to be shown: it
  // is read again, locked, before it is used.
  GetStringPref(m_StoredSalt, ZcString(kSaltKey), ZcString(), kSaltPrefCode, false);
  if (!m_StoredSalt.IsEmpty()) {
    LoadSalt();
    return;
  }
  // Without a settings folder a new salt would be kept nowhere: the start
  // said why there is none, and the box stays empty for a salt typed.
  ZcString settings;
  GetPrefsFilePath(settings);
  if (settings.IsEmpty()) return;
  // Copies started at once each read a file without a salt at their start:
  // the file is read again, with the settings folder locked until the new
  // salt is saved, so the copy that asks first makes the salt that every
  // other one then finds, however long its disk takes to write it.
  const ZcPrefsFileLock lock(waiting ? ZkLockWait::kBounded : ZkLockWait::kNone);
  if (!waiting && lock.Outcome() == ZkLockOutcome::kBusy) {
    // Once the window shows, at the timer's first round.
    if (m_SaltFillTimer == 0) m_SaltFillTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &OnSaltFillTimer);
    return;
  }
  if (lock.Refusal() == ERROR_CANCELLED) {
    ShowMessage(Message(kCancelled), ZcString(kNoSaltMade), kMessageAlert);
    return;
  }
  if (lock.Refusal() != 0) {
    ShowSettingsInUse(lock.Holder(), kNoSaltMadeWhileInUse);
    return;
  }
  if (ZcPrefs* store = GetPrefList().Get()) static_cast<void>(store->TakeSharedFromFile());
  GetStringPref(m_StoredSalt, ZcString(kSaltKey), ZcString(), kSaltPrefCode, false);
  if (!m_StoredSalt.IsEmpty()) {
    LoadSalt();
    return;
  }
  // Without random bytes there is no salt to keep: the box stays empty, and
  // its next question tries again.
  if (!GenerateSalt()) return;
  SaltGeneratedThisRun() = true;
  SaveSalt();
  TakeSaltSavedBeside();
}

void ZcVaultrix::TakeSaltSavedBeside() {
  // Where the settings lock holds no other machine back (a home on a share
  // that carries no locks between machines), another machine's first start
  // may save its own first salt over this one's: the salt the file holds is
  // the one, and the copy that made it is the one that reminds of it.
  ZcPrefs* store = GetPrefList().Get();
  ZcString stored;
  const bool read = store != nullptr && store->ReadFromFile(ZcString(kSaltKey), stored);
  const bool another = read && !stored.IsEmpty() && !stored.Equals(m_StoredSalt);
  ZcClearSecretText(stored);
  if (!another || store->TakeSharedFromFile() == ZcPrefs::SharedTaken::kNone) return;
  GetStringPref(m_StoredSalt, ZcString(kSaltKey), ZcString(), kSaltPrefCode, false);
  LoadSalt();
  SaltGeneratedThisRun() = false;
}

void ZcVaultrix::OnSaltFillTimer(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  ZcVaultrix* tool = VaultrixSingleton().Get();
  if (tool == nullptr || tool->m_SaltFillTimer != timer) {
    KillTimer(nullptr, timer);  // its component is gone
    return;
  }
  // Inside another command's pump the timer stays, for a round after it.
  if (tool->m_RunningOperation != kNilID) return;
  KillTimer(nullptr, timer);
  tool->m_SaltFillTimer = 0;
  // The report pumps messages, and a quit carried out there releases the
  // singleton: the component lives on until the step is done.
  ZcPtr<ZcVaultrix> self(tool);
  tool->FillSaltOnceShown();
}

void ZcVaultrix::ShowSaltInItsBox() {
  // Sent as this component's: its own case does not take it for a typed one.
  if (ZcEventQue* table = ZcEventQue::Get()) {
    table->Send(kSaltBoxCode, AsRecipient(), ZcSecretTextReply(m_SaltText), false);
  }
}

void ZcVaultrix::TakeTypedSalt(const ZcString& typed) {
  ZcClearSecretText(m_SaltText);
  m_SaltText = typed;
  KeepSaltInPrefs();
  m_SaltTyped = true;
  // Setting the timer again starts its pause again.
  m_SaltPauseTimer = SetTimer(nullptr, m_SaltPauseTimer, kSaltTypingPauseMs, &OnSaltTypingPause);
}

void ZcVaultrix::OnSaltTypingPause(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  ZcVaultrix* tool = VaultrixSingleton().Get();
  if (tool != nullptr && tool->m_SaltPauseTimer == timer) {
    tool->StoreTypedSalt();
  } else {
    KillTimer(nullptr, timer);  // its component is gone
  }
}

void ZcVaultrix::StoreTypedSalt() {
  if (m_SaltPauseTimer != 0) KillTimer(nullptr, m_SaltPauseTimer);
  m_SaltPauseTimer = 0;
  if (!m_SaltTyped) return;
  m_SaltTyped = false;
  // A save that waits for another copy's lock answers, under a report of its
  // own; one refused says so (SavePrefs), and the salt stays changed, to be
  // saved before it is used.
  const ZcVaultrixWaitReport waiting(Message(vaultrix_message::kWaitingForSettings));
  SaveSalt();
}

uint32_t ZcVaultrix::TakeStoredSalt(std::string* holder) {
  const ZcPrefsFileLock lock;
  if (holder != nullptr) *holder = lock.Holder();
  if (lock.Refusal() != 0) return lock.Refusal();
  // A salt typed here and not saved yet is the newest of all.
  if (m_SaltTyped) {
    StoreTypedSalt();
    return 0;
  }
  ZcPrefs* store = GetPrefList().Get();
  const ZcPrefs::SharedTaken taken = store ? store->TakeSharedFromFile() : ZcPrefs::SharedTaken::kNone;
  if (taken == ZcPrefs::SharedTaken::kNone) return 0;
  GetStringPref(m_StoredSalt, ZcString(kSaltKey), ZcString(), kSaltPrefCode, false);
  LoadSalt();
  ShowSaltInItsBox();
  // The file read for the first time (a settings folder heard late) holds
  // the salt as a start finds it: no other copy changed it.
  if (taken == ZcPrefs::SharedTaken::kWrittenSince) ShowMessage(Message(kSaltTaken), ZcString(), kMessageInfo);
  return 0;
}

bool ZcVaultrix::KeyStillStored(ZcxFlags flags, const ZcString& salt, SaltCheck* check) {
  SaltCheck found;
  bool stored = !flags.useSalt;
  if (!stored) {
    const ZcPrefsFileLock lock;
    bool flushFailed = false;
    if (lock.Refusal() != 0) {
      found.doubt = SaltDoubt::kSettingsInUse;
      found.holder = lock.Holder();
    } else if (SaltIsStored(salt, &flushFailed)) {
      stored = true;
    } else {
      found.doubt = flushFailed ? SaltDoubt::kNotFlushed : SaltDoubt::kChanged;
    }
  }
  if (check != nullptr) *check = found;
  return stored;
}

void ZcVaultrix::ShowSettingsInUse(const std::string& holder, const char* detail, const ZcString& about,
                                   int32_t kind) {
  ZcString text = LockHolderSentence(holder);
  text.AppendText(detail);
  text.Append(about);
  ShowMessage(Message(vaultrix_message::kSettingsInUse), text, kind);
}

bool ZcVaultrix::SaltIsStored(const ZcString& salt, bool* flushFailed) {
  if (flushFailed != nullptr) *flushFailed = false;
  ZcPrefs* store = GetPrefList().Get();
  ZcString path;
  GetPrefsFilePath(path);
  ZcString written;
  bool stored = store && store->ReadFromFile(ZcString(kSaltKey), written);
  if (stored) {
    ZcString inFile = ZcxRecoverStoredSalt(written);
    stored = ZcxSameSalt(inFile, salt);
    for (ZcString* secret : {&written, &inFile}) ZcClearSecretText(*secret);
  }
  if (!stored) return false;
  // Read back from the file, and the file's name on the disk: a power cut
  // after the encryption must not take the salt with it.
  if (ZkSyncFolderOf(path.StdCopy())) return true;
  if (flushFailed != nullptr) *flushFailed = true;
  return false;
}

bool ZcVaultrix::RefuseSaltNotStored() {
  // One step against the other copies: the salt taken, stored and read back
  // without another copy writing in between. What is said waits until the
  // lock is let go. A wait for another copy's lock answers, under a report
  // of its own; without the lock nothing is encrypted.
  const ZcVaultrixWaitReport waiting(Message(kWaitingForSettings));
  const ZcPrefsFileLock lock;
  if (lock.Outcome() == ZkLockOutcome::kCancelled) {
    ShowMessage(Message(kCancelled), ZcString(), kMessageAlert);
    return true;
  }
  if (lock.Refusal() != 0) {
    ShowSettingsInUse(lock.Holder(), "Nothing was encrypted: the salt could not be read again from the settings.");
    return true;
  }
  const bool typed = m_SaltTyped;
  static_cast<void>(TakeStoredSalt());
  if (!IsSaltAcceptable()) {
    ShowMessage(Message(kWeakSalt), ZcString(), kMessageAlert);
    return true;
  }
  if (SaltIsStored(m_SaltText)) return false;
  // A typed salt was saved just now, and a failure told. Any other was made,
  // typed or loaded earlier and its save failed then, or the file lost it
  // since: it is written again, over whatever the file holds.
  if (!typed) {
    if (ZcPrefs* store = GetPrefList().Get()) store->CountAsChangedHere(ZcString(kSaltKey));
    SaveSalt();
    if (SaltIsStored(m_SaltText)) return false;
  }
  // After the save's own alert, which gave the system's reason: the salt in
  // full, for the user to keep, since no file holds it.
  ShowMessage(Message(kSaltNotStored), m_SaltText, kMessageAlert);
  return true;
}

void ZcVaultrix::FileKey::Clear() {
  ZcClearSecretText(password);
  ZcClearSecretText(salt);
  flags = ZcxFlags();
  known = false;
}

bool ZcVaultrix::TextKey::Take(const FileKey& file) {
  Clear();
  ZcxKey made;
  if (!file.known || !ZcxBuildKey(file.password, file.salt, file.flags, made) || !made.KeepCipherBytes(key)) {
    return false;
  }
  salt = file.salt;
  flags = file.flags;
  known = true;
  return true;
}

bool ZcVaultrix::TextKey::Take(const TextKey& other) {
  Clear();
  if (!other.known || !other.key.KeepCipherBytes(key)) return false;
  salt = other.salt;
  flags = other.flags;
  known = true;
  return true;
}

void ZcVaultrix::TextKey::Clear() {
  key.Clear();
  ZcClearSecretText(salt);
  flags = ZcxFlags();
  known = false;
}

bool ZcVaultrix::RefuseBoxesKey(FileKey& key) {
  key.Clear();
  const auto refuse = [](ZcID message) {
    ShowMessage(Message(message), ZcString(), kMessageAlert);
    return true;
  };
  if (m_Password.IsEmpty()) return refuse(kBlankPassword);
  if (!IsPasswordAcceptable()) return refuse(kWeakPassword);
  key.flags = SyncKeyOptions();
  if (key.flags.useSalt && RefuseSaltNotStored()) return true;
  key.password = m_Password;
  key.salt = m_SaltText;
  key.known = true;
  return false;
}

ZcString ZcVaultrix::KeyChangesSince(const TextKey& kept) {
  const ZcxFlags boxes = SyncKeyOptions();
  std::vector<const char*> changed;
  // The password box's, made into a key with the kept salt and options,
  // the kept one's password being no longer known.
  ZcxKey typed;
  const bool samePassword = !m_Password.IsEmpty() && ZcxBuildKey(m_Password, kept.salt, kept.flags, typed) &&
                            typed.SameCipherBytes(kept.key);
  if (!samePassword) changed.push_back("the password");
  if (boxes.useSalt && kept.flags.useSalt && !ZcxSameSalt(m_SaltText, kept.salt)) changed.push_back("the salt");
  if (boxes.useSalt != kept.flags.useSalt) changed.push_back("Use Salt");
  if (boxes.hashPw != kept.flags.hashPw) changed.push_back("Hash password");
  if (boxes.added != kept.flags.added) changed.push_back("the added salt");
  ZcString text;
  for (const char* name : changed) {
    if (!text.IsEmpty()) text.AppendText(", ");
    text.AppendText(name);
  }
  return text;
}

ZcPtr<ZcEventData> ZcVaultrix::SaltCase(ZcID /*code*/, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) {
    FillSalt(false);
    return ZcSecretTextReply(m_SaltText);
  }
  auto* typed = ZcEventCast<ZcStringEventData>(payload);
  if (typed == nullptr) return ZcPtr<ZcEventData>();
  TakeTypedSalt(typed->text);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::CopySalt(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  ClearMessage();
  std::string holder;
  uint32_t refusal = 0;
  {
    const ZcVaultrixWaitReport waiting(Message(kWaitingForSettings));
    refusal = TakeStoredSalt(&holder);
  }
  if (refusal == ERROR_CANCELLED) {
    ShowMessage(Message(kCancelled), ZcString(), kMessageAlert);
    return ZcPtr<ZcEventData>();
  }
  if (refusal != 0) {
    ShowSettingsInUse(holder, "The salt was not copied: it could not be read again from the settings.");
    return ZcPtr<ZcEventData>();
  }
  if (!IsSaltAcceptable()) {
    ShowMessage(Message(kWeakSalt), ZcString(), kMessageAlert);
    return ZcPtr<ZcEventData>();
  }
  m_SaltText.CopyToClipboard();
  return ZcPtr<ZcEventData>();
}
