// Synthetic files of the real sizes for every picture the start-up loads:
// the 51 images and the table pictures.
#pragma once
#include <cstdint>

struct StartUpFile
{
    const char* szPath;
    int32_t lWidth;
    int32_t lHeight;
};

extern const StartUpFile START_UP_IMAGE_FILES[51];
extern const StartUpFile START_UP_TABLE_FILES[17];

// Writes them all under the working directory.
void WriteStartUpSet();
