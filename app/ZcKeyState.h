#pragma once
// The held state of the modifier keys and the toggle state of Caps Lock, as
// the system keeps them for the key message being handled. Either side of a
// modifier counts: the generic keys are asked.

bool IsShiftDown();
bool IsControlDown();
bool IsAltDown();
bool IsCapsLockOn();
