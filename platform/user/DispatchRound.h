#pragma once
// One round of dispatching what waits in the queue, as a pump or a wait takes
// it: each timer's tick and each window's paint goes once a round. Both come
// again for as long as a timer runs or a window has something to paint, so a
// round that ran until the queue was empty would never end on a busy machine
// once one takes longer than it takes to come again (the editor's paint of a
// long text outlasting the caret's blink, every 530 ms, a step of the work
// would hang in its pump). One that comes again waits for the next round.

#include <vector>

#include "platform/win32/User32.h"

class ZuDispatchRound {
 public:
  // Whether `msg`, next in the queue, is a tick or a paint this round has
  // already taken: the round ends before it.
  bool ComesAgain(const MSG& msg) const;
  // `msg` is taken (removed from the queue) to be dispatched this round.
  void Took(const MSG& msg);

 private:
  std::vector<MSG> m_Recurring;
};
