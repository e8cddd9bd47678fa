#pragma once
// Guards a test that hands a FIFO to a reader which must refuse it at once.
// A reader that waits in open() for a writer would hang the test: once the
// waits' limit has passed (kZhGiveUpMs, scaled: far longer than a refusal
// takes on a busy machine), the watchdog opens the FIFO's writing end,
// which lets such a reader go on (it then sees an empty stream), and
// records that it had to.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/testing/Waits.h"

class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path) : m_Path(std::move(path)), m_Thread([this] { Watch(); }) {}
  ~FifoWatchdog() { Finish(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when a reader blocked and had to be let go.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Done = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
    return m_Released;
  }

 private:
  void Watch() {
    const ZhDeadline limit;
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_Done; })) {
      if (limit.Passed()) break;
    }
    if (m_Done) return;
    // Opening the writing end without waiting succeeds only while a reader
    // has the FIFO open (or is in open() for it).
    while (!m_Done) {
      const int fd = ::open(m_Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        m_Released = true;
      }
      m_Wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_Done; });
    }
  }

  std::string m_Path;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_Done = false;
  bool m_Released = false;
  std::thread m_Thread;
};
