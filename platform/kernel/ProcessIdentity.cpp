#include "platform/kernel/ProcessIdentity.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The fields after the command's name, which stands in parentheses and may
// hold blanks and parentheses of its own: the start time is the 20th.
constexpr int kStartTimeAfterName = 20;

}  // namespace

std::string ZkOwnStartTime() { return ZkStartTimeOf(0); }

std::string ZkStartTimeOf(int pid) {
  std::ifstream file(pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::string();
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  for (int i = 0; i < kStartTimeAfterName; ++i) {
    if (!(fields >> field)) return std::string();
  }
  return field.find_first_not_of("0123456789") == std::string::npos ? field : std::string();
}

std::string ZkBootId() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(file, id);
  std::string digits;
  for (const char c : id) {
    if (c != '-') digits += c;
  }
  return digits.size() == 32 && digits.find_first_not_of("0123456789abcdef") == std::string::npos ? digits
                                                                                                  : std::string();
}
