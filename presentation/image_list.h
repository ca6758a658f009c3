// The pictures by id: the global image handles LoadAllImages fills (named
// img and the file's stem, "Menu-Button.tga" is imgMenuButton; null when a
// load failed) and the lookups of the image cache for an id.
#pragma once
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
inline const FrameRect* GetPictureFrame(ImageId id, int32_t lFrame)
{
    return GetFrameRect(ImagePictures[id].szPath, lFrame);
}
inline int32_t GetPictureWidth(ImageId id)
{
    return GetImageWidth(ImagePictures[id].szPath);
}
inline int32_t GetPictureHeight(ImageId id)
{
    return GetImageHeight(ImagePictures[id].szPath);
}
