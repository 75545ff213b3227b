#include "checks/number_text.h"
