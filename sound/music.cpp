#include "sound/music.h"

#include <cstdio>
#include <new>

#include "platform/files.h"
#include "sound/music_player.h"

namespace {

const char* const MUSIC_FILE = "sounds//Background.mp3";
const int32_t MUSIC_BUFFER_MS = 2000;
const int32_t MUSIC_REPEATS = 10000;

}  // namespace

BackgroundMusic musicBackground;

BackgroundMusic::BackgroundMusic() { LoadMusic(MUSIC_FILE); }

BackgroundMusic::~BackgroundMusic() { Release(); }

void BackgroundMusic::Release()
{
    // The player reads from the memory, so it goes first.
    delete pPlayer;
    pPlayer = nullptr;
    delete[] pData;
    pData = nullptr;
    nSize = 0;
}

bool BackgroundMusic::LoadMusic(const char* szPath)
{
    if (!szPath)
        return false;
    FILE* pFile = OpenGameFile(szPath, "rb");
    if (!pFile)
        return false;
    Release();
    long lSize = -1;
    if (fseek(pFile, 0, SEEK_END) == 0)
        lSize = ftell(pFile);
    if (lSize <= 0 || fseek(pFile, 0, SEEK_SET) != 0) {
        fclose(pFile);
        return false;
    }
    pData = new (std::nothrow) uint8_t[static_cast<size_t>(lSize)]();
    if (!pData) {
        fclose(pFile);
        return false;
    }
    nSize = fread(pData, 1, static_cast<size_t>(lSize), pFile);
    fclose(pFile);
    pPlayer = new (std::nothrow) MusicPlayer;
    if (!pPlayer || !pPlayer->OpenMp3Stream(pData, nSize, MUSIC_BUFFER_MS)) {
        Release();
        return false;
    }
    return true;
}

bool BackgroundMusic::PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs)
{
    if (!pPlayer)
        return false;
    return pPlayer->PlayLoop(lFromMs < 0 ? 0 : lFromMs, lLengthMs, MUSIC_REPEATS);
}

bool BackgroundMusic::StopMusic()
{
    if (!pPlayer)
        return false;
    pPlayer->Stop();
    return true;
}

bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs) { return musicBackground.PlayMusicLoop(lFromMs, lLengthMs); }

bool StopMusic() { return musicBackground.StopMusic(); }
