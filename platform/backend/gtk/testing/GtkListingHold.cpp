#include "platform/backend/gtk/testing/GtkListingHold.h"

#include <dirent.h>
#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/testing/Waits.h"

namespace {

struct Listings {
  std::mutex mutex;
  std::condition_variable changed;
  std::string folder;  // empty: none held
  std::thread::id holder;
  int waiting = 0;
};
Listings& TheHold() {
  static auto* hold = new Listings();  // outlives every thread that lists a folder
  return *hold;
}

using OpenFolder = DIR* (*)(const char*);

// The C library's own opendir, which the definition below stands in front of.
OpenFolder LibrarysOpen() {
  static const auto open = reinterpret_cast<OpenFolder>(dlsym(RTLD_NEXT, "opendir"));
  return open;
}

}  // namespace

// Every listing of a folder in the test program (GLib's, the tests' own)
// comes here first: the C library's, once no hold keeps it.
extern "C" DIR* opendir(const char* name) {
  Listings& hold = TheHold();
  {
    std::unique_lock<std::mutex> lock(hold.mutex);
    if (!hold.folder.empty() && hold.folder == name &&
        std::this_thread::get_id() != hold.holder) {
      ++hold.waiting;
      hold.changed.notify_all();
      const ZhDeadline limit;
      while (!hold.folder.empty() && !limit.Passed()) hold.changed.wait_for(lock, std::chrono::milliseconds(20));
      --hold.waiting;
    }
  }
  return LibrarysOpen()(name);
}

namespace ZxListingHold {

void Hold(const std::string& folder) {
  Listings& hold = TheHold();
  std::lock_guard<std::mutex> lock(hold.mutex);
  hold.folder = folder;
  hold.holder = std::this_thread::get_id();
}

bool Waiting() {
  Listings& hold = TheHold();
  std::lock_guard<std::mutex> lock(hold.mutex);
  return hold.waiting > 0;
}

void LetGo() {
  Listings& hold = TheHold();
  std::lock_guard<std::mutex> lock(hold.mutex);
  hold.folder.clear();
  hold.changed.notify_all();
}

}  // namespace ZxListingHold
