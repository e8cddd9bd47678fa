#pragma once
// ZcColorSwatch: a skinned button that shows one colour in its skin's icon
// part and stands for a colour setting. It takes the colour from its Event
// code's answer when it is read, follows every colour sent on Event, and a
// click runs the colour choice and sends the chosen colour on Event.
//
// The colour is painted into the swatch's own copy of the icon picture
// (marked "SwatchCenter"): the skin's picture is shared by every window on
// that skin and is never painted over.

#include <cstdint>

#include "foundation/ZcSerialArray.h"
#include "ui/controls/ZcButton.h"

// A colour as the colour choice takes it: 16 bits a channel.
struct ZcColorRecord {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint16_t alpha = 0;
};

// The colour choice. There is none in this program: the record is left as
// it is and the answer is "not cancelled".
bool RunColorPicker(ZcColorRecord& record);

class ZcColorSwatch : public ZcButton {
 public:
  ZcColorSwatch() = default;
  // Leaves Event.
  ~ZcColorSwatch() override;

  ZcString ClassName() const override { return ZcString("ZcColorSwatch"); }
  // The window's read (which ends with DoPostRead), then the skin's icon
  // part found and the colour painted into it.
  void Read(ZcStream& stream) override;
  // The button's, then Event subscribed and asked for the colour.
  void DoPostRead() override;
  ZcWin* Clone() const override;
  // Colours on Event are shown; questions get no answer.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Takes the mouse: no pressed skin, no focus, no repeat.
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  // The second press of a double click is a press like the first.
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override;
  // After a press on the swatch, wherever it lies: the colour choice, then
  // the chosen colour shown and sent on Event.
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  // The swatch's picture put back into the icon part first: reloading the
  // skin's parts (the window's creation does) brings the shared one back.
  void Render(bool all) override;

  // The colour choice of a click; true when the user cancelled. The
  // swatch's parent and its parent are shown again afterwards.
  virtual bool PickColor(ZcColorRecord& record);
  // The colour into the swatch's own icon picture, sized to the window less
  // 2 pixels each side; with `redraw` the window is painted at once.
  void UpdateSwatchImage(bool redraw);

  ZcSerialRGBA& Rgba() { return m_Rgba; }

  static bool RegisterClass(bool starting);

 private:
  ZcSerialRGBA m_Rgba{ZcString("Rgba"), ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), this};
  // The swatch's own copy of the icon picture, made once.
  ZcPtr<ZcImage> m_SwatchCopy;
  // A press on the swatch that its release has not ended yet.
  bool m_Armed = false;
};

// The unit's start-up step: the "ZcColorSwatch" registration on hook list 2.
void ZcColorSwatchUnitStartup();
