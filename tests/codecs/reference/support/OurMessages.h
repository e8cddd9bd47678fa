#pragma once
// What our codecs show and log while the check reads a file through them
// (the codec choice, or the TIFF reader's directory stage alone), kept one
// a line and away from standard error; the services before it are put back
// when it ends.

#include <string>

#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

class OurMessages : public ZcDefaultShellServices {
 public:
  OurMessages() : m_Previous(InstallShellServices(this)) {}
  ~OurMessages() override { InstallShellServices(m_Previous); }
  OurMessages(const OurMessages&) = delete;
  OurMessages& operator=(const OurMessages&) = delete;

  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t, int32_t) override {
    Add(title.StdCopy() + (text.IsEmpty() ? "" : ": " + text.StdCopy()));
    return false;
  }
  bool LogMessage(const ZcString& text, bool, bool) override {
    Add(text.StdCopy());
    return false;
  }
  const std::string& Text() const { return m_Text; }

 private:
  void Add(const std::string& line) {
    if (line.empty()) return;
    if (!m_Text.empty()) m_Text += '\n';
    m_Text += line;
  }

  ZcShellServices* m_Previous;
  std::string m_Text;
};
