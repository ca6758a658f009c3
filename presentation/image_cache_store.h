// The image cache's store of loaded images, by name (presentation/
// image_cache.h answers from it); the machine room empties it between runs.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/rect.h"
#include "platform/bmp_decoder.h"
#include "platform/files.h"
#include "presentation/image_surface.h"
#include "presentation/tga_reader.h"

inline char FoldAsciiLetterCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the text of nTextLength characters starts with the prefix, the
// case of ASCII letters aside. The names share long folder prefixes and
// differ near their ends, so the comparison runs backwards: a lookup, made
// for nearly every sprite drawn, mostly stops at the first character.
inline bool StartsWithIgnoringCase(const char* szText, size_t nTextLength, const std::string& prefix)
{
    if (nTextLength < prefix.size())
        return false;
    for (size_t i = prefix.size(); i-- > 0;)
        if (FoldAsciiLetterCase(szText[i]) != FoldAsciiLetterCase(prefix[i]))
            return false;
    return true;
}

struct ImageEntry
{
    // A copy of the caller's path: the entry must not depend on how long
    // the caller's text lives.
    std::string szName;
    int32_t lWidth;
    int32_t lHeight;
    int32_t lFrames;
};

class ImageCache
{
public:
    // The transparent colour of every image, magenta, is built into the
    // keyed drawing copy each image gets when it loads: nothing to set up.
    ImageSurface* Load(const char* szPath, int32_t lFrames)
    {
        if (!szPath)
            return nullptr;
        bool bTga = strstr(szPath, ".tga") || strstr(szPath, ".TGA");
        ImageSurface* pImage = bTga ? LoadTga(szPath) : LoadOther(szPath);
        if (!pImage)
            return nullptr;
        // TGA images are drawn with their alpha, the others keyed.
        if (!FinishImageSurface(pImage, !bTga)) {
            DestroyImageSurface(pImage);
            return nullptr;
        }
        entries.push_back({szPath, pImage->surface.lWidth, pImage->surface.lHeight, lFrames});
        ForgetLookups();
        return pImage;
    }

    const Rect* FindFrame(const char* szPath, int32_t lFrame)
    {
        // An entry answers a request that starts with its name; the first
        // one that has the frame is taken.
        if (lFrame < 0)
            return nullptr;
        int nFirst = FindIndex(szPath);
        if (nFirst < 0)
            return nullptr;
        const size_t nLength = strlen(szPath);
        for (size_t i = static_cast<size_t>(nFirst); i < entries.size(); ++i) {
            const ImageEntry& entry = entries[i];
            if (entry.lFrames > lFrame &&
                (i == static_cast<size_t>(nFirst) || StartsWithIgnoringCase(szPath, nLength, entry.szName))) {
                int32_t h = entry.lHeight / entry.lFrames;
                frameRect = {0, lFrame * h, entry.lWidth, lFrame * h + h};
                return &frameRect;
            }
        }
        return nullptr;
    }

    const ImageEntry* Find(const char* szPath)
    {
        int n = FindIndex(szPath);
        return n < 0 ? nullptr : &entries[static_cast<size_t>(n)];
    }

    void Forget()
    {
        entries.clear();
        ForgetLookups();
    }

private:
    // Every frame of every screen looks its pictures up by name, mostly by
    // the same few constant texts: the answers are remembered by the
    // text's address and checked against a copy of the text, so that a
    // reused buffer with another name never gets a stale answer.
    struct Lookup
    {
        const char* szRequest = nullptr;
        std::string szText;
        int nEntry = -1;
    };
    static const size_t LOOKUP_SLOTS = 64;

    // The index of the first entry the name matches, -1 when none.
    int FindIndex(const char* szPath)
    {
        if (!szPath)
            return -1;
        Lookup& lookup = lookups[(reinterpret_cast<uintptr_t>(szPath) >> 3) % LOOKUP_SLOTS];
        if (lookup.szRequest == szPath && lookup.szText == szPath)
            return lookup.nEntry;
        const size_t nLength = strlen(szPath);
        int nFound = -1;
        for (size_t i = 0; i < entries.size() && nFound < 0; ++i)
            if (StartsWithIgnoringCase(szPath, nLength, entries[i].szName))
                nFound = static_cast<int>(i);
        lookup.szRequest = szPath;
        lookup.szText = szPath;
        lookup.nEntry = nFound;
        return nFound;
    }

    void ForgetLookups()
    {
        for (Lookup& lookup : lookups)
            lookup = Lookup{};
    }

    Lookup lookups[LOOKUP_SLOTS];

    ImageSurface* LoadTga(const char* szPath)
    {
        std::vector<uint8_t>& data = fileData;
        if (!ReadWholeFile(szPath, &data))
            return nullptr;
        int32_t lWidth, lHeight;
        if (!ReadTgaSize(data.data(), data.size(), &lWidth, &lHeight))
            return nullptr;
        if (!IsTgaSizePlausible(data.data(), data.size(), lWidth, lHeight))
            return nullptr;
        ImageSurface* pImage = CreateImageSurface(lWidth, lHeight);
        if (!pImage)
            return nullptr;
        if (!DecodeTgaPixels(data.data(), data.size(), pImage->surface.pPixels, pImage->surface.lPitch)) {
            DestroyImageSurface(pImage);
            return nullptr;
        }
        return pImage;
    }

    ImageSurface* LoadOther(const char* szPath)
    {
        std::vector<uint8_t>& data = fileData;
        if (!ReadWholeFile(szPath, &data))
            return nullptr;
        int32_t lWidth, lHeight;
        BmpPicture* pPicture = OpenBmpPicture(data.data(), data.size(), &lWidth, &lHeight);
        if (!pPicture)
            return nullptr;
        ImageSurface* pImage = CreateImageSurface(lWidth, lHeight);
        if (pImage && !CopyBmpPixels(pPicture, pImage->surface.pPixels, pImage->surface.lPitch)) {
            DestroyImageSurface(pImage);
            pImage = nullptr;
        }
        CloseBmpPicture(pPicture);
        return pImage;
    }

    std::vector<ImageEntry> entries;
    Rect frameRect = {0, 0, 0, 0};
    // The file memory, kept from one load to the next while the start-up
    // list loads: fresh memory for every file costs more than reading it.
    std::vector<uint8_t> fileData;

public:
    void ReleaseLoadBuffers() { std::vector<uint8_t>().swap(fileData); }
};

extern ImageCache imageCache;
