// The headless file and folder choosers: nothing is shown; the test's queue
// answers each one, and each is recorded as the code under test asked for it.

#include "platform/backend/headless/HeadlessBackend.h"

namespace {

std::optional<std::string> NextChoice(std::vector<std::optional<std::string>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<std::string> choice = queue.front();
  queue.erase(queue.begin());
  return choice;
}

}  // namespace

bool ZhHeadlessBackend::ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) {
  ZhChooserRecord record;
  record.kind = ZhChooserRecord::Kind::File;
  record.owner = owner;
  record.title = request.title;
  record.folder = request.folder;
  record.name = request.name;
  record.filters = request.filters;
  record.selectedFilter = request.selectedFilter;
  record.answer = NextChoice(m_Choices);
  m_Choosers.push_back(record);
  if (!record.answer) return false;
  chosen = *record.answer;
  return true;
}

bool ZhHeadlessBackend::ChooseFolder(HWND owner, const std::string& title, const std::string& folder,
                                     std::string& chosen) {
  ZhChooserRecord record;
  record.kind = ZhChooserRecord::Kind::Folder;
  record.owner = owner;
  record.title = title;
  record.folder = folder;
  record.answer = NextChoice(m_Choices);
  m_Choosers.push_back(record);
  if (!record.answer) return false;
  chosen = *record.answer;
  return true;
}
