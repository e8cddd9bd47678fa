/*
 * Gives a program without a screen its clock, its waits and its scripted answers. Work reaches the
 * UI thread in two ways: tasks that Post queues under a mutex, and an end request that a signal
 * handler flags. Both then write to one eventfd, which ends a blocked WaitForEvents, and the next
 * PumpEvents does the work. In virtual time a wait with a deadline moves the clock there instead
 * of sleeping. Window geometry comes from what was set for the window or display, else from the
 * base class or a false return that leaves the answer to the layer.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "platform/backend/DisplayInput.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/StandardError.h"
#include "platform/kernel/StopSignals.h"

namespace {

// Of a type that a signal handler may write: WakeFromSignal sets it, PumpEvents takes it back.
volatile sig_atomic_t g_endRequested = 0;
// A copy of m_WakeFd at file scope, so that the handler need not go through Instance(), whose
// first call allocates. While it is -1 the handler just leaves its flag.
int g_signalWakeFd = -1;

// The tick count, on the clock of the display in use as its timers are: the
// headless display's own time (virtual, unless it runs in real time) while
// it is the one, the installed display's otherwise. A headless display put
// in for a while (to print as it does) and the other one put back had left
// the tick count standing on the headless display's virtual time.
uint32_t TicksOfTheDisplayInUse() { return static_cast<uint32_t>(ZbCurrent().NowMs()); }

// The buttons of a box style, in their order on the box.
std::vector<int> Buttons(UINT style) {
  // An unknown type gets OK alone, so the list has at least one button, which DefaultAnswer's
  // front() relies on.
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

}  // namespace

ZhHeadlessBackend& ZhHeadlessBackend::Instance() {
  static ZhHeadlessBackend* backend = new ZhHeadlessBackend();  // lives until exit, never destroyed
  return *backend;
}

ZhHeadlessBackend::ZhHeadlessBackend() {
  // Non-blocking, so that neither a write to a full counter nor a read of an empty one can stall
  // the caller, least of all the signal handler.
  m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  g_signalWakeFd = m_WakeFd;
  ZkSetTickSource(&TicksOfTheDisplayInUse);
}

// Tasks already posted, the wake descriptor and a pending end request are left as they are: such a
// task still runs at the next pump.
void ZhHeadlessBackend::Reset() {
  m_Now = 0;
  m_RealTime = false;
  m_Screen = SIZE{1920, 1080};
  m_PartsShown.clear();
  m_FrameAround.reset();
  m_HeldSizes.clear();
  m_SightMoves.clear();
  m_PointerHolder = nullptr;
  m_Answers.clear();
  m_Boxes.clear();
  m_ClipboardChanges.clear();
  m_Primary.reset();
  m_Choices.clear();
  m_Choosers.clear();
  m_Opened.clear();
  m_PrintAnswers.clear();
  m_PageSetupAnswers.clear();
  m_PrintDialogs.clear();
  m_WritePdf = true;
  m_Printed.clear();
  ZkSetTickSource(&TicksOfTheDisplayInUse);
}

RECT ZhHeadlessBackend::ClientPartShown(HWND topLevel) {
  const auto found = m_PartsShown.find(topLevel);
  return found != m_PartsShown.end() ? found->second : ZbBackend::ClientPartShown(topLevel);
}

LONG ZhHeadlessBackend::ClientWidthShownWhole(HWND topLevel) {
  const auto found = m_PartsShown.find(topLevel);
  return found != m_PartsShown.end() ? found->second.right - found->second.left
                                     : ZbBackend::ClientWidthShownWhole(topLevel);
}

bool ZhHeadlessBackend::FrameAround(HWND /*topLevel*/, SIZE& room) {
  if (!m_FrameAround) return false;
  room = *m_FrameAround;
  return true;
}

bool ZhHeadlessBackend::FrameShown(HWND topLevel, RECT& frame) {
  RECT client{};
  if (!GetWindowRect(topLevel, &frame) || !GetClientRect(topLevel, &client)) return false;
  // A frame of its own in the place of the layer's.
  if (m_FrameAround) {
    // A client area of 800 x 600 with a room of 10 x 40 gives a frame of 810 x 640, its top-left
    // unchanged.
    frame.right = frame.left + client.right + m_FrameAround->cx;
    frame.bottom = frame.top + client.bottom + m_FrameAround->cy;
  }
  // Comes after the frame set for the display, so that the held size limits that one too.
  const auto held = m_HeldSizes.find(topLevel);
  if (held != m_HeldSizes.end()) {
    frame.right = std::min<LONG>(frame.right, frame.left + held->second.cx);
    frame.bottom = std::min<LONG>(frame.bottom, frame.top + held->second.cy);
  }
  return IsWindowVisible(topLevel) && (m_FrameAround || held != m_HeldSizes.end());
}

