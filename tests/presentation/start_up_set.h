// Synthetic files of the real sizes for every picture of the picture table:
// the images the start-up loads and every table picture.
#pragma once

// Writes them all under the working directory.
void WriteStartUpSet();

// Destroys the images LoadAllImages made and empties their handles.
void DestroyStartUpImages();
