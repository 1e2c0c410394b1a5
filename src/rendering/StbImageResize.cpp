// The one copy of the stb image resizer that textures, cursors and faces share.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "StbImageResize.h"
