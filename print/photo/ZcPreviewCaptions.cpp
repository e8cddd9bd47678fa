/*
 * Keeps caption text by label between runs. StartRun comes first, advancing the run number and
 * dropping stale entries; Find then fills or reuses an entry. Draw lays its coverage, or sets the
 * text anew.
 */
#include "print/photo/ZcPreviewCaptions.h"

#include <iterator>

#include "image/core/ZcImage.h"
#include "print/ZcPrintBlocks.h"

void ZcPreviewCaptions::StartRun(const ZcString& face, int32_t height) {
  ++m_Run;
  if (height != m_Height || !face.Equals(m_Face)) {
    m_Captions.clear();
    m_Face = face;
    m_Height = height;
    return;
  }
  for (auto it = m_Captions.begin(); it != m_Captions.end();) {
    // In run 7 a caption last found in run 6 stays; one from run 5 goes, as 5 + 1 < 7.
    it = it->second.run + 1 < m_Run ? m_Captions.erase(it) : std::next(it);
  }
}

const ZcPreviewCaptions::Caption& ZcPreviewCaptions::Find(const ZcString& label) {
  // Later insertions leave the returned reference valid, as the map does not move its elements.
  const auto [it, made] = m_Captions.try_emplace(label.StdCopy());
  Caption& caption = it->second;
  caption.run = m_Run;
  if (made) {
    caption.width = static_cast<float>(SetCaptionText(m_Text, label, m_Height).x);
    caption.kept = m_Text.KeepPlainCoverage(caption.coverage);
  }
  return caption;
}

void ZcPreviewCaptions::Draw(ZcImage& target, const ZcString& label, const Caption& caption,
                             const ZcDPoint2d& origin) {
  if (caption.kept && !ZcRichText::SetsDirectly(target, 1.0, nullptr)) {
    ZcRichText::DrawCoverage(target, caption.coverage, origin);
    return;
  }
  // The shared text object may hold another label by now.
  SetCaptionText(m_Text, label, m_Height);
  m_Text.Draw(target, origin, ZcDPoint2d(1.0, 1.0), false, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
}
