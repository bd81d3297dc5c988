#include "objects/object_count.h"

LONG g_objectCount = 0;
