// Build-time tool: turns a resource list into a C++ source holding the bytes
// of every listed file and a ZkResourceTable over them.
//
//   zc_resgen <list file> <function name> <output .cpp> [<more list files>]
//
// A list line is "TYPE NAME FILE"; TYPE and NAME are a text or #id. A line
// whose first word starts with '#' and no digit is a comment. A NAME written
// @name stands for the integer id that the file name `name` gives by the
// resource-name rule (platform/kernel/ResourceIds.h): the layout text and the
// skin images are found that way. Two resources of one type under the same
// key are refused, so no name can shadow another: two file names whose ids
// meet stop the build.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/ResourceIds.h"

namespace {

struct Entry {
  std::string type;
  std::string name;
  std::string file;
};

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// An id key: "#n" gives n, "@name" the id of that name; -1 for a text key.
long KeyId(const std::string& key) {
  if (key.size() > 1 && key[0] == '#') return static_cast<long>(std::stoul(key.substr(1)) & 0xFFFFu);
  if (key.size() > 1 && key[0] == '@') {
    const std::string name = key.substr(1);
    return ZkResourceIdForName(name.data(), name.size());
  }
  return -1;
}

// A text key becomes {"TEXT", 0}; an id key becomes {nullptr, id}.
std::string KeyFields(const std::string& key) {
  const long id = KeyId(key);
  if (id >= 0) return "nullptr, " + std::to_string(id);
  return Quote(key) + ", 0";
}

// The key as the lookup compares it: ids by number, texts ignoring ASCII case.
std::string KeyIdentity(const std::string& key) {
  const long id = KeyId(key);
  if (id >= 0) return "#" + std::to_string(id);
  std::string upper = key;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

bool HasDuplicates(const std::vector<Entry>& entries) {
  std::map<std::string, const Entry*> seen;
  for (const Entry& entry : entries) {
    const std::string identity = KeyIdentity(entry.type) + " " + KeyIdentity(entry.name);
    const auto [place, added] = seen.emplace(identity, &entry);
    if (!added) {
      std::cerr << "zc_resgen: " << entry.type << " " << entry.name << " and " << place->second->type << " "
                << place->second->name << " give one key (" << identity << ")\n";
      return true;
    }
  }
  return false;
}

bool ReadList(const std::string& path, std::vector<Entry>& entries) {
  std::ifstream in(path);
  if (!in) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Entry entry;
    // '#' starts a comment, except before a digit: "#14" is an integer type.
    if (!(words >> entry.type)) continue;
    if (entry.type[0] == '#' && (entry.type.size() < 2 || !std::isdigit(static_cast<unsigned char>(entry.type[1]))))
      continue;
    if (!(words >> entry.name)) return false;
    std::getline(words >> std::ws, entry.file);
    if (entry.file.empty()) return false;
    entry.file = folder + "/" + entry.file;
    entries.push_back(entry);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: zc_resgen <list> <function> <output> [<more lists>]\n";
    return 2;
  }
  std::vector<Entry> entries;
  for (int i = 1; i < argc; ++i) {
    if (i == 2 || i == 3) continue;
    if (!ReadList(argv[i], entries)) {
      std::cerr << "zc_resgen: cannot read " << argv[i] << "\n";
      return 1;
    }
  }
  if (HasDuplicates(entries)) return 1;
  std::ostringstream out;
  out << "// Generated from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/kernel/Resources.h\"\n\nnamespace {\n";
  std::vector<size_t> sizes;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::ifstream file(entries[i].file, std::ios::binary);
    if (!file) {
      std::cerr << "zc_resgen: cannot read " << entries[i].file << "\n";
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    sizes.push_back(bytes.size());
    // One extra 0 byte keeps empty files legal and leaves text NUL-terminated.
    out << "const unsigned char kData" << i << "[] = {";
    for (size_t j = 0; j < bytes.size(); ++j) {
      if (j % 20 == 0) out << "\n";
      out << static_cast<unsigned>(static_cast<unsigned char>(bytes[j])) << ",";
    }
    out << "0};\n";
  }
  out << "}  // namespace\n\nconst ZkResourceTable& " << argv[2] << "() {\n"
      << "  static const ZkResource kEntries[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "      {" << KeyFields(entries[i].type) << ", " << KeyFields(entries[i].name) << ", kData" << i
        << ", " << sizes[i] << "},\n";
  }
  if (entries.empty()) out << "      {nullptr, 0, nullptr, 0, nullptr, 0},\n";
  out << "  };\n  static const ZkResourceTable kTable{kEntries, " << entries.size() << "};\n"
      << "  return kTable;\n}\n";
  std::ofstream result(argv[3], std::ios::binary);
  result << out.str();
  return result ? 0 : 1;
}
