#pragma once
// ZcKeyBinding: one key binding of the layout: a key name, up to two
// modifier words and the event code to send, with flags for sending on the
// press (value 1) and on the release (value 0).
//
// Layout form, always one line, fields at their default left out:
//   ZcKeyBinding { Event(PGcl) Key(Q) Key2(Ctrl) }
// The key name is compared exactly with the system's name of the key
// ("Z", "Esc", "Page Up", ","). Key2 and Key3 hold "Ctrl" (or "Cmd"),
// "Shift" or "Alt", in either order; any other word names no modifier, and
// the binding matches only when the modifiers held are exactly those named.
// A disabled binding sends nothing but still claims its key.

#include "app/ZcPreferenceObj.h"

class ZcKeyBinding : public ZcPreferenceObj {
 public:
  ZcKeyBinding() = default;

  ZcString ClassName() const override { return ZcString("ZcKeyBinding"); }
  bool IsCompact() const override { return true; }

  // A new binding (count 1, the caller adopts it) with the preference part
  // and the key, modifier and flag values of this one; defaults stay those
  // of construction.
  ZcKeyBinding* Duplicate() const override;
  // The modifiers held (Ctrl, Shift, Alt; Caps Lock takes no part) are
  // exactly the ones Key2 and Key3 name.
  virtual bool ModifiersMatch() const;
  virtual void Enable() { m_Enabled.SetValue(true); }
  virtual void Disable() { m_Enabled.SetValue(false); }
  virtual bool IsEnabled() const { return m_Enabled.Value(); }

  const ZcString& Key() const { return m_Key.Value(); }
  const ZcString& Key2() const { return m_Key2.Value(); }
  const ZcString& Key3() const { return m_Key3.Value(); }
  bool SendsOnPress() const { return m_Down.Value(); }
  bool SendsOnRelease() const { return m_Up.Value(); }
  // Whether this binding fires for a press (or a release) of the named key
  // with the modifiers held now.
  bool Matches(const ZcString& keyName, bool release) const;

  void SetKey(const ZcString& key) { m_Key.SetValue(key); }
  void SetModifiers(const ZcString& key2, const ZcString& key3) {
    m_Key2.SetValue(key2);
    m_Key3.SetValue(key3);
  }
  void SetSendsOnPress(bool on) { m_Down.SetValue(on); }
  void SetSendsOnRelease(bool on) { m_Up.SetValue(on); }

  // Hook of list 2: registers "ZcKeyBinding".
  static bool RegisterClass(bool starting);

 private:
  ZcSerialString m_Key{"Key", this};
  ZcSerialString m_Key2{"Key2", this};
  ZcSerialString m_Key3{"Key3", this};
  ZcSerialMember<bool> m_Up{false, "Up", this};
  ZcSerialMember<bool> m_Enabled{true, "Enabled", this};
  ZcSerialMember<bool> m_Down{true, "Down", this};
};
