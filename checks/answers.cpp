#include "checks/answers.h"
