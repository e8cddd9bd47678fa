#include "crypt/tool/ZcVaultrix.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcShellLinks.h"
#include "app/ZcUserMessages.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/CopyLease.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/User32.h"

namespace {

constexpr int16_t kPriority = 5;
// Pixels per text column when the editor gives only its width, and the
// narrowest wrap of such an estimate.
constexpr int32_t kPixelsPerColumn = 8;
constexpr int32_t kDefaultColumns = 100;
constexpr int32_t kMinimumWrap = 40;

constexpr ZcID kBannerText = ZcFourCC("BanT");
constexpr ZcID kUnsavedQuestion = ZcFourCC("Ms20");
constexpr ZcID kUnsavedSecondLine = ZcFourCC("Ms21");
constexpr ZcID kUnsavedOfNoFile = ZcFourCC("VxNf");
constexpr ZcID kWeakWarning = ZcFourCC("Ms25");
constexpr ZcID kSaltReminder = ZcFourCC("Ms37");
// An operation in which this copy's claim on its files at hidden names on
// a share lapsed (CopyLease.h).
constexpr ZcID kLeaseLapsed = ZcFourCC("VxLe");

constexpr const char* kBannerKey = "Banner";


// The four characters of a code, as a message names the command.
ZcString CodeText(ZcID code) {
  const char text[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                        static_cast<char>(code)};
  return ZcString(text, 4);
}

ZcPtr<ZcEventData> TextReply(const ZcString& text) { return ZcMake<ZcStringEventData>(text); }

ZcPtr<ZcEventData> BoolReply(bool value) { return ZcMake<ZcBoolEventData>(value); }

// The columns an answer of the editor pane gives: those it measured, else
// its width / 8; 100 without an answer.
int32_t EditorColumnsIn(const ZcPtr<ZcEventData>& reply) {
  if (auto* grid = ZcEventCast<ZcTextGridEventData>(reply); grid && grid->columns > 0) return grid->columns;
  if (auto* size = ZcEventCast<ZcPointEventData>(reply)) return size->point.x / kPixelsPerColumn;
  return kDefaultColumns;
}

// The settings that the start-up step registers, in their order.
struct BoolSetting {
  const char* key;
  bool defaultValue;
  ZcID code;
};
constexpr BoolSetting kBoolSettingsBeforeSalt[] = {{"ShowPass", false, ZcFourCC("UTep")}};
constexpr BoolSetting kBoolSettingsAfterSalt[] = {
    {"DelOrig", false, ZcFourCC("UTdo")},
    {"UseSalt", false, ZcFourCC("UTus")},
    {"HashPw", true, ZcFourCC("UThp")},
    {"Added", true, ZcFourCC("UTas")},
};

void RegisterBoolSetting(const BoolSetting& setting) {
  bool value = setting.defaultValue;
  SyncBoolPref(value, ZcString(setting.key), setting.defaultValue, setting.code);
}

}  // namespace

ZcPtr<ZcEventData> ZcSecretTextReply(const ZcString& secret) { return ZcMake<ZcSecretStringEventData>(secret); }

ZcString ZcVaultrix::Message(ZcID id) { return LookupMessageText(id, ZcString()); }

ZcxFlags ZcVaultrix::SyncKeyOptions() {
  ZcxFlags flags = ZcxFlags::Defaults();
  SyncBoolPref(flags.useSalt, ZcString("UseSalt"), false, ZcFourCC("UTus"));
  SyncBoolPref(flags.hashPw, ZcString("HashPw"), true, ZcFourCC("UThp"));
  SyncBoolPref(flags.added, ZcString("Added"), true, ZcFourCC("UTas"));
  return flags;
}

// Marks the operation command that runs for as long as it lives.
struct ZcVaultrix::Operation {
  Operation(ZcVaultrix& tool, ZcID code) : m_Tool(tool), m_Previous(tool.m_RunningOperation) {
    tool.m_RunningOperation = code;
  }
  ~Operation() { m_Tool.m_RunningOperation = m_Previous; }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  ZcVaultrix& m_Tool;
  ZcID m_Previous;
};

