// The one include of the graphics API: OpenGL ES 2, which WebGL 1 mirrors. Only the gl_* files
// of the renderer include it.
#pragma once

#include <GLES2/gl2.h>
