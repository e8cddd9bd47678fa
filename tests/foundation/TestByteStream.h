#pragma once
// A minimal concrete stream over a byte vector, for testing the stream base
// and the parsers without a memory or file stream. It counts its raw reads
// and can refuse to seek, like a stream that is not random access.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZcStream.h"

class TestByteStream : public ZcStream {
 public:
  TestByteStream() = default;
  explicit TestByteStream(const std::string& bytes) : data(bytes.begin(), bytes.end()) {}

  ZcString GetClassName() const override { return ZcString("TestByteStream"); }
  bool IsOpen() override { return true; }
  bool IsWritable() override { return true; }
  bool IsRandomAccess() override { return randomAccess; }
  bool IsReadable() override { return true; }
  void GetPath(ZcString& path) override { path.Clear(); }
  void GetName(ZcString& name) override { name = NameRef(); }
  uint32_t Tell() override { return position; }
  uint32_t Seek(uint32_t target) override {
    if (randomAccess) position = target;
    return position;
  }
  uint32_t GetSize() override { return static_cast<uint32_t>(data.size()); }
  uint8_t* Peek(uint32_t count) override {
    uint8_t* buffer = AllocatePeekBuffer(count);
    if (!data.empty()) std::memcpy(buffer, data.data(), std::min<size_t>(count, data.size()));
    return buffer;
  }
  uint32_t ReadRaw(void* buffer, uint32_t n) override {
    ++rawReads;
    uint32_t got = 0;
    while (got < n && position < data.size()) static_cast<uint8_t*>(buffer)[got++] = data[position++];
    if (got < n) SetEndOfData();
    return got;
  }
  uint32_t WriteRaw(const void* buffer, uint32_t n) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    for (uint32_t i = 0; i < n; ++i) {
      if (position < data.size()) {
        data[position] = bytes[i];
      } else {
        data.push_back(bytes[i]);
      }
      ++position;
    }
    return n;
  }

  std::string Text() const { return std::string(data.begin(), data.end()); }
  std::string Rest() const { return std::string(data.begin() + position, data.end()); }

  std::vector<uint8_t> data;
  uint32_t position = 0;
  uint32_t rawReads = 0;
  bool randomAccess = true;
};

// The bytes of a string as a vector, for comparing binary output.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}
