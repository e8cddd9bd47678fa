#pragma once
// The preview's captions, kept from run to run: each label's measured width
// and the coverage its text laid, in the caption face at the preview's
// height. The preview is drawn again for every page shown and every setting
// changed, mostly over the same names; a caption kept is laid again without
// setting or measuring its text, pixel for pixel as the rich text draws it.
// The captions a run did not draw go at the start of the next, and all of
// them when the face or the height changes.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcString.h"
#include "text/ZcRichText.h"

class ZcImage;

class ZcPreviewCaptions {
 public:
  ZcPreviewCaptions() = default;
  ZcPreviewCaptions(const ZcPreviewCaptions&) = delete;
  ZcPreviewCaptions& operator=(const ZcPreviewCaptions&) = delete;

  // A run's captions, in `face` at `height`.
  void StartRun(const ZcString& face, int32_t height);
  struct Caption {
    // As SetCaptionText measures it.
    float width = 0.0f;
    ZcTextCoverage coverage;
    // False when the coverage could not be kept: the text is drawn afresh.
    bool kept = false;
    // The last run that drew it.
    uint64_t run = 0;
  };
  // `label`'s caption, set and measured on its first use in the run's face
  // and height. It stays until the next StartRun.
  const Caption& Find(const ZcString& label);
  // `label`'s caption (found for it) with the top-left of its text cell at
  // `origin`.
  void Draw(ZcImage& target, const ZcString& label, const Caption& caption, const ZcDPoint2d& origin);
  // How many captions are kept.
  size_t Count() const { return m_Captions.size(); }

 private:

  // Sets and measures the captions not kept yet.
  ZcRichText m_Text;
  ZcString m_Face;
  int32_t m_Height = 0;
  uint64_t m_Run = 0;
  // By label: the captions this run and the run before it drew.
  std::unordered_map<std::string, Caption> m_Captions;
};
