#pragma once
// ZcVaultrix: the one component of the file encryption tool. It holds the
// tool's working state (the file paths, the password, the salt, the last
// decrypted bytes and three flags), keeps the tool's settings as preferences
// and receives all 25 of the tool's event codes through one HandleEvent.
//
// Windows, menu items and preferences reach it only through the event table;
// the module (ZcVaultrixModule.h) creates the one instance, subscribes it and
// calls its hooks.
//
// Events, by kind:
//  - values ('UTpw', 'UTso', 'UTst', 'FilA', 'FilB', 'UTba', 'UTaw'): a query
//    is answered with a new payload holding the current value. Two queries
//    do work first: 'UTst' rates the password again, and 'UTso' fills an
//    empty salt (from the preferences, or a new one made and saved);
//  - commands: a query does nothing. The operation commands ('UTec', 'UTdc',
//    'UTee', 'UTes', 'UTei', 'PTtx', 'UTsh', 'UThf', 'UTht', 'UTbt',
//    'UTh1'-'UTh3', 'SFiA', 'SFiB') pump window messages (progress, boxes,
//    dialogs), so while one runs every other one is refused with an alert
//    instead of starting a second operation over the same state;
//  - commands of this program that are not built yet answer with one alert
//    that says so (ShowNotBuiltYet), never silently.
//
// The password, the salt and the decrypted bytes are secrets: strings that
// held them are cleared before they are dropped, and the byte block is
// cleared before it is freed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxKey.h"
#include "crypt/ZcxStatus.h"
#include "crypt/tool/ZcTextFileForm.h"
#include "foundation/ZcEventData.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIdentity.h"
#include "platform/win32/WinTypes.h"

struct ZcxEncryptedFiles;
class ZcVaultrixProgress;
class ZcxPieceDigests;
class ZkFileReader;
class ZkStartSweep;

