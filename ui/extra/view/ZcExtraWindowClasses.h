#pragma once
// The shell's window layer once the image windows and extended controls are
// in: the window subsystem's classes (child window, text box), and the
// classes of this subsystem's windows (the full-screen window and the combo
// box).

#include "ui/ZcWindowClasses.h"

class ZcExtraWindowClasses : public ZcWindowClasses {
 public:
  bool RegisterFullScreenClass(HINSTANCE instance) override;
  bool RegisterComboBoxClass(HINSTANCE instance) override;
};

// The unit's start-up step: an install hook on list 2 that makes these
// classes the shell's window layer, in place of the window subsystem's; its
// row follows that subsystem's.
void ZcExtraWindowClassesUnitStartup();
