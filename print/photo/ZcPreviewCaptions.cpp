#include "print/photo/ZcPreviewCaptions.h"

#include <utility>

#include "image/core/ZcImage.h"
#include "print/ZcPrintBlocks.h"

void ZcPreviewCaptions::StartRun(const ZcString& face, int32_t height) {
  if (height != m_Height || !face.Equals(m_Face)) {
    m_Current.clear();
    m_Previous.clear();
    m_Face = face;
    m_Height = height;
    return;
  }
  m_Previous.swap(m_Current);
  m_Current.clear();
}

const ZcPreviewCaptions::Caption& ZcPreviewCaptions::Find(const ZcString& label) {
  const auto found = m_Current.find(label.Std());
  if (found != m_Current.end()) return found->second;
  auto earlier = m_Previous.extract(label.Std());
  if (!earlier.empty()) return m_Current.insert(std::move(earlier)).position->second;
  Caption& caption = m_Current[label.Std()];
  caption.width = static_cast<float>(SetCaptionText(m_Text, label, m_Height).x);
  caption.kept = m_Text.KeepPlainCoverage(caption.coverage);
  return caption;
}

void ZcPreviewCaptions::Draw(ZcImage& target, const ZcString& label, const Caption& caption,
                             const ZcDPoint2d& origin) {
  if (caption.kept && !ZcRichText::SetsDirectly(target, 1.0, nullptr)) {
    ZcRichText::DrawCoverage(target, caption.coverage, origin);
    return;
  }
  SetCaptionText(m_Text, label, m_Height);
  m_Text.Draw(target, origin, ZcDPoint2d(1.0, 1.0), false, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
}
