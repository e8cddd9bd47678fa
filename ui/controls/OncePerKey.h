#pragma once
// Keys overlap, the rule every control that takes keys keeps: a key's
// release may come after Tab, Enter, a click or a shortcut has given the
// keyboard to another control or window, only after the key has repeated,
// or never (its window lost the keyboard first). So a control does what a
// key asks as the key goes down, and shows and sends it then: whatever
// reads the control meanwhile (a command, a question, a quit) reads what it
// shows. The key's release only ends what the key began in this control:
// - a release whose press went to another control changes nothing here;
// - a key is announced once: at its release only where what it did was
//   not announced as it was done (a number box announcing its value again);
// - what a key began here and its release has yet to end is ended as the
//   keyboard leaves (a slider's value sent as final), or dropped (a button's
//   Space, which presses it only at its own release, presses nothing).
// The display's layer pairs each release with its press (a key code mapped
// afresh between them included), and lets go of every key the keyboard's
// leaving took the release of.

class ZcOncePerKey {
 public:
  // A key went down in the control (again, where it repeats).
  void Pressed() { m_Down = true; }
  // A key came up in the control: whether it went down here too, and so
  // its release ends what it began.
  bool Released() {
    const bool here = m_Down;
    m_Down = false;
    return here;
  }
  // The keyboard left the control: whether a key that went down here had
  // yet to come up (what it began is to be ended or dropped now).
  bool KeyboardLeft() { return Released(); }

  // What a key did was announced as it was done.
  void Announced() { m_AnnouncedSinceRelease = true; }
  // A key came up: whether its release announces the value, none having
  // been announced since the last release.
  bool ReleaseAnnounces() {
    const bool announce = !m_AnnouncedSinceRelease;
    m_AnnouncedSinceRelease = false;
    return announce;
  }

 private:
  bool m_Down = false;
  bool m_AnnouncedSinceRelease = false;
};
