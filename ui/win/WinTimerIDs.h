#pragma once
// The timers the framework starts on its windows; any other id is the
// window's own StartTimer timer.

#include "platform/win32/WinTypes.h"

constexpr UINT_PTR kPopupHelpTimer = 31413;
constexpr UINT_PTR kRepeatTimer = 31414;