class ZcVaultrix : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  // A key as a file was read or written with: the password, the salt text
  // and the key options. Its texts are secrets, cleared when let go.
  struct FileKey {
    ZcString password;
    ZcString salt;
    ZcxFlags flags;
    bool known = false;

    FileKey() = default;
    FileKey(const FileKey& other) = default;
    FileKey& operator=(const FileKey& other) = default;
    ~FileKey() { Clear(); }
    void Clear();
  };

  // A key a text's file was read or written with, as the cipher takes it
  // (ZcxKey::KeepCipherBytes: the digest of the material, or without "Hash
  // password" its first bytes, as the format has them), with the salt text
  // and the key options it was made of: what a save over that file needs,
  // and never the password itself, which the user may empty from its box
  // at any time. Its key and salt are cleared when let go.
  struct TextKey {
    ZcxKey key;
    ZcString salt;
    ZcxFlags flags;
    bool known = false;

    TextKey() = default;
    TextKey(const TextKey&) = delete;
    TextKey& operator=(const TextKey&) = delete;
    ~TextKey() { Clear(); }
    // The key of `file` (the password, the salt text and the options), or a
    // copy of `other`: false, the key left unknown, where memory cannot be
    // had.
    bool Take(const FileKey& file);
    bool Take(const TextKey& other);
    void Clear();
  };

  // The tool's codes, in the order the component subscribes to them.
  static constexpr int32_t kCodeCount = 26;
  static const ZcID kCodes[kCodeCount];
  // The editor pane's text, size and show codes.
  static constexpr ZcID kEditorText = ZcFourCC("UTte");
  static constexpr ZcID kEditorSize = ZcFourCC("UTsz");
  // The editor pane shown and activated: it takes the keyboard.
  static constexpr ZcID kEditorShown = ZcFourCC("VWcB");
  // The tool's own messages: a command of a part not built yet, and an
  // operation refused because another one runs.
  static constexpr ZcID kNotBuiltYetMessage = ZcFourCC("VxNB");
  static constexpr ZcID kBusyMessage = ZcFourCC("VxBs");
  // How long the typing in the salt box pauses before the typed salt is
  // saved: each key sends the whole text, and a save waits for the settings
  // lock and the disk.
  static constexpr UINT kSaltTypingPauseMs = 1000;

  // Every member empty or false; reads no preference, subscribes to nothing.
  ZcVaultrix() = default;
  ZcVaultrix(const ZcVaultrix&) = delete;
  ZcVaultrix& operator=(const ZcVaultrix&) = delete;
  // Clears the secrets; the recipient part leaves the event table.
  ~ZcVaultrix() override;

  ZcString ClassName() const override { return ZcString("ZcVaultrix"); }
  // A new component (count 1) with this one's strings, flags and decrypted
  // bytes (in a block of its own); no subscriptions. Null when memory runs
  // out. (Clone, inherited, makes a default one by class name.)
  ZcVaultrix* Duplicate() const;

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // Subscribes the recipient part to the 26 codes with priority 5, in order.
  void Subscribe();

  // Hook of list 3: with true registers the six settings with their
  // defaults and codes, so they exist before the check boxes query them.
  static bool RegisterPrefs(bool starting);

  // The late start-up step: the sweep of the known folders, the banner (when
  // the setting "Banner" is on), then the reminder to keep a salt made in
  // this run.
  void StartUp();
  // The quit step: sets the quitting flag and asks the unsaved-text question;
  // true refuses the quit.
  bool QuitStep();
  // The program ends without asking: unsaved editor text is given up (it
  // stays in the editor until the editor goes), the quit step asks nothing
  // any more, and standard error says what was dropped.
  void DropUnsavedText();

  // The unsaved-text question (see the .cpp); true when the caller must stop.
  bool CheckUnsavedText();
  // The banner text BanT into the editor when the setting is on or `forced`;
  // the text-changed flag is false afterwards either way.
  void ShowBanner(bool forced);
  // Wraps a copy of `text` to the editor's width, puts it into the editor and
  // clears the text-changed flag.
  void ShowEditorText(const ZcString& text);
  // The note the editor now holds is where the user works: the editor takes
  // the keyboard, its caret where the text put it (at the start), as a text
  // editor opening a document does.
  void HandTheEditorTheKeyboard();
  // Text columns of the editor pane: those its font fits when the pane
  // measures them, else its width / 8; 100 when it does not answer.
  int32_t GetEditorColumns();
  // The width ShowEditorText wraps at: one more than the measured columns,
  // so that no line holds more than fit; for a width / 8 estimate, two fewer
  // columns and no fewer than 40.
  int32_t EditorWrapWidth();
  // The editor pane's answer to the size question.
  ZcPtr<ZcEventData> AskEditorSize();

  // Whether the editor holds text that must not be replaced by another
  // component's text: changed by the user, or decrypted.
  bool EditorHoldsProtectedText() const { return m_TextChanged || m_ShowsDecryptedText; }

  void SetTextChanged(bool changed) { m_TextChanged = changed; }
  bool TextChanged() const { return m_TextChanged; }
  void SetQuitting(bool quitting) { m_Quitting = quitting; }
  bool Quitting() const { return m_Quitting; }
  // Set when decrypted text is put into the editor; putting the banner, a
  // how-to text or an empty text there clears it.
  void SetShowsDecryptedText(bool shows) { m_ShowsDecryptedText = shows; }
  bool AllowWeak() const { return m_AllowWeak; }

  // Rates a password from -1 (a commonly used one) to 7 and writes the
  // matching label (a message text) into `label`; an empty password rates 0
  // with the label of "Blank". Reads nothing of the component.
  static int16_t PasswordStrength(const ZcString& password, ZcString& label);
  // The password guard of every command that uses the password: a score of
  // 3 or more, or, while weak passwords are allowed, any score but 0. The
  // strength label is left as it is.
  bool IsPasswordAcceptable() const;
  // At least 12 characters, one of them a decimal digit.
  bool IsSaltAcceptable() const;
  // The key options ("UseSalt", "HashPw", "Added") as the settings hold them
  // now, each kept in step with its control's code.
  static ZcxFlags SyncKeyOptions();

  // The salt kept in the preferences: the stored salt becomes the salt
  // text's bytes enciphered under the stored-salt key, as "0x" and hex
  // digits (the salt text is kept as it is). Returns false.
  bool StoreSalt();
  // The other way: true (nothing changed) when there is no stored salt;
  // otherwise the salt text becomes "0x" and the hex digits of the stored
  // salt's deciphered bytes, and the result is false.
  bool LoadSalt();
  // A new salt text of "0x" and the 64 hex digits of 32 bytes from the
  // system's random source. False (the salt text unchanged) when the source
  // fails. Stores nothing.
  bool GenerateSalt();
  // The two derivation rules of the file names. The encrypted file of an
  // original file: its path with ".zcx" appended, whatever it ends in.
  static ZcString EncryptedPathFor(const ZcString& originalPath);
  // The original file of an encrypted file: its path less a ".zcx" ending in
  // any letter case. False, `originalPath` untouched, without that ending.
  static bool OriginalPathFor(const ZcString& encryptedPath, ZcString& originalPath);

  // "Encrypt file": the checks, then the original file encrypted into the
  // new encrypted file with progress, and the original deleted when asked
  // and confirmed, once the encrypted file's folder is synced. False when the
  // encrypted file is complete and in place.
  bool EncryptFile();
  // "Decrypt file": the checks, then the encrypted file decrypted into the
  // new original file with progress. Nothing is at the original's name
  // unless the plaintext passed its digest, or the file has none and the
  // user said to decrypt it anyway. False when it is in place.
  bool DecryptFile();
  // The encrypted file decrypted into the byte buffer (its plaintext, then
  // 64 zero bytes); a file without a digest only when the user says so.
  // False on success, with no message shown, the file's identity as read
  // kept (m_DecryptedFrom) and the key it was decrypted with in `key`;
  // otherwise the message is shown and the byte buffer is left as it was.
  bool DecryptToMemory(FileKey& key);
  // The encrypted file and, when decrypting, the name of the original file
  // it is written back to, settled before any file is opened: from the
  // preferences, or from the dialog when the stored name cannot serve (a
  // save may name a file that does not exist yet). True (a message shown)
  // when the operation must stop.
  enum class FileUse { kDecrypting, kSaving };
  bool ChooseEncryptedFile(FileUse use);

  // "Save encrypted text": the editor's text encrypted into the encrypted
  // file, which it replaces only once the new file is complete, in the form
  // of the file the text was loaded from (ZcTextFileForm.h) and, over that
  // file (or the one it was last saved to: IsTextsOwnFile), with the key it
  // was read or written with (m_TextKey); to any other file with the boxes'
  // key (RefuseBoxesKey). A save over its own file while the boxes hold
  // another key says what differs, and shows the kept salt where it is no
  // longer the stored one. An empty text is refused, and so is a text that
  // cannot take that form; an existing file other than the one the text was
  // loaded from or last saved to, as it was then, is replaced only when the
  // user confirms, and only while the name names what the user confirmed.
  // No report while the program quits. False when saved (the text-changed
  // flag then cleared).
  bool SaveEncryptedText();
  // The Yes of the unsaved-text question: the text saved into its own file
  // (the one it was loaded from or last saved to, whatever the box names by
  // now: the file about to be opened, say), in that file's form and under
  // the key it was read or written with, replaced without a word while it is
  // as it was then and otherwise only on Yes. A text of no file (a help
  // text, the banner, a new text) goes only to the file the user names in
  // the save chooser (ChooseNewTextFile), under the boxes' key, and an
  // existing one is replaced only on Yes; never to the file the box names.
  // False when saved.
  bool SaveTextToItsOwnFile();
  // Whether `path` names the text's own file: the file it was loaded from or
  // last saved to, by its identity (device and inode) however the name is
  // spelt, or, where another file has taken its place since, a name of the
  // same place (ZkPlaceOf). False for a text of no file.
  bool IsTextsOwnFile(const ZcString& path) const;
  // "Edit encrypted text file": the encrypted file decrypted into memory and
  // its text put into the editor (ZcReadTextFile). A file the editor cannot
  // hold whole is refused with that reason, the editor left as it was, so
  // no save puts a cut text over it. False when the editor holds it.
  bool EditEncryptedText();
  // "View encrypted image file": the encrypted file decrypted into memory,
  // decoded from there by the installed shower and shown in the image view
  // with its folder, file name, depth, size and resolution. The decrypted
  // bytes are freed (wiped) once decoded or refused. False when shown.
  bool ViewEncryptedImage();
  // Whether the editor holds the banner as ShowBanner put it there, no key
  // typed into it since: the program's own text, which "Save encrypted text"
  // refuses (a text the user typed, or pasted, is saved whatever it begins
  // with).
  bool ShowsTheBannerUntouched() const;

  // The SHA-256 displays: the digest of the password, of a file chosen in
  // the dialog, or of the editor's text, sent as 'UTha' ("0x" and 64 hex
  // digits). False when sent; true when a message ended the request. A
  // digest is shown only beside the name of what it is of: the box is
  // emptied as each of them begins, so that no way it ends (a refusal, a
  // cancel, an empty or unreadable file, memory) leaves the digest of
  // another, and it is given a digest together with the alerts line naming
  // it ("Sha256 hash of file" and the file). It is emptied again once that
  // line goes (an operation of the tool begins, a password's rating is
  // shown) and once what it is of changes: the editor's text, or the
  // password, whose digest is the file key itself where the key is the
  // password hashed alone ("Hash password" on, the added salt and the salt
  // off), so that no digest outlives the password it was made of.
  bool HashPassword();
  bool HashFile();
  bool HashText();

  // Prints the editor's text through the print module, titled with the
  // name of the text's own file (none for a text of no file, whatever the
  // box names), with date and page numbers, tabs every 8 columns.
  // True when it refused (no editor text: Ms19; an empty one: Ms40). "Text
  // printed" (Ms41) follows a clean print only. The tool's copy of the text
  // is cleared when done.
  bool PrintText();

  // The operation command running now, kNilID when none.
  ZcID RunningOperation() const { return m_RunningOperation; }

  const ZcString& OriginalPath() const { return m_OriginalPath; }
  const ZcString& EncryptedPath() const { return m_EncryptedPath; }
  const ZcString& Password() const { return m_Password; }
  const ZcString& SaltText() const { return m_SaltText; }
  const ZcString& StoredSalt() const { return m_StoredSalt; }
  const ZcString& StrengthLabel() const { return m_StrengthLabel; }
  ZcByteBuffer& ByteBuffer() { return m_ByteBuffer; }

  // Set when this run made and stored a new salt; the late start-up step then
  // reminds the user to keep it.
  static bool& SaltGeneratedThisRun();

 private:
  struct Operation;
  using Handler = ZcPtr<ZcEventData> (ZcVaultrix::*)(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  // What a code's case is: an operation (refused while another one runs,
  // nothing as a query), another step the user takes whose result comes
  // into sight (a switch or a button whose answer is a message), or a
  // plain case (a box's value, a query).
  enum CaseKind : uint8_t { kPlain, kStep, kOperation };
  struct CodeCase {
    ZcID code;
    Handler handler;
    CaseKind kind;
  };
  static const CodeCase kCases[kCodeCount];

  ZcEventRecipient* AsRecipient() { return this; }
  // A step the user took (an operation, "Copy salt", the weak passwords'
  // switch): its handler, then what it produced and said comes into sight
  // (ZcInterfaceLink::BringResultIntoSight).
  ZcPtr<ZcEventData> RunStep(Handler handler, ZcID code, ZcPtr<ZcEventData>& payload);
  // A message text of the layout, empty when the table lacks it.
  static ZcString Message(ZcID id);

  // Case handlers.
  ZcPtr<ZcEventData> NotBuiltYet(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  // 'UTei': the image view, or "not built yet" while no shower is installed.
  ZcPtr<ZcEventData> ViewImageCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> EditorTextSent(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  // The editor pane was resized: a text this component put there, still as
  // it was put, is wrapped again to the new width.
  ZcPtr<ZcEventData> EditorResized(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> PasswordCase(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> SaltCase(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> StrengthCase(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> CopySalt(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> BannerCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> HowToCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> PrintTextCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> ClearText(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> BannerSetting(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> AllowWeakSwitch(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> FilePathQuery(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> SelectFileCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> EncryptCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> DecryptCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> TextCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);
  ZcPtr<ZcEventData> HashCommand(ZcID code, ZcPtr<ZcEventData>& payload, bool query);

  // The editor's whole text, asked with this component as the sender (so
  // its own case is not called). False when no text box answers with text.
  bool QueryEditorText(ZcString& text);
  // What the digest box shows the digest of.
  enum class Digested : uint8_t { kNothing, kPassword, kFile, kText };
  // The alerts line names what `of` is (`file`, for a file's), then the
  // digest box takes the digest's text.
  void ShowDigest(const uint8_t* digest, Digested of, const ZcString& file = ZcString());
  // Empties the digest box while it shows a digest of `of`, or, with
  // kNothing, any digest.
  void ForgetDigest(Digested of = Digested::kNothing);

  // A write or a deletion killed before it was done leaves its file at a
  // private name, which may hold decrypted bytes: every folder the record
  // of such names holds (WriteFolderRecord.h) is swept of what it records
  // there, on a thread of its own (ZkStartSweep), so that a folder that does
  // not answer (a share whose server stopped) holds neither the start nor
  // another copy's writes. A timer looks for the sweep's end
  // (StartSweepEnded). What this machine's copies whose lease still runs
  // left on a share (a copy killed just before the machine restarted) is
  // swept again once their lease has run out, while the program runs.
  void SweepLeftovers();

 public:
  // Whether the start's sweep has ended; once it has, each folder that did
  // not answer in time is said (left for a later start), and so is each
  // file of another program's that it found at a private name (where it
  // went), each folder that holds another copy's files it could not take,
  // and a record of write folders the disk did not take, and the timer
  // that looks is let go. Where it waited on leases, false until its sweep
  // once they have run out has ended too.
  bool StartSweepEnded();

 private:
  static void OnStartSweepTimer(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The working copy of a file name from its preference ("FileA" for 'FilA',
  // "FileB" for 'FilB'), which the first call creates empty.
  ZcString& RefreshPath(ZcID code);
  // Tells the boxes and the preference of `code` the path.
  static void AnnouncePath(ZcID code, const ZcString& path);
  // The original file chosen in the dialog, stored and announced with the
  // encrypted file derived from it. True when the dialog was cancelled.
  bool ChooseOriginalFile();
  // An original file name typed into its box (a 'FilA' sent by the box):
  // the encrypted file's name follows it as it follows a chosen one, stored
  // and announced; an emptied name empties it.
  void OriginalNameTyped(const ZcPtr<ZcEventData>& payload);
  // An encrypted file name typed or pasted into its box (a 'FilB' sent by
  // the box): a ".zcx" name gives the original file's name as a chosen one
  // does, stored and announced, so that a decryption never writes under a
  // name left from earlier work; any other name leaves it.
  void EncryptedNameTyped(const ZcPtr<ZcEventData>& payload);
  // The encrypted file chosen in the dialog, stored and announced; with
  // `deriveOriginal` the original file's name derived from a ".zcx" name and
  // announced too; `toSave` asks in the save dialog, which takes the name of
  // a file to come. True when the dialog was cancelled.
  bool ChooseEncryptedName(bool deriveOriginal, bool toSave = false);
  // The file the box of `code` ('FilA', 'FilB') names for a command to read
  // (the original to encrypt; the encrypted file to decrypt, edit or view),
  // settled before any other check. No name, or a name of nothing there,
  // is chosen in the chooser (ChooseOriginalFile, or ChooseEncryptedName
  // with `deriveOriginal`), which opens in the name's folder with nothing
  // selected; a name of nothing there is said first ("No file has this
  // name" and the name), so that the user knows why the chooser opens and
  // picks the file meant, never one the chooser happened to select. A
  // name of something this process cannot read (a folder, a FIFO, a file
  // it may not open) is refused with its reason ("Could not open file. It
  // is a folder."), before a name taken by the file to be made is looked
  // at. True when the command stops: that alert, or the chooser cancelled
  // (Ms11, of the kind `cancelKind`).
  bool RefuseInputFile(ZcID code, bool deriveOriginal, int32_t cancelKind);
  // The name of a new file for a text of no file, asked in the save chooser
  // into `target`: it starts in the folder of the file the box names, with
  // no name, and changes neither box. True ("Save cancelled" shown) when cancelled.
  bool ChooseNewTextFile(ZcString& target);
  // The key of the password and salt boxes and the key options, as a file
  // about to be encrypted with it takes it, once the guards pass: a
  // password that is not blank and acceptable, and with the salt a salt the
  // settings file holds (RefuseSaltNotStored). True (the message shown)
  // when they refuse. The encryption uses this copy: the boxes may change
  // during the pumps of its report.
  bool RefuseBoxesKey(FileKey& key);
  // Why a key's salt may not be one the user can get back (KeyStillStored).
  enum class SaltDoubt : uint8_t {
    kNone,
    kChanged,        // the settings file holds another salt now
    kNotFlushed,     // it holds this one, but its folder's flush failed
    kSettingsInUse,  // another copy kept the settings lock: not looked at
  };
  struct SaltCheck {
    SaltDoubt doubt = SaltDoubt::kNone;
    std::string holder;  // who kept the settings lock (kSettingsInUse)
  };
  // Whether a key the boxes gave is still one the user can get back, looked
  // at just before a step that relies on it (the deletion of the original,
  // a save over a file): without the salt, always; with it, while the
  // settings file holds its salt, which a salt typed here or in another copy
  // during the run's pumps replaces there. `check`, when given, says why
  // not: another salt stored; the salt stored, but its folder's flush
  // failed, so that the disk may not keep it (nothing changed, and the
  // alert says what did fail); or the settings lock kept by another copy
  // for as long as a wait lasts (or the wait cancelled), so that nothing
  // could be looked at.
  bool KeyStillStored(ZcxFlags flags, const ZcString& salt, SaltCheck* check = nullptr);
  // The alert of a file just encrypted (or a text saved) under `salt` that
  // the settings file may not hold (KeyStillStored's `check`): the salt in
  // full, for the user to keep, and why.
  static void ShowSaltInDoubt(const SaltCheck& check, const ZcString& salt);
  // The alert of a step the settings lock refused, kept by another copy of
  // the program ("Another copy of the program is using the settings."):
  // the holder where known, then `detail` (what became of the step).
  static void ShowSettingsInUse(const std::string& holder, const char* detail, const ZcString& about = ZcString(),
                                int32_t kind = kMessageAlert);
  // What of the boxes' key differs from `kept` ("the password", "the salt",
  // "Use Salt", "Hash password", "the added salt", joined by commas); empty
  // when nothing does.
  ZcString KeyChangesSince(const TextKey& kept);
  // The pass over the file and its ending, once every check passed: the
  // encryption, then its failure's alert (ShowEncryptionFailed), or the
  // run completed with the original kept (CompleteKeepingTheOriginal), or
  // "Delete original" asked and done (AskAndDeleteTheOriginal) and what
  // came of it said (ShowOriginalsFate).
  bool WriteEncryptedFile(const FileKey& key, bool deleteOriginal);
  // What "Delete original" came to (ZcVaultrixEncrypt.cpp).
  struct OriginalsFate;
  // The alert of an encryption that ended with `status` (not done), `cause`
  // its last error; the report ended.
  static void ShowEncryptionFailed(ZcxStatus status, uint32_t cause, const ZcString& original,
                                   const ZcString& target, ZcVaultrixProgress& progress);
  // The run's end without the deletion: the report ended, the file said
  // encrypted, and its salt shown where the settings may not hold it.
  void CompleteKeepingTheOriginal(const FileKey& key, const ZcString& target, ZcVaultrixProgress& progress);
  // "Delete original" once the encryption is done: asked where nothing
  // refuses it, then, on Yes, everything it relies on looked at again
  // (CheckBeforeDeleting, ClaimUnderTheSettingsLock) and the original
  // deleted (DeleteOriginal); `fate` receives what came of it.
  void AskAndDeleteTheOriginal(const FileKey& key, const ZcString& original, const ZcString& target,
                               const ZcxEncryptedFiles& files, ZcVaultrixProgress& progress, OriginalsFate& fate);
  // Under the settings lock, which guards the salt stored: the salt looked
  // at and the original claimed (ClaimOriginal), the original looked at
  // whole once more where another copy held the lock meanwhile; `fate`
  // says why the original is kept where it is.
  void ClaimUnderTheSettingsLock(const FileKey& key, const ZcString& original, const ZcString& target,
                                 const ZcxEncryptedFiles& files, ZkFileDeletion& deletion,
                                 const ZkCheckedText& holdsCheckedText, OriginalsFate& fate);
  // The alerts of the run's end after "Delete original" was asked about:
  // the outcome, then each thing the deletion kept or left, and why.
  static void ShowOriginalsFate(const OriginalsFate& fate, const FileKey& key, const ZcString& original,
                                const ZcString& target, bool cancelled);
  // Why "Delete original" may not delete now, ERROR_SUCCESS when it may:
  // the encrypted file's name must still name the unchanged file the
  // encryption wrote (its only copy of the text, once the original is gone),
  // and the original's the unchanged file it read (`files`), which this
  // process can delete whole (ZkFileDeletion::Possible). Otherwise the cause
  // (ERROR_FILE_NOT_FOUND, ERROR_FILE_CHANGED, ERROR_BAD_FILE_TYPE for a
  // link or what is no regular file, ERROR_ACCESS_DENIED for a folder
  // without write permission, ERROR_WRITE_PROTECT on a read-only file
  // system), and `about` the file it is about.
  static uint32_t DeletionRefused(const ZcString& original, const ZcString& target, const ZcxEncryptedFiles& files,
                                  ZcString& about);
  // Everything "Delete original" relies on, looked at once the user has
  // said Yes: the encrypted file's folder synced, DeletionRefused finding
  // nothing, the original open for its deletion in `deletion`, and both
  // files holding the text the encryption read (ContentDiffers, which
  // leaves the digests of the original's pieces in `pieces`).
  // ERROR_SUCCESS, or the cause that keeps the original (the sync's failure
  // too), with `about` the file it is about.
  static uint32_t CheckBeforeDeleting(const ZcString& original, const ZcString& target, const FileKey& key,
                                      const ZcxEncryptedFiles& files, ZkFileDeletion& deletion,
                                      ZcxPieceDigests& pieces, ZcVaultrixProgress& progress, ZcString& about);
  // The step from which the deletion is done whatever comes
  // (ZkFileDeletion::Claim: the original moved off its name, on the disk),
  // while the encrypted file's name still names the unchanged file written,
  // looked at before the move and after it: ERROR_SUCCESS, or the cause
  // that kept the original at its name, with `about` the file it is about.
  static uint32_t ClaimOriginal(const ZcString& original, const ZcString& target, const ZcxEncryptedFiles& files,
                                ZkFileDeletion& deletion, ZcString& about);
  // The rest of the deletion of the original with its text
  // (ZkFileDeletion::Delete: overwritten on the disk where the name is its
  // only one, each piece while `holdsCheckedText` says it holds what the
  // check read): ERROR_SUCCESS, or the cause that kept it, with `about` the
  // file it is about (where it is now); `overwrite` says what became of the
  // original's bytes.
  static uint32_t DeleteOriginal(const ZcString& original, ZkFileDeletion& deletion,
                                 const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite, ZcString& about);
  // Step 6 of the report, both files read again: the encrypted file
  // `target` must decrypt under `key` with its digest whole (ZcxReadBack),
  // and that digest must be the digest of the original's bytes as
  // `originalBytes` reads them now. The file system's times are not trusted
  // for it: some file systems (FAT through FUSE) change none on a write in
  // place. ERROR_SUCCESS, or the cause (ERROR_FILE_CHANGED for other bytes;
  // a read's own failure), with `about` the file it is about; a cancel
  // heard meanwhile (progress.Cancelled()) ends it with ERROR_FILE_CHANGED.
  // `pieces` receives the digests of the original's pieces as read.
  static uint32_t ContentDiffers(const ZcString& original, const ZcString& target, const FileKey& key,
                                 const ZcxEncryptedFiles& files, ZkFileReader& originalBytes,
                                 ZcxPieceDigests& pieces, ZcVaultrixProgress& progress, ZcString& about);
  // The alert of an original kept for the reason `error` about `file`: "Error
  // deleting file" titled by the reason, or, about the encrypted file, that
  // the original was kept since that file is not as it was written, or
  // since it could not be checked, titled by the reason (a disk's error, a
  // folder that stopped answering: no change of the file). One
  // kept once `passed` bytes of its start were overwritten says how many
  // (their text is in the encrypted file), and, where another program
  // changed it meanwhile, that its new text is not in the encrypted file.
  static void ShowDeletionRefused(uint32_t error, const ZcString& file, bool encryptedFile, uint64_t passed);
  // The alert of an original deleted whose overwrite could not reach all of
  // its text: how much stays in the disk's free blocks, and why.
  static void ShowNotAllOverwritten(const ZcString& original, const ZkOverwrite& overwrite);
  // The one alert of a file that could not be read whole: one that did not
  // open gets the open alert of the file streams (ShowFileOpenAlert), one
  // that failed after its opening their read alert ("Could not read file.
  // It changed while read.", ShowFileReadAlert); both with the system's
  // reason and the path as their detail.
  static void ShowReadFailure(const ZcString& path, uint32_t error, bool opened);
  // The one alert of a write of the tool's that failed (the encrypted file,
  // the decrypted original, the saved text): "Could not save file" (Ms39),
  // whether the file was never made (a missing or read-only folder) or not
  // written whole (a full disk), titled by the reason `error`
  // (FileFailureTitle), with the system's reason and then the path as its
  // detail; the message log keeps the same line.
  static void ShowWriteFailure(const ZcString& path, uint32_t error);

  // The parts of SaveEncryptedText. The editor's text, asked once, in the
  // form of its file (`formed`, unless the form is the bytes as they are);
  // true (the alert shown) for no text, an empty one, the banner untouched
  // (ShowsTheBannerUntouched), or one that cannot take the form.
  bool RefuseTextToSave(ZcString& text, ZcTextFileForm& form, ZcByteBuffer& formed);
  // The text, as RefuseTextToSave gave it, saved into `target` (the text's
  // own file when `ownFile`), under the key ChooseSaveKey gives (`boxes`
  // holds the boxes' one where it was guarded already): asked about first where
  // something else is at the name, written, reported and taken as the
  // text's file. True when nothing was saved.
  bool SaveTextInto(const ZcString& target, bool ownFile, const ZcString& text, ZcTextFileForm form,
                    const ZcByteBuffer& formed, FileKey& boxes);
  // The key of the save, into `key`: over the text's own file (`ownFile`)
  // the kept one, otherwise the boxes' (RefuseBoxesKey, unless `boxes`
  // holds it already). True (the refusal shown) when the boxes' key is
  // refused, or memory ran out.
  bool ChooseSaveKey(bool ownFile, FileKey& boxes, TextKey& key);
  // How WriteSavedText ended.
  enum class TextWrite : uint8_t {
    kSaved,        // `written` is the new file at its name
    kUnconfirmed,  // so too, but its folder's flush failed: the disk may not keep it
    kChanged,      // the text's own file was saved by another meanwhile: to be asked about
    kNotSaved,     // nothing saved, the alert shown
  };
  // The text's bytes encrypted under `key` and written over `target`, which
  // holds `present` (ZkWriteFileOver), under the report. The text's own
  // file saved by another (another copy) since `present` was looked at is
  // no failure to show: kChanged, for the caller to ask about. A lock that
  // another copy keeps (the settings', the note's) is waited for a few
  // seconds at most, the window answering; then nothing is saved, and the
  // alert names who keeps it.
  TextWrite WriteSavedText(const uint8_t* bytes, size_t size, const ZcString& target, const TextKey& key,
                           bool ownFile, const ZkFileIdentity& present, ZkFileIdentity& written);
  // The file the editor's text now is: `path`, as `identity` describes it,
  // in the form `form` and under the key `key` (loaded from it, or saved).
  void TakeTextFile(const ZcString& path, const ZkFileIdentity& identity, ZcTextFileForm form, const TextKey& key);
  // The outcome of a save: the completion (`end`: saved, or saved where the
  // disk did not confirm the new name, one message that says which), and
  // what it could not keep of the file it replaced (other names, its
  // group), of the boxes (a kept key), or of the settings (a kept salt no
  // longer stored).
  void ReportSaved(TextWrite end, const ZcString& target, const TextKey& key, bool ownFile,
                   const ZkFileIdentity& present, const ZkFileIdentity& written);

  // The checks every decryption makes first; true (a message shown) when
  // the operation must stop.
  bool RefuseDecryption();
  // The engine's pass into the new original file, once every check passed.
  bool WriteDecryptedFile();
  // The question before a file without a digest (damaged, or of the older
  // form) is decrypted; true when the user says Yes. A No says the file was
  // not decrypted.
  static bool AllowsUnverified(const ZcString& path);

  // The strength message of a password just typed.
  void ShowStrength(int16_t score);
  // The preference "Salt", registered at start-up with the value read from
  // the file, as one that other copies of the program may write meanwhile.
  static void RegisterSaltPref();
  // The salt box's first question of a run: an empty salt text is loaded
  // from the preference "Salt" as the start read it, or, when that holds
  // nothing, a new salt is made and saved (SaveSalt). The preference is
  // first taken again from the file, which another copy started at the
  // same time may have written since, and the settings folder stays locked
  // (ZcPrefsFileLock) until the new salt is saved. Without a settings
  // folder (none, none made, or one another user could change: the start
  // said which) no salt is made, for none could be kept.
  //
  // The question comes as the layout is loaded, before the window shows:
  // with `waiting` false a lock another copy holds is not waited for, and
  // the salt is made once the window shows instead (FillSaltOnceShown). A
  // lock another copy keeps for as long as a wait lasts (a copy stopped
  // while it held it) makes no salt: the box stays empty, and the alert
  // says why; so does a wait cancelled.
  void FillSalt(bool waiting);
  // Once this copy saved the first salt it made: where the file holds
  // another salt now (another machine's first start, whose save the
  // settings lock did not hold back), that one is the salt, taken into the
  // store and the box, and this copy reminds of none.
  void TakeSaltSavedBeside();
  // The salt made as FillSalt makes it, as a command of the window's: the
  // wait for another copy's settings lock shown under a report of its own
  // ("Waiting for the settings"), which Cancel ends; the salt then shown in
  // its box. Asked again where another command runs.
  void FillSaltOnceShown();
  static void OnSaltFillTimer(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The salt text sent to the salt box, as this component's.
  void ShowSaltInItsBox();
  // Before the salt is used (to encrypt or decrypt, or by Copy salt): the
  // stored salt is read again with the settings folder locked, and when
  // another copy of the program stored another since this one last read or
  // wrote it, this copy takes it, shows it in the salt box and says so on
  // the status line. So a file is never encrypted with a salt that is not
  // the stored one. Where the lock is not had (kept by another copy, or
  // the wait cancelled), nothing is read and the box keeps its salt: the
  // lock's refusal (ZkLockRefusal), 0 where it was had; `holder` receives
  // who kept it.
  uint32_t TakeStoredSalt(std::string* holder = nullptr);
  // Before a file is encrypted with the salt of the salt box ("Encrypt
  // file", and "Save text file" under the boxes' key): the stored salt taken
  // as TakeStoredSalt takes it, a weak one refused, and the salt used only
  // once the settings file on the disk holds it, read back with the
  // settings folder locked; one it does not hold is written first. A file
  // encrypted with a salt stored nowhere cannot be decrypted after this run:
  // then nothing is encrypted, and the alert shows the salt, for the user to
  // keep. The settings lock kept by another copy for as long as a wait
  // lasts, the window answering under a report of its own, encrypts
  // nothing too, and says so. True (the message shown) when the encryption
  // must not go on.
  bool RefuseSaltNotStored();
  // Whether the settings file holds the bytes of the salt text `salt`, read
  // again from the disk, and its folder is synced. Run with the settings
  // folder locked.
  // `flushFailed` as KeyStillStored gives it.
  bool SaltIsStored(const ZcString& salt, bool* flushFailed = nullptr);
  // A salt typed into the box (each key sends the whole text): the salt
  // text from now on, its stored form kept in the preferences at once (so
  // the save at exit writes it whatever comes first), and the preferences
  // saved once the typing pauses for kSaltTypingPauseMs, not at every key
  // (StoreTypedSalt). A use of the salt before that saves it first.
  void TakeTypedSalt(const ZcString& typed);
  // The typed salt saved (SaveSalt), when one waits, with the settings
  // folder locked as SavePrefs locks it, so that of the salts typed or made
  // in copies running together the last one is kept; the window answers
  // while that waits. A save refused keeps the salt in the box, and the
  // settings as they were; its alert says so, and the salt is saved before
  // it is used.
  void StoreTypedSalt();
  // The pause timer's procedure: the component's typed salt is saved.
  static void OnSaltTypingPause(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The salt text kept (KeepSaltInPrefs) and the preferences saved at once.
  void SaveSalt();
  // The salt text's stored form into the stored salt and the preference.
  void KeepSaltInPrefs();

  // The question itself. `saveRefused`: the save that Yes asks for would run
  // inside another operation, so it is refused (and the caller stops). An
  // empty editor has nothing to save and is not asked about.
  bool AskUnsavedText(bool saveRefused);
  // Whether the editor answered that it holds no text.
  bool EditorIsEmpty();
  // The one answer of every command whose part is not built yet.
  void ShowNotBuiltYet(ZcID code);
  // The refusal of a command while another operation runs: the message
  // alone, with no second line (the command's code means nothing to a user).
  static void ShowBusy();
  // Empties the message lines as a command starts: its own message, if any,
  // follows, and one of an earlier command is never taken for it. A digest
  // that the line named goes with it.
  void ClearMessage();

  ZcString m_OriginalPath;
  ZcString m_EncryptedPath;
  ZcString m_HashedFilePath;
  // The file the editor's text was loaded from or last saved to, which a
  // save may replace without asking while a name names that file as it
  // was read or written (`m_TextFileIdentity`), and the place its name led
  // to (`m_TextFilePlace`); empty when the text is no file's. A save writes
  // the text in that file's form (a text of no file as bytes).
  ZcString m_TextFile;
  ZkFileIdentity m_TextFileIdentity;
  ZkFilePlace m_TextFilePlace;
  ZcTextFileForm m_TextForm = ZcTextFileForm::kUtf8;
  // The key the text was read or last written with: a save over its own
  // file (`m_TextFile`) keeps it, as it keeps the file's form, whatever the
  // boxes hold by then (a password box typed into by mistake, a salt option
  // changed for other work), so the file opens as it did.
  TextKey m_TextKey;
  // The file DecryptToMemory last decrypted, as it read it.
  ZkFileIdentity m_DecryptedFrom;
  ZcString m_PlainText;
  ZcString m_Password;
  ZcString m_StrengthLabel;
  ZcString m_SaltText;
  ZcString m_StoredSalt;
  // A salt typed into the box that the file does not hold yet, and the
  // timer that saves it once the typing pauses (0: none runs).
  bool m_SaltTyped = false;
  UINT_PTR m_SaltPauseTimer = 0;
  // The timer that makes the first salt once the window shows (0: none is
  // due).
  UINT_PTR m_SaltFillTimer = 0;
  // The start's sweep while it runs, and the timer that looks for its end.
  std::unique_ptr<ZkStartSweep> m_StartSweep;
  UINT_PTR m_StartSweepTimer = 0;
  // Where the start's sweep waits on leases: when its sweep of them is due
  // (the leases run out as the share's clock goes, whatever a display's
  // clock says), and whether it has begun.
  std::chrono::steady_clock::time_point m_LeaseSweepAt;
  bool m_LeaseSweepDue = false;
  bool m_AllowWeak = false;
  bool m_TextChanged = false;
  bool m_Quitting = false;
  bool m_ShowsDecryptedText = false;
  // What the digest box shows the digest of.
  Digested m_Digested = Digested::kNothing;
  // The text ShowEditorText last put into the editor, unwrapped, and the
  // width it was wrapped at; empty once any other text reached the editor.
  ZcString m_ShownText;
  int32_t m_ShownWrap = 0;
  ZcID m_RunningOperation = kNilID;
  // The code of the window that shows what the step running now produced
  // (the editor's text, the digest box), kNilID while it produced nothing
  // there: brought into sight as the step ends (RunStep).
  ZcID m_StepShownBy = kNilID;
  ZcByteBuffer m_ByteBuffer;
};

// A reply that carries a secret (the password, the salt): its copy of the
// text is cleared when the asker drops it.
ZcPtr<ZcEventData> ZcSecretTextReply(const ZcString& secret);
