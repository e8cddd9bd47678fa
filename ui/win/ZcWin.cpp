#include "ui/win/ZcWin.h"

#include "app/ZcControlRegistry.h"
#include "foundation/ZcHookList.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

namespace {

// The copy ways of the member table.
template <typename F>
void CopyValue(F& target, const F& source) {
  target.SetValue(source.Value());
}
template <typename F>
void CopyWhole(F& target, const F& source) {
  target.Assign(source);
}
void CopyValueAndCode(ZcEventBool& target, const ZcEventBool& source) { target.Assign(source); }
void CopyChildren(ZcSerialWinList& target, const ZcSerialWinList& source) { target.Assign(source); }
template <typename T>
void CopyShared(ZcPtr<T>& target, const ZcPtr<T>& source) {
  target = source;
}
template <typename T>
void CopyPlain(T& target, const T& source) {
  target = source;
}
void CopyTiles(ZcUiTiles& target, const ZcUiTiles& source) { target.Assign(source); }
template <typename T>
void CopyNone(T& /*target*/, const T& /*source*/) {}

}  // namespace

ZcSerialWinList& ZcSerialWinList::Assign(const ZcSerialWinList& other) {
  if (&other == this) return *this;
  ZcSerialField::Assign(other);
  // Copied first, so a list that held the last reference to one of the
  // source's children does not end it before it is taken.
  const std::vector<ZcPtr<ZcWin>> children = other.List();
  List() = children;
  SetOmitDefaultElements(other.OmitsDefaultElements());
  return *this;
}

ZcWin::~ZcWin() {
  DisconnectEvents();
  ForgetHover();
  if (HWND window = m_NativeWindow) {
    // Cleared first: the destruction messages find this window without one.
    m_NativeWindow = nullptr;
    DestroyWindow(window);
  }
  if (m_NativeFont) DeleteObject(m_NativeFont);
  ControlRegistryRemove(this);
  m_TextLayout.reset();
  // A child that something else still holds must never follow its link to
  // this ended window.
  for (const ZcPtr<ZcWin>& child : m_ChildWindows.List()) {
    if (ZcWin* window = child.Get(); window && window->m_Parent == this) window->m_Parent = nullptr;
  }
  // The members end in the reverse of their order: the children from the
  // last to the first, then the images, then the tiles.
  std::vector<ZcPtr<ZcWin>>& children = m_ChildWindows.List();
  while (!children.empty()) children.pop_back();
}

const std::vector<const char*>& ZcWin::KeywordNames() {
  static const std::vector<const char*> names = {
#define ZC_WIN_KEYWORD(name, type, def, copy) #name,
#define ZC_WIN_STATE(name, type, def, copy)
#include "ui/win/WinKeywords.def"
#undef ZC_WIN_KEYWORD
#undef ZC_WIN_STATE
  };
  return names;
}

ZcWin& ZcWin::Assign(const ZcWin& source) {
  if (&source == this) return *this;
  ZcInlineSerialization::Assign(source);
  ZcEventRecipient::operator=(source);
#define ZC_WIN_KEYWORD(name, type, def, copy) Copy##copy(m_##name, source.m_##name);
#define ZC_WIN_STATE(name, type, def, copy) Copy##copy(m_##name, source.m_##name);
#include "ui/win/WinKeywords.def"
#undef ZC_WIN_KEYWORD
#undef ZC_WIN_STATE
  return *this;
}

ZcWin* ZcWin::Clone() const {
  auto* copy = new ZcWin();
  copy->Assign(*this);
  return copy;
}

bool ZcWin::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcWin"), &ZcWin::Factory);
  return false;
}

void ZcWin::Read(ZcStream& stream) { ZcInlineSerialization::Read(stream); }

void ZcWin::NotifyChildren(int32_t value) {
  if (!m_Shown.Value()) return;
  // A copy: a child's handling may change this window's list.
  const std::vector<ZcPtr<ZcWin>> children = m_ChildWindows.List();
  for (const ZcPtr<ZcWin>& child : children) {
    if (ZcWin* window = child.Get()) window->NotifyChildren(value);
  }
}


std::vector<ZcPtr<ZcWin>>& HoveredWindows() {
  // Function-local: released at exit with the other module globals.
  static std::vector<ZcPtr<ZcWin>> windows;
  return windows;
}

void ZcWinUnitStartup() {
  AddClassRegistrationHook(&ZcWin::RegisterClass);
  HoveredWindows();
}
