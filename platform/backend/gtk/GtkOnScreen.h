#pragma once
// Whether a top-level window of the display (a surface of the layer, or a
// GTK dialog) is on the screen: as the program has it, shown or hidden, and
// as the X server's map and unmap events tell; and whether another program
// took it off the screen. The rule of whose unmap an unmap is lives here:
//
// - An unmap that the program's own hiding asked for is its own.
// - One that comes while the program shows the window, after its map for
//   this showing, may be another program's. It is judged once what came with
//   it has been read (GtkSurfaces.cpp, GtkDialogs.cpp): a window manager's
//   minimise is not another program's, and neither is the start of a
//   destroy, which the destroy answers.
// - An unmap before the window came on the screen for this showing belongs
//   to an earlier one (a window manager letting go of a window hidden
//   before).
// - A window another program took off and put back is on the screen already
//   when the program shows it again: no map of its own is to come.
//
// No GTK here: the handlers of map, unmap and destroy events feed it.
class ZxOnScreen {
 public:
  // The program's word.
  bool Shown() const { return m_Shown; }
  // The X server's: its map for this showing has come, and no unmap since.
  bool Mapped() const { return m_Mapped; }
  // An unmap that may be another program's waits to be judged.
  bool UnmapToJudge() const { return m_UnmapToJudge; }
  // Hidden in the program since another program took it off the screen:
  // gone, to the user, as a shown window is when it is destroyed.
  bool HiddenFromOutside() const { return m_TakenOff && !m_Shown; }

  void Show() {
    m_Shown = true;
    m_Mapped = m_Mapped && m_TakenOff;
    m_TakenOff = false;
    m_UnmapToJudge = false;
  }
  void Hide() {
    m_Shown = false;
    m_OwnUnmapDue = m_Mapped;
    m_Mapped = false;
    m_UnmapToJudge = false;
  }
  // The X server mapped the window: true when it puts back a window another
  // program took off the screen.
  bool MapSeen() {
    m_Mapped = true;
    m_OwnUnmapDue = false;
    m_UnmapToJudge = false;
    return m_TakenOff;
  }
  // The X server unmapped the window: true when the unmap is to be judged.
  bool UnmapSeen() {
    const bool wasMapped = m_Mapped;
    m_Mapped = false;
    if (m_OwnUnmapDue) {
      m_OwnUnmapDue = false;
      return false;
    }
    m_UnmapToJudge = m_Shown && wasMapped;
    return m_UnmapToJudge;
  }
  // The unmap to judge was another program's.
  void JudgedTakenOff() {
    m_UnmapToJudge = false;
    m_TakenOff = true;
  }
  // The window another program put back is shown in the program again.
  void PutBackShown() {
    if (m_Shown) m_TakenOff = false;
  }

 private:
  bool m_Shown = false;
  bool m_Mapped = false;
  bool m_OwnUnmapDue = false;  // hidden while mapped: the unmap to come is ours
  bool m_UnmapToJudge = false;
  bool m_TakenOff = false;
};
