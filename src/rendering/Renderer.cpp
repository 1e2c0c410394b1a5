#include "Renderer.h"

Renderer gRenderer;
