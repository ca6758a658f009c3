// The global handles of the images LoadAllImages loads, named img and the
// file's stem ("Menu-Button.tga" is imgMenuButton). Null when a load failed.
#pragma once
#include "presentation/image_cache.h"

extern ImageSurface* imgTimer;
