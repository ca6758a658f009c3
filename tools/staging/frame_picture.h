// A screen frame written as a picture file, for looking at frame by frame.
#pragma once
#include <string>

// Writes the SCREEN_WIDTH x SCREEN_HEIGHT frame at pPixels (rows nPitch
// bytes apart, nBpp bits a pixel) as a binary PPM file.
bool WriteFramePicture(const std::string& szPath, const void* pPixels, int nPitch, int nBpp);
