/*
 * Gives the mouse payload the class name it reports at run time.
 */
#include "ui/extra/view/ZcMouseEventData.h"

ZcString ZcMouseEventData::GetClassName() const { return "ZcMouseEventData"; }