const ZcID ZcVaultrix::kCodes[kCodeCount] = {
    ZcFourCC("UTec"), ZcFourCC("UTdc"), ZcFourCC("UTee"), ZcFourCC("UTes"), ZcFourCC("UTte"),
    ZcFourCC("UTpw"), ZcFourCC("UTso"), ZcFourCC("UTcs"), ZcFourCC("PTtx"), ZcFourCC("UTei"),
    ZcFourCC("UTbt"), ZcFourCC("UTh1"), ZcFourCC("UTh2"), ZcFourCC("UTh3"), ZcFourCC("UTst"),
    ZcFourCC("UTsh"), ZcFourCC("UThf"), ZcFourCC("UTht"), ZcFourCC("ClTx"), ZcFourCC("UTba"),
    ZcFourCC("UTaw"), ZcFourCC("FilA"), ZcFourCC("SFiA"), ZcFourCC("FilB"), ZcFourCC("SFiB"),
    ZcFourCC("UTsz"),
};

// One case per code, in subscription order (kCodes). The commands whose
// parts come later answer through NotBuiltYet.
const ZcVaultrix::CodeCase ZcVaultrix::kCases[kCodeCount] = {
    {ZcFourCC("UTec"), &ZcVaultrix::EncryptCommand, kOperation},
    {ZcFourCC("UTdc"), &ZcVaultrix::DecryptCommand, kOperation},    // decrypt file
    {ZcFourCC("UTee"), &ZcVaultrix::TextCommand, kOperation},       // edit encrypted text
    {ZcFourCC("UTes"), &ZcVaultrix::TextCommand, kOperation},       // save encrypted text
    {ZcFourCC("UTte"), &ZcVaultrix::EditorTextSent, kPlain},        // the editor's text
    {ZcFourCC("UTpw"), &ZcVaultrix::PasswordCase, kPlain},
    {ZcFourCC("UTso"), &ZcVaultrix::SaltCase, kPlain},
    {ZcFourCC("UTcs"), &ZcVaultrix::CopySalt, kStep},
    {ZcFourCC("PTtx"), &ZcVaultrix::PrintTextCommand, kOperation},
    {ZcFourCC("UTei"), &ZcVaultrix::ViewImageCommand, kOperation},  // view encrypted image
    {ZcFourCC("UTbt"), &ZcVaultrix::BannerCommand, kOperation},
    {ZcFourCC("UTh1"), &ZcVaultrix::HowToCommand, kOperation},
    {ZcFourCC("UTh2"), &ZcVaultrix::HowToCommand, kOperation},
    {ZcFourCC("UTh3"), &ZcVaultrix::HowToCommand, kOperation},
    {ZcFourCC("UTst"), &ZcVaultrix::StrengthCase, kPlain},
    {ZcFourCC("UTsh"), &ZcVaultrix::HashCommand, kOperation},       // hash of the password
    {ZcFourCC("UThf"), &ZcVaultrix::HashCommand, kOperation},       // hash of a file
    {ZcFourCC("UTht"), &ZcVaultrix::HashCommand, kOperation},       // hash of the editor text
    {ZcFourCC("ClTx"), &ZcVaultrix::ClearText, kPlain},
    {ZcFourCC("UTba"), &ZcVaultrix::BannerSetting, kPlain},
    {ZcFourCC("UTaw"), &ZcVaultrix::AllowWeakSwitch, kStep},
    {ZcFourCC("FilA"), &ZcVaultrix::FilePathQuery, kPlain},
    {ZcFourCC("SFiA"), &ZcVaultrix::SelectFileCommand, kOperation},
    {ZcFourCC("FilB"), &ZcVaultrix::FilePathQuery, kPlain},
    {ZcFourCC("SFiB"), &ZcVaultrix::SelectFileCommand, kOperation},
    {ZcFourCC("UTsz"), &ZcVaultrix::EditorResized, kPlain},         // the editor's size
};

ZcVaultrix::~ZcVaultrix() {
  if (m_SaltPauseTimer != 0) KillTimer(nullptr, m_SaltPauseTimer);
  if (m_SaltFillTimer != 0) KillTimer(nullptr, m_SaltFillTimer);
  ZcClearSecretText(m_Password);
  ZcClearSecretText(m_SaltText);
  ZcClearSecretText(m_StoredSalt);
  ZcClearSecretText(m_PlainText);
  m_ByteBuffer.Free();
}

