// Rich text as it looks: each way of drawing compared with a reference
// picture under tests/text/references/ (ZC_UPDATE_REFERENCES=1 makes
// them anew; look at them before committing).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/text/RichTextTestSupport.h"
#include "tests/ui/ImageCompare.h"

namespace {

const ZcRgbaFloats kPaper(0.96f, 0.95f, 0.9f, 1);
const ZcRgbaFloats kInk(0.1f, 0.15f, 0.4f, 1);

}  // namespace

// A case fills a fresh text, draws it on a paper-coloured image of 120 by 70 pixels and compares
// the result. The name serves twice, as the reference picture to look up and as the message when
// the comparison fails.
TEST(RichTextPictureTest, EachWayOfDrawingLooksAsItsReference) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; one that
    // captured a local would not convert.
    void (*fill)(ZcRichText&);
    bool supersample;
    double angle;
  };
  const Case cases[] = {
      {"richtext-plain", [](ZcRichText& t) { t.SetText(ZcString("Select file"), ZcString("Arial"), 14, kInk); }, false,
       0},
      {"richtext-bold",
       [](ZcRichText& t) {
         t.SetText(ZcString("Select file"), ZcString("Arial"), 14, kInk);
         t.SetBold(true);
       },
       false, 0},
      {"richtext-underlined",
       [](ZcRichText& t) {
         t.SetText(ZcString("Select file"), ZcString("Arial"), 14, kInk);
         t.SetUnderline(true);
       },
       false, 0},
      {"richtext-supersampled", [](ZcRichText& t) { t.SetText(ZcString("Select file"), ZcString("Arial"), 14, kInk); },
       true, 0},
      {"richtext-rotated", [](ZcRichText& t) { t.SetText(ZcString("Select file"), ZcString("Arial"), 14, kInk); },
       true, 0.5},
      {"richtext-two-fonts",
       [](ZcRichText& t) {
         t.SetText(ZcString("Encrypt file\nwith a salt"), ZcString("Arial"), 14, kInk);
         // The second font starts as a duplicate, so the setters below change that record and
         // leave the first line in black-blue Arial of 14.
         ZcPtr<ZcLogFont> second = t.Characters()[0].Font->Duplicate();
         second->SetHeight(18);
         second->SetFace(ZcString("Times New Roman"));
         second->Color.Value() = ZcRgbaFloats(0.6f, 0.1f, 0.1f, 1);
         second->It.SetValue(1);
         // "Encrypt file" takes indexes 0 to 11 and the line feed 12, so 13 is the "w" that opens
         // the second line. Changing the first line's wording moves this index.
         t.Text[13].Font = second;
       },
       false, 0},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    c.fill(text);
    ZcPtr<ZcImage> image = RecordingRgba(120, 70, kPaper);
    text.Draw(*image, ZcDPoint2d(c.angle == 0 ? 8 : 20, c.angle == 0 ? 8 : 50), ZcDPoint2d(1, 1), c.supersample,
              nullptr, c.angle, nullptr, 1.0, 0, INT32_MAX);
    EXPECT_TRUE(MatchesReference(*image, c.name, ZcImageTolerance(), "text/references")) << c.name;
  }
}
