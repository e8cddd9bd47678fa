#pragma once
// What the foundation needs of the application shell above it: user
// messages, the message table, the message log, timed waits, the program
// folder and the progress manager.
//
// The foundation calls these through one interface; the shell installs its
// implementation at start-up, so the dependency still points down. Until
// then the defaults below answer: messages go to a list that tests read (and
// to standard error), the message table is empty, the log is kept in memory,
// a timed wait answers false at once and there is no progress manager.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcString.h"

// Defined by the application shell above; the foundation only hands a pointer
// to it through, never calls it.
class ZcProgressMgr;

// Kinds of user message.
enum ZcMessageKind : int32_t {
  kMessagePlain = 0,
  kMessageAlert = 1,
  kMessageQuery = 2,
  kMessageStop = 3,
  kMessageOk = 4,
  kMessageInfo = 5,
};

struct ZcShownMessage {
  ZcString title;
  ZcString text;
  int32_t kind;
  int32_t historyNumber;
};

class ZcShellServices {
 public:
  virtual ~ZcShellServices() = default;

  // Shows a message of the given kind. historyNumber 0 is a new message, which
  // enters the history; N > 0 shows history entry N again. Returns true when
  // the message was refused because another one was being shown.
  virtual bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) = 0;
  // Shows a rating that follows a value as the user changes it (a
  // password's strength as it is typed) as a new message; in a history it
  // takes the place of the last entry when that is such a rating too, so one
  // stretch of typing leaves one entry and the messages before it stay in
  // reach. Services without a history show it as any new message.
  virtual bool ShowRating(const ZcString& title, const ZcString& text, int32_t kind) {
    return ShowMessage(title, text, kind, 0);
  }
  // The text of a message id from the layout's message table; without a
  // table, the fallback.
  virtual ZcString LookupMessageText(uint32_t id, const ZcString& fallback) = 0;
  // Appends to the message log; with `show`, shows the log. Returns the
  // outcome of the wait that follows showing (false when nothing is shown).
  virtual bool LogMessage(const ZcString& text, bool lineBreak, bool show) = 0;
  // Waits with messages pumped; returns the user's cancel flag.
  virtual bool WaitTimed(float seconds) = 0;
  // The folder of the program file.
  virtual ZcString ProgramFolder() = 0;
  virtual ZcProgressMgr* GetProgressMgr() = 0;
};

// The services used while the shell has installed none.
class ZcDefaultShellServices : public ZcShellServices {
 public:
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) override;
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override;
  bool LogMessage(const ZcString& text, bool lineBreak, bool show) override;
  bool WaitTimed(float seconds) override;
  ZcString ProgramFolder() override;
  ZcProgressMgr* GetProgressMgr() override;

  // What was shown and logged, oldest first.
  const std::vector<ZcShownMessage>& ShownMessages() const { return m_Shown; }
  const ZcString& LogText() const { return m_Log; }
  void Forget();

  // Whether shown messages also go to standard error (on by default).
  void SetEcho(bool echo) { m_Echo = echo; }

 private:
  std::vector<ZcShownMessage> m_Shown;
  ZcString m_Log;
  bool m_Echo = true;
};

// The installed services (the defaults until the shell installs its own).
ZcShellServices& GetShellServices();
ZcDefaultShellServices& GetDefaultShellServices();
// Installs `services` (null restores the defaults); returns the previous ones.
ZcShellServices* InstallShellServices(ZcShellServices* services);

// A message's title and text as one sentence, as a line of one message
// shows them: "Could not load image. Only part of the picture could be
// read: /a/b.png.zcx". A title that ends in none of ". ! ? :" gets a full
// stop, or a colon before a text that is a path ("Decryption complete:
// /a/b.txt"), and one blank follows it; either alone when the other is
// empty.
ZcString MessageSentence(const ZcString& title, const ZcString& text);

// Appends one entry to a message log text: a line end first when lineBreak is
// set and the log does not already end a line, then the text, then a line end
// when lineBreak is set.
void AppendLogEntry(ZcString& log, const ZcString& text, bool lineBreak);

// While one lives, the messages that ShowMessage and LogMessage are asked for
// wait, and go to the installed services in order when the last one ends: a
// caller that holds what other copies of the program wait for (the settings
// lock) shows no box meanwhile, which would keep them waiting on the user.
// Such a message counts as shown (ShownMessageCount) when it is asked for.
class ZcHeldMessages {
 public:
  ZcHeldMessages();
  ~ZcHeldMessages();
  ZcHeldMessages(const ZcHeldMessages&) = delete;
  ZcHeldMessages& operator=(const ZcHeldMessages&) = delete;
};

