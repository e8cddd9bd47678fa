#pragma once
// Small codecs for testing the codec base and the codec choice: each one
// recognises streams beginning with its magic bytes, reports a configurable
// class and file code, and reads a TestCodecObject (or a TestCodecImage) that
// records which codec read it and from where. Reads can be made to fail.
// Also a stand-in image class with the image services that recognise it.

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamable.h"

class TestCodecObject : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("TestCodecObject"); }
  std::string readBy;
  uint32_t startPosition = 0;
};

// Stands in for the image model's image: a streamable with a codec tag.
class TestCodecImage : public TestCodecObject {
 public:
  ZcString GetClassName() const override { return ZcString("TestCodecImage"); }
  uint32_t codecTag = 0;
};

class TestImageServices : public ZcImageServices {
 public:
  ZcStreamable* AsImage(ZcStreamable* object) override { return dynamic_cast<TestCodecImage*>(object); }
  void SetCodecTag(ZcStreamable* image, const uint32_t& code) override {
    static_cast<TestCodecImage*>(image)->codecTag = code;
  }
};

// Installs TestImageServices for its lifetime.
class TestImageServicesScope {
 public:
  TestImageServicesScope() : m_Previous(InstallImageServices(&m_Services)) {}
  ~TestImageServicesScope() { InstallImageServices(m_Previous); }

 private:
  TestImageServices m_Services;
  ZcImageServices* m_Previous;
};

enum class TestReadOutcome {
  kObject,           // consumes the magic, stores an object, answers true
  kImage,            // as kObject with a TestCodecImage
  kNothing,          // consumes the magic, stores nothing, answers false
  kObjectButFalse,   // stores an object and answers false
};

struct TestCodecConfig {
  std::string name;             // class name
  uint32_t type = 0;
  CodecFileTypes rows;
  std::string magic;            // recognised prefix; empty recognises nothing
  std::string producedClass = "ZcStreamable";
  TestReadOutcome outcome = TestReadOutcome::kObject;
  bool fresh = false;           // NeedsFreshInstance
};

// What happened to a codec and every instance made from it.
struct TestCodecLog {
  int32_t identifies = 0;
  int32_t reads = 0;
  int32_t instancesMade = 0;
  ZcProgressMgr* lastProgress = nullptr;
  ZcStreamingInfo* lastInfo = nullptr;
  const void* lastReader = nullptr;  // the codec object that read
};

class TestCodec : public ZcCodec {
 public:
  explicit TestCodec(TestCodecConfig config)
      : m_Config(std::move(config)), m_Log(std::make_shared<TestCodecLog>()) {}

  ZcString ClassName() const override { return ZcString(m_Config.name.c_str()); }
  ZcCodec* CreateInstance() const override {
    ++m_Log->instancesMade;
    return new TestCodec(m_Config, m_Log);
  }
  uint32_t GetType() const override { return m_Config.type; }
  CodecFileTypes GetFileTypes(bool mainOnly) const override {
    if (mainOnly && !m_Config.rows.empty()) return CodecFileTypes(m_Config.rows.begin(), m_Config.rows.begin() + 1);
    return m_Config.rows;
  }
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override {
    ++m_Log->identifies;
    if (m_Config.magic.empty()) return false;
    const uint8_t* start = stream.Peek(40);
    if (!start || std::memcmp(start, m_Config.magic.data(), m_Config.magic.size()) != 0) return false;
    className = ZcString(m_Config.producedClass.c_str());
    fileCode = m_Config.rows.empty() ? m_Config.type : m_Config.rows.front().fileCode;
    return true;
  }
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override {
    if (canOpen) *canOpen = true;
    if (canSave) *canSave = false;
    return className.StdCopy() == m_Config.producedClass;
  }
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(m_Config.type); }
  bool NeedsFreshInstance() const override { return m_Config.fresh; }

  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override {
    ++m_Log->reads;
    m_Log->lastProgress = progress;
    m_Log->lastInfo = info.Get();
    m_Log->lastReader = this;
    const uint32_t start = stream.Tell();
    std::string skipped(m_Config.magic.size(), '\0');
    stream.ReadRaw(skipped.data(), static_cast<uint32_t>(skipped.size()));
    if (m_Config.outcome == TestReadOutcome::kNothing) return false;
    TestCodecObject* object =
        m_Config.outcome == TestReadOutcome::kImage ? new TestCodecImage() : new TestCodecObject();
    object->readBy = m_Config.name;
    object->startPosition = start;
    result.Reset(object);
    return m_Config.outcome != TestReadOutcome::kObjectButFalse;
  }
  bool Write(ZcStream& stream, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
             ZcProgressMgr* /*progress*/) override {
    stream.WriteRaw(m_Config.magic.data(), static_cast<uint32_t>(m_Config.magic.size()));
    return true;
  }

  const TestCodecLog& Log() const { return *m_Log; }

 private:
  TestCodec(TestCodecConfig config, std::shared_ptr<TestCodecLog> log)
      : m_Config(std::move(config)), m_Log(std::move(log)) {}

  TestCodecConfig m_Config;
  std::shared_ptr<TestCodecLog> m_Log;
};

// A row of a codec's file-type list.
inline CodecFileType TestRow(const char* displayName, const char* extension, const char (&type)[5],
                             const char (&file)[5]) {
  return CodecFileType{ZcString(displayName), ZcString(extension), ZcFourCC(type), ZcFourCC(file)};
}
