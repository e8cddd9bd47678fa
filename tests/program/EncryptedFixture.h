#pragma once
// A ".zcx" file for the program to decrypt in a test: a patterned plaintext
// encrypted by the file engine, as "Encrypt file" does, and removed again.

#include <unistd.h>

#include <cstddef>
#include <string>

#include "crypt/ZcxFileEngine.h"
#include "tests/support/TestSupport.h"

// The plaintext of `size` bytes at `target`, encrypted with `password` into
// `target` + ".zcx"; false when that failed.
inline bool MakeEncryptedFile(const std::string& target, size_t size, const std::string& password) {
  std::string plain(size, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 131 >> 7);
  ZcWriteTestFile(target, plain);
  const ZcString source((target + ".zcx").c_str());
  return ZcxEncryptFile(ZcString(target.c_str()), source, ZcString(password.c_str()), ZcString(),
                        ZcxFlags::Defaults()) == ZcxStatus::kDone &&
         unlink(target.c_str()) == 0;
}
