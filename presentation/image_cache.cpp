// The image cache: loads images once, remembers their sizes and frame
// counts, and answers by file name.
#include "presentation/image_cache.h"

#include "presentation/image_cache_store.h"

ImageCache imageCache;

ImageSurface* GetImage(const char* szPath, int32_t lFrames)
{
    return imageCache.Load(szPath, lFrames);
}

const FrameRect* GetFrameRect(const char* szPath, int32_t lFrame)
{
    return imageCache.FindFrame(szPath, lFrame);
}

int32_t GetImageWidth(const char* szPath)
{
    const ImageEntry* pEntry = imageCache.Find(szPath);
    return pEntry ? pEntry->lWidth : -1;
}

int32_t GetImageHeight(const char* szPath)
{
    const ImageEntry* pEntry = imageCache.Find(szPath);
    return pEntry ? pEntry->lHeight : -1;
}

void ReleaseImageLoadBuffers()
{
    imageCache.ReleaseLoadBuffers();
}
