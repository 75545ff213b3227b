#pragma once

// <windows.h> as the platform's Windows files take it: without the parts
// they never use, and without the min and max macros that would clash with
// the standard library's.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
