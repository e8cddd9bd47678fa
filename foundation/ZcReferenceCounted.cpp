#include "foundation/ZcReferenceCounted.h"

void ZcReferenceCounted::Destroy() { delete this; }
