// decrypt-on-display: the program on the display that DISPLAY names, with
// "Decrypt file" under way, for the tests of what ends a decryption on a
// real display from outside (the X server gone, a signal).
//
//   decrypt-on-display PASSWORD IN OUT
//
// The program starts as its binary does (its settings where HOME and
// XDG_CONFIG_HOME say). Once its message loop runs, the password, IN (the
// ".zcx" file) and OUT (the file to decrypt into) are handed to the
// encryption tool as its window would, and "Decrypt file" starts. Once the
// decryption has written a part of OUT, the program's thread writes
// "writing" on standard output and waits there until standard input ends:
// meanwhile the test acts. Then the program goes on as it would. The exit
// code is the program's; 64 for bad arguments.
//
// The hold is made from the decryption's own progress report, inside its
// step: a timer could miss it, since a Release build decrypts a test's
// file in less time than the timer's period.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "platform/win32/User32.h"
#include "program/ProgramStart.h"

namespace {

std::string g_Password;
std::string g_In;
std::string g_Out;

enum class Stage { kStarting, kDecrypting, kHeld };
Stage g_Stage = Stage::kStarting;

void Send(const char (&code)[5], const std::string& text) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcMake<ZcStringEventData>(ZcString(text)));
}

// The byte report of the decryption (the inner of its two) has moved.
bool Writing() {
  ZcProgressMgr* reports = GetProgressMgr();
  return reports != nullptr && reports->ReportCount() >= 2 && reports->ReportAt(1)->Position() > 0;
}

void HoldUntilStandardInputEnds() {
  std::fputs("writing\n", stdout);
  std::fflush(stdout);
  char chunk[64];
  while (read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
  }
}

// Hears the inner report's position, which its manager shows on every step
// of the decryption, on the program's thread.
class WritingWatch : public ZcEventRecipient {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& /*payload*/,
                                 bool query) override {
    if (!query && g_Stage == Stage::kDecrypting && Writing()) {
      g_Stage = Stage::kHeld;
      HoldUntilStandardInputEnds();
    }
    return ZcPtr<ZcEventData>();
  }
};

// A timer of the program's thread: starts the decryption once the message
// loop runs.
void CALLBACK Start(HWND, UINT, UINT_PTR, DWORD) {
  if (g_Stage != Stage::kStarting) return;
  g_Stage = Stage::kDecrypting;
  Send("UTpw", g_Password);
  Send("FilA", g_Out);
  Send("FilB", g_In);
  ZcEventQue::Get()->Send(ZcFourCC("UTdc"), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: decrypt-on-display PASSWORD IN OUT\n", stderr);
    return 64;
  }
  g_Password = argv[1];
  g_In = argv[2];
  g_Out = argv[3];
  WritingWatch watch;
  PellorySafeStart start;
  start.beforeRun = [&watch] {
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRsc"), &watch, 0);
    SetTimer(nullptr, 0, 10, &Start);
  };
  char name[] = "pellorysafe";
  char* words[] = {name, nullptr};
  return RunPellorySafe(1, words, start);
}