ZcVaultrix* ZcVaultrix::Duplicate() const {
  ZcVaultrix* copy = new (std::nothrow) ZcVaultrix();
  if (copy == nullptr) return nullptr;
  copy->m_OriginalPath = m_OriginalPath;
  copy->m_EncryptedPath = m_EncryptedPath;
  copy->m_HashedFilePath = m_HashedFilePath;
  copy->m_TextFile = m_TextFile;
  copy->m_TextFileIdentity = m_TextFileIdentity;
  copy->m_TextFilePlace = m_TextFilePlace;
  copy->m_DecryptedFrom = m_DecryptedFrom;
  copy->m_TextForm = m_TextForm;
  if (m_TextKey.known && !copy->m_TextKey.Take(m_TextKey)) {
    copy->Release();
    return nullptr;
  }
  copy->m_PlainText = m_PlainText;
  copy->m_Password = m_Password;
  copy->m_StrengthLabel = m_StrengthLabel;
  copy->m_SaltText = m_SaltText;
  copy->m_StoredSalt = m_StoredSalt;
  copy->m_AllowWeak = m_AllowWeak;
  copy->m_TextChanged = m_TextChanged;
  copy->m_Quitting = m_Quitting;
  copy->m_ShowsDecryptedText = m_ShowsDecryptedText;
  copy->m_ShownText = m_ShownText;
  copy->m_ShownWrap = m_ShownWrap;
  if (!m_ByteBuffer.IsEmpty()) {
    if (!copy->m_ByteBuffer.Allocate(m_ByteBuffer.Size())) {
      copy->Release();
      return nullptr;
    }
    std::memcpy(copy->m_ByteBuffer.Data(), m_ByteBuffer.Data(), m_ByteBuffer.Size());
  }
  return copy;
}

bool& ZcVaultrix::SaltGeneratedThisRun() {
  static bool generated = false;
  return generated;
}

void ZcVaultrix::Subscribe() {
  ZcEventQue* table = ZcEventQue::Get();
  if (table == nullptr) return;
  for (ZcID code : kCodes) table->AddRecipient(code, AsRecipient(), kPriority);
}

ZcPtr<ZcEventData> ZcVaultrix::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  const CodeCase* found = std::find_if(std::begin(kCases), std::end(kCases),
                                       [code](const CodeCase& entry) { return entry.code == code; });
  if (found == std::end(kCases)) return ZcPtr<ZcEventData>();
  // Only the box sends a typed name with a sender; this component announces
  // the names it sets without one.
  if (code == ZcFourCC("FilA") && !query && sender != nullptr) OriginalNameTyped(payload);
  if (code == ZcFourCC("FilB") && !query && sender != nullptr) EncryptedNameTyped(payload);
  if (found->kind == kStep && !query) return RunStep(found->handler, code, payload);
  if (found->kind != kOperation) return (this->*found->handler)(code, payload, query);
  // A command asked as a query does nothing.
  if (query) return ZcPtr<ZcEventData>();
  if (m_RunningOperation != kNilID) {
    ShowBusy();
    return ZcPtr<ZcEventData>();
  }
  // An operation pumps messages, and a quit carried out from the pump
  // releases the singleton: the component lives on until its handler is done.
  ZcPtr<ZcVaultrix> self(this);
  Operation running(*this, code);
  ClearMessage();
  const uint64_t lapses = ZkLeaseLapses();
  ZcPtr<ZcEventData> reply = RunStep(found->handler, code, payload);
  // The claim on the files this run kept at hidden names lapsed meanwhile
  // (CopyLease.h): another copy may have cleared them.
  if (ZkLeaseLapses() != lapses) ShowMessage(Message(kLeaseLapsed), ZcString(), kMessageAlert);
  return reply;
}

ZcPtr<ZcEventData> ZcVaultrix::RunStep(Handler handler, ZcID code, ZcPtr<ZcEventData>& payload) {
  const size_t said = MessageHistory().size();
  m_StepShownBy = kNilID;
  ZcPtr<ZcEventData> reply = (this->*handler)(code, payload, false);
  GetInterfaceLink().BringResultIntoSight(m_StepShownBy, MessageHistory().size() > said);
  m_StepShownBy = kNilID;
  return reply;
}

