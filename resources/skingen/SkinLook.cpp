#include "resources/skingen/SkinLook.h"

namespace {

struct Rgb {
  SkinColour colour;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A calm light-grey program: white boxes with a grey border, blue-grey
// buttons, dark text.
constexpr Rgb kColours[] = {
    {SkinColour::kBackground, 217, 220, 224},
    {SkinColour::kBackgroundLight, 236, 238, 241},
    {SkinColour::kText, 38, 42, 50},
    {SkinColour::kBox, 255, 255, 255},
    {SkinColour::kBorder, 150, 156, 166},
    {SkinColour::kHighlight, 246, 247, 249},
    {SkinColour::kShadow, 122, 128, 138},
    {SkinColour::kButton, 128, 146, 170},
    {SkinColour::kButtonHover, 156, 174, 198},
    {SkinColour::kButtonPressed, 98, 114, 138},
    {SkinColour::kAccent, 64, 108, 168},
    {SkinColour::kAccentDeep, 22, 44, 82},
    {SkinColour::kHelp, 255, 252, 222},
    {SkinColour::kAlert, 230, 168, 40},
    {SkinColour::kQuery, 70, 110, 170},
    {SkinColour::kStop, 196, 58, 48},
    {SkinColour::kOk, 58, 148, 82},
    {SkinColour::kInfo, 58, 118, 196},
    {SkinColour::kSkyTop, 96, 144, 204},
    {SkinColour::kSkyBottom, 196, 218, 240},
    {SkinColour::kBlack, 0, 0, 0},
};

}  // namespace

ZcRgbaFloats SkinRgba(SkinColour colour, float alpha) {
  for (const Rgb& entry : kColours) {
    if (entry.colour == colour) return {entry.red / 255.0f, entry.green / 255.0f, entry.blue / 255.0f, alpha};
  }
  return {0.0f, 0.0f, 0.0f, alpha};
}

const std::vector<SkinLayerFaces>& SkinLayerFaceTable() {
  static const std::vector<SkinLayerFaces> kFaces = {
      {"button.psd", 1, 3, SkinFace::kButton},
      {"buttonSmall.psd", 1, 3, SkinFace::kButton},
      {"ButtonSz.psd", 1, 3, SkinFace::kButton},
      {"ControlButton.psd", 1, 3, SkinFace::kButton},
      {"Go.psd", 1, 3, SkinFace::kButton},
      {"Checkbox.psd", 1, 4, SkinFace::kCheck},
      {"Radiobox.psd", 1, 4, SkinFace::kRadio},
      {"TextBox.psd", 1, 9, SkinFace::kTextBoxPart},
      {"ControlBox.psd", 1, 9, SkinFace::kTextBoxPart},
      {"ImageBox.psd", 1, 9, SkinFace::kTextBoxPart},
      {"SampleBox.psd", 1, 9, SkinFace::kTextBoxPart},
      {"popuphelp.psd", 1, 9, SkinFace::kHelpPart},
      {"StatusBar.psd", 1, 3, SkinFace::kStatusStrip},
      {"Alert.psd", 2, 5, SkinFace::kMessageIcon},
      {"ProgressBar.psd", 1, 3, SkinFace::kProgressPart},
      {"Slider.psd", 1, 2, SkinFace::kSliderPart},
  };
  return kFaces;
}
