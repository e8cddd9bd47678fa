#pragma once
// The table of the resources built into the program (generated from
// resources/resources.list).

#include "platform/kernel/Resources.h"

const ZkResourceTable& ZcEmbeddedResources();