bool ZcVaultrix::RegisterPrefs(bool starting) {
  if (!starting) return false;
  for (const BoolSetting& setting : kBoolSettingsBeforeSalt) RegisterBoolSetting(setting);
  RegisterSaltPref();
  for (const BoolSetting& setting : kBoolSettingsAfterSalt) RegisterBoolSetting(setting);
  return false;
}

void ZcVaultrix::StartUp() {
  SweepLeftovers();
  // The image view shows only a picture this run decrypted: one left open
  // when an earlier run ended (its settings say shown) is not opened empty.
  if (ZcEventQue* table = ZcEventQue::Get())
    table->Send(ZcFourCC("QVes"), AsRecipient(), ZcMake<ZcBoolEventData>(false), false);
  ShowBanner(false);
  if (SaltGeneratedThisRun()) ShowMessage(Message(kSaltReminder), ZcString(), kMessageInfo);
}

void ZcVaultrix::FillSaltOnceShown() {
  const Operation running(*this, ZcFourCC("UTso"));
  const bool madeBefore = SaltGeneratedThisRun();
  {
    const ZcVaultrixWaitReport waiting(Message(vaultrix_message::kWaitingForSettings));
    FillSalt(true);
  }
  if (m_SaltText.IsEmpty()) return;
  ShowSaltInItsBox();
  if (!madeBefore && SaltGeneratedThisRun()) ShowMessage(Message(kSaltReminder), ZcString(), kMessageInfo);
}

bool ZcVaultrix::QuitStep() {
  SetQuitting(true);
  // The question of a quit asked while another operation pumps messages may
  // not start the save: that would be a second operation over the same text.
  const bool inOperation = m_RunningOperation != kNilID;
  if (inOperation) return AskUnsavedText(true);
  Operation asking(*this, ZcFourCC("PGcl"));
  return AskUnsavedText(false);
}

bool ZcVaultrix::CheckUnsavedText() { return AskUnsavedText(false); }

bool ZcVaultrix::AskUnsavedText(bool saveRefused) {
  if (!m_TextChanged || EditorIsEmpty()) return false;
  // A text of a file is saved into that file, which the question names:
  // the box may name another by now (the file about to be opened, a
  // picture just viewed). A text of no file says so, and Yes asks for the
  // name of a new one.
  const ZcString about = m_TextFile.IsEmpty() ? Message(kUnsavedOfNoFile) : m_TextFile;
  const int32_t answer = AskYesNoCancel(Message(kUnsavedQuestion), Message(kUnsavedSecondLine), about);
  switch (answer) {
    case IDYES:
      if (saveRefused) {
        ShowBusy();
        return true;
      }
      if (SaveTextToItsOwnFile()) return true;
      m_TextChanged = false;
      return false;
    case IDNO:
      if (m_Quitting) m_TextChanged = false;
      return false;
    case IDCANCEL:
      return true;
    default:
      return false;
  }
}

void ZcVaultrix::ShowNotBuiltYet(ZcID code) {
  ShowMessage(Message(kNotBuiltYetMessage), CodeText(code), kMessageAlert);
}

void ZcVaultrix::ClearMessage() {
  ShowMessage(ZcString(), ZcString(), kMessagePlain);
  ForgetDigest();
}

void ZcVaultrix::ShowBusy() { ShowMessage(Message(kBusyMessage), ZcString(), kMessageAlert); }

int32_t ZcVaultrix::GetEditorColumns() { return EditorColumnsIn(AskEditorSize()); }

int32_t ZcVaultrix::EditorWrapWidth() {
  const ZcPtr<ZcEventData> reply = AskEditorSize();
  if (auto* grid = ZcEventCast<ZcTextGridEventData>(reply); grid && grid->columns > 0) return grid->columns + 1;
  return std::max(EditorColumnsIn(reply) - 2, kMinimumWrap);
}

ZcPtr<ZcEventData> ZcVaultrix::AskEditorSize() {
  ZcEventQue* table = ZcEventQue::Get();
  if (table == nullptr) return ZcPtr<ZcEventData>();
  return table->Send(kEditorSize, AsRecipient(), ZcPtr<ZcEventData>(), true);
}

bool ZcVaultrix::EditorIsEmpty() {
  ZkCleared<ZcString> text;
  const bool answered = QueryEditorText(text.Get());
  return answered && text.Get().IsEmpty();
}

