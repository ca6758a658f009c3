// Synthetic files of the real sizes for every picture the start-up loads:
// the 51 images and the table pictures; and the images' handles.
#pragma once
#include <cstdint>

struct ImageSurface;

struct StartUpFile
{
    const char* szPath;
    int32_t lWidth;
    int32_t lHeight;
};

extern const StartUpFile START_UP_IMAGE_FILES[51];
extern const StartUpFile START_UP_TABLE_FILES[17];

// The handles LoadAllImages fills, in the order of START_UP_IMAGE_FILES.
extern ImageSurface** const START_UP_IMAGE_HANDLES[51];

// Writes them all under the working directory.
void WriteStartUpSet();

// Destroys the images LoadAllImages made and empties their handles.
void DestroyStartUpImages();
