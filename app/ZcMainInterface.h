#pragma once
// Loading the main interface (ZcApp::LoadMainInterface): the names and the
// steps that tests reach one by one.

#include "foundation/ZcString.h"

// The alert of a layout that gives no object; its text is the resource name.
inline constexpr char kMainInterfaceAlert[] = "Could not load main interface file from resource";
// The layout path that the preference defaults give "Win".
inline constexpr char kDefaultMainInterfacePath[] = ".\\UI\\PellorySafe.zst";

// The resource name of a layout path: its file name, extension kept (the
// whole path when it has no separator).
ZcString MainInterfaceResourceName(const ZcString& path);
// The layout path: the string preference "Win". False when there is no
// preference store.
bool ReadMainInterfacePath(ZcString& path);
