// How the program is linked: it binds every library call at start (no lazy
// binding, whose resolver saved a cipher worker's registers, round keys among
// them, on that thread's stack) and keeps its relocations read-only once
// bound (full RELRO). The test program itself is linked alike.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct LinkFacts {
  bool read = false;
  bool relro = false;
  bool bindNow = false;
};

// `size` bytes of the file at `offset`; false when it has fewer.
bool ReadAt(std::ifstream& file, uint64_t offset, void* to, size_t size) {
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char*>(to), static_cast<std::streamsize>(size));
  return static_cast<size_t>(file.gcount()) == size;
}

// From the file's program headers and its dynamic section.
LinkFacts FactsOf(const std::string& path) {
  LinkFacts facts;
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!ReadAt(file, 0, &header, sizeof header)) return facts;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return facts;
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    if (!ReadAt(file, header.e_phoff + i * header.e_phentsize, &segment, sizeof segment)) return facts;
    if (segment.p_type == PT_GNU_RELRO) facts.relro = true;
    if (segment.p_type != PT_DYNAMIC) continue;
    for (uint64_t offset = 0; offset + sizeof(Elf64_Dyn) <= segment.p_filesz; offset += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      if (!ReadAt(file, segment.p_offset + offset, &entry, sizeof entry) || entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_BIND_NOW) facts.bindNow = true;
      if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW) != 0) facts.bindNow = true;
      if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW) != 0) facts.bindNow = true;
    }
  }
  facts.read = true;
  return facts;
}

TEST(ProgramLink, ProgramsBindTheirCallsAtStartAndKeepRelocationsReadOnly) {
  for (const char* path : {ZC_PROGRAM_PATH, "/proc/self/exe"}) {
    SCOPED_TRACE(path);
    const LinkFacts facts = FactsOf(path);
    ASSERT_TRUE(facts.read);
    EXPECT_TRUE(facts.relro);
    EXPECT_TRUE(facts.bindNow);
  }
}

}  // namespace
