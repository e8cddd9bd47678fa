// The headless file and folder choosers: nothing is shown; the test's queue
// answers each one, and each is recorded as the code under test asked for it.

#include "platform/backend/headless/HeadlessBackend.h"

namespace {

// An empty queue cancels.
ZhChooserAnswer NextAnswer(std::vector<ZhChooserAnswer>& queue) {
  if (queue.empty()) return ZhChooserAnswer{};
  ZhChooserAnswer answer = queue.front();
  queue.erase(queue.begin());
  return answer;
}

// The name box and folder of a chooser that shows nothing.
class ScriptedChooser : public ZbChooserControl {
 public:
  ScriptedChooser(const std::string& folder, const std::string& name) : m_Folder(folder), m_Name(name) {}

  std::string CurrentPath() override {
    if (m_Name.empty() || m_Name.front() == '/' || m_Folder.empty()) return m_Name;
    return m_Folder == "/" ? "/" + m_Name : m_Folder + "/" + m_Name;
  }
  void SetName(const std::string& name) override { m_Name = name; }
  const std::string& Name() const { return m_Name; }

 private:
  std::string m_Folder;
  std::string m_Name;
};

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
  record.mode = request.mode;
  record.flags = request.flags;
  record.finalFilter = request.selectedFilter;

  const ZhChooserAnswer answer = NextAnswer(m_Choices);
  ScriptedChooser chooser(request.folder, request.name);
  if (answer.path && answer.filter && *answer.filter < request.filters.size()) {
    record.finalFilter = *answer.filter;
    if (request.filterChanged) request.filterChanged(*answer.filter, chooser);
  }
  record.finalName = chooser.Name();
  record.answer = answer.path;
  // Choosing the name box without a name is no choice.
  if (answer.filter && answer.path && answer.path->empty()) {
    const std::string current = chooser.CurrentPath();
    record.answer = current.empty() ? std::nullopt : std::optional<std::string>(current);
  }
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
  record.answer = NextAnswer(m_Choices).path;
  m_Choosers.push_back(record);
  if (!record.answer) return false;
  chosen = *record.answer;
  return true;
}
