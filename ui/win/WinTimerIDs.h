#pragma once
// The timers the framework starts on its windows; any other id is the
// window's own StartTimer timer.

#include "platform/win32/WinTypes.h"

constexpr UINT_PTR kPopupHelpTimer = 31413;
// How long the pointer rests on a window with help before kPopupHelpTimer
// shows it.
constexpr UINT kHoverDelayMs = 650;
constexpr UINT_PTR kRepeatTimer = 31414;