// While one lives, the new messages that ShowMessage and ShowRating are
// asked for are kept in it instead of shown (nor counted by
// ShownMessageCount): a caller that runs a step of a component that knows
// less than it does (a codec reading a picture, which knows no file) learns
// what the step would have said and says it in its own words, with what it
// knows. The innermost one that lives catches; messages shown again from
// the history pass.
class ZcCaughtMessages {
 public:
  ZcCaughtMessages();
  ~ZcCaughtMessages();
  ZcCaughtMessages(const ZcCaughtMessages&) = delete;
  ZcCaughtMessages& operator=(const ZcCaughtMessages&) = delete;

  // What was caught, oldest first.
  const std::vector<ZcShownMessage>& Messages() const { return m_Messages; }
  // Catches one message.
  void Catch(const ZcShownMessage& message) { m_Messages.push_back(message); }

 private:
  ZcCaughtMessages* m_Outer;
  std::vector<ZcShownMessage> m_Messages;
};

// The detail of an alert about a file the system refused whose title does
// not say why (a title of its own, "The original file was kept, ..."): the
// system's reason for `error` first, then the path ("Permission denied:
// /home/u/a.zcx"), so that a line that shortens a long detail in its middle
// shows both. The path alone for a code that names no cause (0,
// ERROR_GEN_FAILURE); the reason alone without a path.
ZcString FileFailureDetail(uint32_t error, const ZcString& path);

// The start of an alert's detail about a lock another process kept: "Held
// by process 1234 (pellorysafe). ", who as the kernel names the holder
// (ZkLockHolder); empty where that is not known.
ZcString LockHolderSentence(const std::string& holder);

// What an alert about a file says failed: the use of a file that must be
// there (open, read, delete) or the making of one (create, write, save).
enum class ZcFileAction { kUsing, kMaking };

// The title of an alert about a file the system refused, by one rule for
// every such alert: what failed (`failure`, "Could not create file"), then
// what the reason `error` means for the user ("Could not create file. The
// disk is full."), each a sentence with its full stop. Where no reason is
// known (0, ERROR_GEN_FAILURE) the guess of the action: a file used "may
// have been moved", one made "may be locked"; a folder that stopped
// answering (a stick pulled, a share's server gone: ZkFolderStoppedAnswering)
// is said as that, whichever errno told it ("Could not save file. Its
// folder stopped answering (a disk pulled, a connection lost)."), and a
// reason without words of its own in the table is told by the system's
// text ("Could not save file. No locks available."). A title never guesses
// past a reason. A save whose new file has its name, the old one gone, that
// its folder would not let be read back (ERROR_NAMED_NOT_READ_BACK) did not
// fail: it is said "Saved, but not confirmed." whatever `failure` says
// (FileFailureOutcome).
ZcString FileFailureTitle(const ZcString& failure, uint32_t error, ZcFileAction action);
// What the first words of such a title say came of the step: `failure`,
// or "Saved, but not confirmed" for a save that could not be confirmed.
ZcString FileFailureOutcome(const ZcString& failure, uint32_t error);
// The detail of an alert titled by FileFailureTitle, which gives the reason
// once: the path ("Could not open file. Not a regular file." over
// "/tmp/fifo", where the detail said "Not a regular file: /tmp/fifo"
// again), after the system's whole text only where that says more than the
// title's few words (FileFailureDetail: the disk that did not confirm a
// name, what a power cut may do; the record of folders and who holds it;
// which error told that the folder stopped answering). A save that could
// not be confirmed names the folder that could not be read back.
ZcString FileFailureTitledDetail(uint32_t error, const ZcString& path);
// The alert of a file the system refused, titled by its reason
// (FileFailureTitle) with FileFailureTitledDetail as its detail.
void ShowFileFailure(const ZcString& failure, uint32_t error, ZcFileAction action, const ZcString& path);

// The calls the framework makes, forwarded to the installed services.
bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber = 0);
bool ShowRating(const ZcString& title, const ZcString& text, int32_t kind);
// How many new messages with a title or a text ShowMessage was asked to show
// since the program started, so that a caller can tell whether a step it ran
// said anything.
uint64_t ShownMessageCount();
ZcString LookupMessageText(uint32_t id, const ZcString& fallback);
bool LogMessage(const ZcString& text, bool lineBreak, bool show);
bool WaitTimed(float seconds);
ZcString GetProgramFolder();
ZcProgressMgr* GetProgressMgr();
