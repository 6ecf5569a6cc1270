#pragma once

// The one place the GL ES 3.0 API is included, so a phone build only swaps this header if it must.
#include <GLES3/gl3.h>