bool ZcVaultrix::QueryEditorText(ZcString& text) {
  ZcEventQue* table = ZcEventQue::Get();
  if (table == nullptr) return false;
  const ZcPtr<ZcEventData> reply = table->Send(kEditorText, AsRecipient(), ZcPtr<ZcEventData>(), true);
  auto* answer = ZcEventCast<ZcStringEventData>(reply);
  if (answer == nullptr) return false;
  text = answer->text;
  // The text may be a secret: a reply that no one else holds is this
  // request's own copy, cleared before it is dropped.
  if (reply->RefCount() == 1) ZcClearSecretText(answer->text);
  return true;
}

void ZcVaultrix::ShowEditorText(const ZcString& text) {
  const ZcString source(text);
  const int32_t width = EditorWrapWidth();
  ZcString wrapped(text);
  wrapped.WordWrap(width);
  if (ZcEventQue* table = ZcEventQue::Get()) {
    // Sent without a sender, so this component's own case marks the text
    // changed; it is cleared once the send is over.
    table->Send(kEditorText, nullptr, ZcMake<ZcStringEventData>(wrapped));
  }
  m_TextChanged = false;
  m_ShowsDecryptedText = false;
  m_TextFile.Clear();
  m_TextKey.Clear();
  m_ShownText = source;
  m_ShownWrap = width;
}

void ZcVaultrix::HandTheEditorTheKeyboard() {
  m_StepShownBy = kEditorText;
  ZcEventQue* table = ZcEventQue::Get();
  if (table != nullptr) table->Send(kEditorShown, AsRecipient(), ZcMake<ZcBoolPairEventData>(true, true));
}

bool ZcVaultrix::ShowsTheBannerUntouched() const {
  return !m_ShownText.IsEmpty() && m_ShownText == Message(kBannerText);
}

void ZcVaultrix::ShowBanner(bool forced) {
  bool on = true;
  SyncBoolPref(on, ZcString(kBannerKey), true, ZcFourCC("UTba"));
  if (on || forced) ShowEditorText(Message(kBannerText));
  m_TextChanged = false;
}

ZcPtr<ZcEventData> ZcVaultrix::NotBuiltYet(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (!query) ShowNotBuiltYet(code);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::EditorTextSent(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  // The editor itself answers the query with its text.
  if (query) return ZcPtr<ZcEventData>();
  m_TextChanged = true;
  m_ShownText = ZcString();
  // The text's digest was of the text before.
  ForgetDigest(Digested::kText);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::EditorResized(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  // The pane itself answers the query with its size.
  if (query || m_ShownText.IsEmpty() || EditorHoldsProtectedText()) return ZcPtr<ZcEventData>();
  if (EditorWrapWidth() != m_ShownWrap) ShowEditorText(m_ShownText);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::BannerCommand(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool /*query*/) {
  if (CheckUnsavedText()) return ZcPtr<ZcEventData>();
  ShowBanner(true);
  m_StepShownBy = kEditorText;
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::HowToCommand(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool /*query*/) {
  // 'UTh1' to 'UTh3' show How1 to How3.
  const ZcID text = ZcFourCC("How0") + (code - ZcFourCC("UTh0"));
  if (CheckUnsavedText()) return ZcPtr<ZcEventData>();
  ShowEditorText(Message(text));
  m_StepShownBy = kEditorText;
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::ClearText(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  ZcClearSecretText(m_PlainText);
  m_ShowsDecryptedText = false;
  m_TextFile.Clear();
  m_TextKey.Clear();
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(kEditorText, nullptr, ZcMake<ZcStringEventData>(m_PlainText));
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::BannerSetting(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  bool on = true;
  SyncBoolPref(on, ZcString(kBannerKey), true, code);
  if (query) return BoolReply(on);
  SetBoolPref(!on, ZcString(kBannerKey), true, code);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::AllowWeakSwitch(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return BoolReply(m_AllowWeak);
  m_AllowWeak = !m_AllowWeak;
  if (m_AllowWeak) ShowMessage(Message(kWeakWarning), ZcString(), kMessageAlert);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcVaultrix::FilePathQuery(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  // A typed path is taken by the preference itself.
  if (!query) return ZcPtr<ZcEventData>();
  return TextReply(RefreshPath(code));
}
