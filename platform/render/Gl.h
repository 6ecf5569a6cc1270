#pragma once

// The one place the GL ES 3.0 API is included, so a phone build only swaps this header if it must.
#include <GLES3/gl3.h>

#ifdef __EMSCRIPTEN__
// WebGL2 maps no buffer for reading; it copies a buffer's bytes out instead (getBufferSubData).
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif
