#include "checks/entry_filter.h"
