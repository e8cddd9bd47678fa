#pragma once
// What a control that announces its value at every key does with a key:
// it announces the change the key made as the control makes it, with the
// key still down (keys overlap: the release may come after Tab, Enter, a
// click or a shortcut, in another control or window, or only after the key
// has repeated), and announces at the release only a key that changed
// nothing, so that a key is announced once, with the value shown.

class ZcOncePerKey {
 public:
  // The change a key made was announced as it was made.
  void Announced() { m_AnnouncedSinceRelease = true; }
  // A key came up: whether its release announces the value, none having
  // been announced since the last release.
  bool ReleaseAnnounces() {
    const bool announce = !m_AnnouncedSinceRelease;
    m_AnnouncedSinceRelease = false;
    return announce;
  }

 private:
  bool m_AnnouncedSinceRelease = false;
};
