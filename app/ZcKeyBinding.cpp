#include "app/ZcKeyBinding.h"

#include "app/ZcKeyState.h"
#include "foundation/ZcStreamable.h"

namespace {

// The modifier words, compared exactly (so "ctrl" names nothing).
struct ModifierWord {
  const char* word;
  enum Modifier { kCtrl, kShift, kAlt } modifier;
};
constexpr ModifierWord kModifierWords[] = {
    {"Ctrl", ModifierWord::kCtrl},
    {"Cmd", ModifierWord::kCtrl},
    {"Shift", ModifierWord::kShift},
    {"Alt", ModifierWord::kAlt},
};

// Marks in `wanted` the modifier that `word` names, if any.
void NoteModifier(const ZcString& word, bool wanted[3]) {
  for (const ModifierWord& entry : kModifierWords) {
    if (word.EqualsText(entry.word)) wanted[entry.modifier] = true;
  }
}

}  // namespace

ZcKeyBinding* ZcKeyBinding::Duplicate() const {
  auto* copy = new ZcKeyBinding();
  copy->CopyFrom(*this);
  copy->m_Key.Assign(m_Key);
  copy->m_Key2.Assign(m_Key2);
  copy->m_Key3.Assign(m_Key3);
  copy->m_Up.Assign(m_Up);
  copy->m_Enabled.Assign(m_Enabled);
  copy->m_Down.Assign(m_Down);
  return copy;
}

bool ZcKeyBinding::ModifiersMatch() const {
  bool wanted[3] = {false, false, false};
  NoteModifier(m_Key2.Value(), wanted);
  NoteModifier(m_Key3.Value(), wanted);
  return wanted[ModifierWord::kCtrl] == IsControlDown() && wanted[ModifierWord::kShift] == IsShiftDown() &&
         wanted[ModifierWord::kAlt] == IsAltDown();
}

bool ZcKeyBinding::Matches(const ZcString& keyName, bool release) const {
  if (!m_Key.Value().Equals(keyName)) return false;
  if (!ModifiersMatch()) return false;
  return release ? m_Up.Value() : m_Down.Value();
}

bool ZcKeyBinding::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcKeyBinding>("ZcKeyBinding");
  return false;
}
