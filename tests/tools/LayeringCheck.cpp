// Checks the project's layering: every `#include "…"` in the sources under a
// folder is compared with one table of allowed edges (tools/layers.txt), by
// the areas of the including file and of the file it names.
//
//   layering-check <source folder> <table>
//
// The table has one line per area: "area: allowed ..." (an area is a folder,
// or a part of platform/, and holds its sub-folders that are no area of their
// own); "@name = ..." names a group that lines use; "*" allows every area.
// A file may always include files of its own area. Lines starting with '#'
// are comments. Prints every edge the table does not allow, and every source
// file or included path that lies in no area; exits with 1 when there is
// any, 2 when the table cannot be read.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Table {
  std::map<std::string, std::set<std::string>> allowed;  // area to the areas it may include
  std::set<std::string> open;                            // areas that may include any area
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ReadTable(const std::string& path, Table& table, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::map<std::string, std::vector<std::string>> groups;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    std::vector<std::string> entries;
    for (size_t i = words[0][0] == '@' ? 2 : 1; i < words.size(); ++i) {
      const std::string& word = words[i];
      if (word[0] != '@') {
        entries.push_back(word);
        continue;
      }
      const auto group = groups.find(word);
      if (group == groups.end()) {
        error = where + "unknown group " + word;
        return false;
      }
      entries.insert(entries.end(), group->second.begin(), group->second.end());
    }
    if (words[0][0] == '@') {
      if (words.size() < 2 || words[1] != "=") {
        error = where + "a group is written \"@name = area ...\"";
        return false;
      }
      groups[words[0]] = entries;
      continue;
    }
    if (words[0].back() != ':') {
      error = where + "an area is written \"area: allowed ...\"";
      return false;
    }
    const std::string area = words[0].substr(0, words[0].size() - 1);
    if (table.allowed.count(area) != 0) {
      error = where + "area " + area + " appears twice";
      return false;
    }
    std::set<std::string>& allowed = table.allowed[area];
    for (const std::string& entry : entries) {
      if (entry == "*")
        table.open.insert(area);
      else
        allowed.insert(entry);
    }
  }
  for (const auto& [area, allowed] : table.allowed)
    for (const std::string& other : allowed)
      if (table.allowed.count(other) == 0) {
        error = path + ": area " + area + " allows " + other + ", which is no area";
        return false;
      }
  return true;
}

// The area a path (relative to the source folder) lies in: the longest area
// that is the path or one of its folders; empty when there is none.
std::string AreaOf(const Table& table, const std::string& path) {
  std::string best;
  for (const auto& entry : table.allowed) {
    const std::string& area = entry.first;
    if (path.size() > area.size() && path.compare(0, area.size(), area) == 0 && path[area.size()] == '/' &&
        area.size() > best.size())
      best = area;
  }
  return best;
}

// The path of a `#include "…"` line; false for other lines.
bool QuotedInclude(const std::string& line, std::string& path) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return false;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return false;
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return false;
  path = line.substr(at + 1, end - at - 1);
  return true;
}

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp";
}

// Build folders and version control hold no sources of ours.
bool IsSkipped(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.rfind("build", 0) == 0 || (!name.empty() && name[0] == '.');
}

int Check(const fs::path& root, const Table& table) {
  int faults = 0;
  auto report = [&faults](const std::string& text) {
    std::printf("%s\n", text.c_str());
    ++faults;
  };
  std::vector<fs::path> sources;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && IsSkipped(it->path())) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) sources.push_back(it->path());
  }
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) {
    const std::string relative = fs::relative(source, root).generic_string();
    const std::string area = AreaOf(table, relative);
    if (area.empty()) {
      report(relative + ": lies in no area of the table");
      continue;
    }
    if (table.open.count(area) != 0) continue;
    const std::set<std::string>& allowed = table.allowed.at(area);
    std::ifstream in(source);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::string included;
      if (!QuotedInclude(line, included)) continue;
      const std::string where = relative + ":" + std::to_string(number) + ": ";
      const std::string target = AreaOf(table, included);
      if (target.empty())
        report(where + "\"" + included + "\" lies in no area of the table");
      else if (target != area && allowed.count(target) == 0)
        report(where + area + " may not include " + target + " (\"" + included + "\")");
    }
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: layering-check <source folder> <table>\n");
    return 2;
  }
  Table table;
  std::string error;
  if (!ReadTable(argv[2], table, error)) {
    std::fprintf(stderr, "layering-check: %s\n", error.c_str());
    return 2;
  }
  std::error_code failure;
  if (!fs::is_directory(argv[1], failure)) {
    std::fprintf(stderr, "layering-check: %s is no folder\n", argv[1]);
    return 2;
  }
  const int faults = Check(argv[1], table);
  if (faults != 0) std::printf("%d include(s) break the layering (table: %s)\n", faults, argv[2]);
  return faults == 0 ? 0 : 1;
}
