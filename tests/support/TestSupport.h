#pragma once
// Shared test helpers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"

// A fresh temporary folder, removed with its contents at the end of the test.
class ZcTempFolder {
 public:
  ZcTempFolder();
  ~ZcTempFolder();
  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

// Points HOME and XDG_CONFIG_HOME (and clears UserProfile) at a temporary
// folder for the life of the object, so no test touches the user's own.
class ZcTestHome {
 public:
  ZcTestHome();
  ~ZcTestHome();
  const std::string& Path() const { return m_Folder.Path(); }

 private:
  ZcTempFolder m_Folder;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_Saved;
};

// Collects what reaches ZcDebugReport while it lives.
class ZcDebugReportCapture {
 public:
  ZcDebugReportCapture();
  ~ZcDebugReportCapture();
  const std::vector<std::pair<std::string, int32_t>>& Reports() const;
  bool Saw(const std::string& text) const;

 private:
  ZcDebugReportSink m_Previous;
};

// Gives a test the default shell services with nothing shown or logged yet,
// and messages kept off standard error.
class ZcShellCapture {
 public:
  ZcShellCapture();
  ~ZcShellCapture();
  const std::vector<ZcShownMessage>& Shown() const { return GetDefaultShellServices().ShownMessages(); }
  const ZcString& Log() const { return GetDefaultShellServices().LogText(); }

 private:
  ZcShellServices* m_Previous;
};

// The folder of the test sources (for fixtures).
std::string ZcTestSourceDir();