void ZhHeadlessBackend::HoldShownSize(HWND topLevel, SIZE most) {
  if (most.cx > 0 && most.cy > 0) {
    m_HeldSizes[topLevel] = most;
  } else {
    m_HeldSizes.erase(topLevel);
  }
}

void ZhHeadlessBackend::BringIntoSight(HWND topLevel, const ZbSight& sight) {
  const auto found = m_PartsShown.find(topLevel);
  if (found == m_PartsShown.end()) return;
  RECT& part = found->second;
  // The moves are kept per window from call to call; the first call for a window creates its
  // entry.
  const POINT moved = m_SightMoves[topLevel].Scroll(part, sight);
  part = RECT{moved.x, moved.y, moved.x + part.right - part.left, moved.y + part.bottom - part.top};
}

int ZhHeadlessBackend::DefaultAnswer(UINT style) {
  const std::vector<int> buttons = Buttons(style);
  // The default-button bits count in steps of 0x100: MB_DEFBUTTON2 gives index 1, which is IDNO on
  // a Yes/No box. MB_DEFBUTTON3 on that box is past the end and falls back to IDYES.
  const size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int ZhHeadlessBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  ZhMessageBoxRecord record;
  record.owner = owner;
  record.caption = caption ? caption : "";
  record.text = text ? text : "";
  record.style = style;
  if (!m_Answers.empty()) {
    record.answer = m_Answers.front();
    m_Answers.erase(m_Answers.begin());
  } else {
    record.answer = DefaultAnswer(style);
  }
  m_Boxes.push_back(record);
  // Without a screen a box is seen on standard error, or not at all.
  ZkPrintBoxOnStandardError(record.caption, record.text);
  return record.answer;
}

void ZhHeadlessBackend::ClipboardChanged(const std::string* text) {
  m_ClipboardChanges.push_back(text ? *text : std::string());
}

bool ZhHeadlessBackend::DesktopPrimaryText(std::string& text) {
  if (!m_Primary) return false;
  text = *m_Primary;
  return true;
}

bool ZhHeadlessBackend::OpenWithDefaultProgram(const std::string& path) {
  m_Opened.push_back(path);
  return true;
}

void ZhHeadlessBackend::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tasks.push_back(std::move(task));
  }
  // Comes after the task is queued and the lock released, so that the woken thread finds the task.
  Wake();
}

void ZhHeadlessBackend::Wake() {
  if (m_WakeFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof one);
}

void ZhHeadlessBackend::WakeFromSignal() {
  // Set before the write: a loop woken by the write must already see the request.
  g_endRequested = 1;
  if (g_signalWakeFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(g_signalWakeFd, &one, sizeof one);
}

void ZhHeadlessBackend::EndOnTerminationSignals() {
  ZkWatchStopSignals(ZkLaterStops::kAskAgain, &ZhHeadlessBackend::WakeFromSignal);
}

void ZhHeadlessBackend::PumpEvents() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Taken out in one swap and run without the lock, so that a task may itself call Post; what it
    // posts waits for the next pump.
    tasks.swap(m_Tasks);
  }
  for (auto& task : tasks) task();
  if (!g_endRequested) return;
  // Cleared before the call, so that a signal arriving while the session ends is kept for the next
  // pump.
  g_endRequested = 0;
  ZuInputEndSession();
}

uint64_t ZhHeadlessBackend::NowMs() { return m_RealTime ? ZkMonotonicMilliseconds() : m_Now; }

void ZhHeadlessBackend::WaitForEvents(uint64_t deadline) {
  // Pending work is looked for before the clock is touched, or virtual time would run ahead of it.
  // A task posted just after this check still ends the poll below, as the eventfd keeps its count.
  bool pending = g_endRequested != 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    pending = pending || !m_Tasks.empty();
  }
  if (pending) return;
  int timeout = -1;
  if (deadline != UINT64_MAX) {
    if (!m_RealTime) {
      if (deadline > m_Now) m_Now = deadline;
      return;
    }
    const uint64_t now = NowMs();
    if (deadline <= now) return;
    // Capped to what poll's int can hold; a longer wait returns early, before its deadline.
    timeout = static_cast<int>(std::min<uint64_t>(deadline - now, INT32_MAX));
  }
  if (m_WakeFd < 0) return;
  pollfd entry{m_WakeFd, POLLIN, 0};
  if (poll(&entry, 1, timeout) > 0) {
    // Reading sets the counter back to zero, so several wakes count as one. Left unread, it would
    // make the next poll return at once.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(m_WakeFd, &count, sizeof count);
  }
}
