// The pictures by id: the global image handles LoadAllImages fills (named
// img and the file's stem, "Menu-Button.tga" is imgMenuButton; null when a
// load failed) and the lookups of the image cache for an id.
#pragma once
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/picture_table.h"

inline ImageSurface* GetPictureImage(ImageId id)
{
    return *ImagePictures[id].ppHandle;
}
inline const char* GetPicturePath(ImageId id)
{
    return ImagePictures[id].szPath;
}
// A frame is looked up only to be drawn: with drawing switched off
// (presentation/display.h) there is none, so that the screens' dozens of
// drawing calls a frame cost no lookups.
inline const FrameRect* GetPictureFrame(ImageId id, int32_t lFrame)
{
    return IsDrawingSwitchedOff() ? nullptr : GetFrameRect(ImagePictures[id].szPath, lFrame);
}
inline int32_t GetPictureWidth(ImageId id)
{
    return GetImageWidth(ImagePictures[id].szPath);
}
inline int32_t GetPictureHeight(ImageId id)
{
    return GetImageHeight(ImagePictures[id].szPath);
}
