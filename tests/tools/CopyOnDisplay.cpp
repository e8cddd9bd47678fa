// copy-on-display: a copy of the program on the display that DISPLAY names,
// one of several a test starts, moves and ends in an order of its own, for
// the tests of where each copy's window opens.
//
//   copy-on-display managed|bare
//
// The program starts as its binary does (its settings where HOME and
// XDG_CONFIG_HOME say). Each time its frame comes to stand on the screen
// drawn at another place or of another size, in a window manager's frame
// ("managed": one runs on the display; "bare": none does), where the
// program last placed it, no new size on its way and nothing the program
// or the display has still to do about it, the copy writes "placed LEFT
// TOP RIGHT BOTTOM" and a line end on standard output: where the X server
// has the frame (the window manager's frame around it, else the window
// itself; right and bottom past its edge), in the X server's pixels. A
// line "move X Y" on standard input moves the frame's top-left there (the
// X server's pixels), as a user dragging its caption does. It runs until a
// stop signal ends it, its settings saved as at a logout. The exit code is
// the program's; 64 for bad arguments.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/ZcProcessHandles.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"
#include "program/ProgramStart.h"

namespace {

bool g_Managed = false;
bool g_Told = false;
RECT g_Last{0, 0, 0, 0};
std::string g_Input;
bool g_InputEnded = false;

// A move asked on standard input, once the frame is on the screen.
void TakeInput(HWND frame) {
  // A chunk a look: the program's thread is not held by what comes.
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  char chunk[64];
  if (!g_InputEnded && poll(&entry, 1, 0) == 1) {
    const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
    if (got > 0) g_Input.append(chunk, static_cast<size_t>(got));
    g_InputEnded = got <= 0;
  }
  for (size_t end; (end = g_Input.find('\n')) != std::string::npos;) {
    long x = 0, y = 0;
    if (std::sscanf(g_Input.c_str(), "move %ld %ld", &x, &y) == 2) {
      const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
      ZxProbe::MoveFromDisplay(frame, static_cast<int>(x / scale), static_cast<int>(y / scale));
    }
    g_Input.erase(0, end + 1);
  }
}

// A timer of the program's thread: tells where the frame stands each time
// it has come to stand somewhere else.
void CALLBACK TellPlace(HWND, UINT, UINT_PTR, DWORD) {
  const HWND frame = FrameWindowHandle;
  if (frame == nullptr) return;
  if (!ZxProbe::IsShown(frame) || !ZxProbe::MappedOnTheDisplay(frame) || ZxProbe::DrawCount(frame) == 0) return;
  if (g_Managed && !ZxProbe::InAFrameOnTheDisplay(frame)) return;
  // Where a window manager runs, it has answered the program's move.
  // Without one the X server moves the window itself (and answers no move
  // to where the window stands already): caught up, the program has put
  // the window where it placed it.
  if (g_Managed && !ZxPlaceProbe::PlacedAsAsked(frame)) return;
  if (ZxProbe::NewSizeOnItsWay(frame) || !ZxDisplayWait::CaughtUpNow()) return;
  const RECT placed = ZxProbe::FrameOnX(frame);
  if (!g_Told || placed.left != g_Last.left || placed.top != g_Last.top || placed.right != g_Last.right ||
      placed.bottom != g_Last.bottom) {
    std::printf("placed %ld %ld %ld %ld\n", static_cast<long>(placed.left), static_cast<long>(placed.top),
                static_cast<long>(placed.right), static_cast<long>(placed.bottom));
    std::fflush(stdout);
    g_Told = true;
    g_Last = placed;
  }
  TakeInput(frame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "managed") != 0 && std::strcmp(argv[1], "bare") != 0)) {
    std::fputs("usage: copy-on-display managed|bare\n", stderr);
    return 64;
  }
  g_Managed = std::strcmp(argv[1], "managed") == 0;
  PellorySafeStart start;
  start.beforeRun = [] { SetTimer(nullptr, 0, 10, &TellPlace); };
  char name[] = "pellorysafe";
  char* words[] = {name, nullptr};
  return RunPellorySafe(1, words, start);
}
