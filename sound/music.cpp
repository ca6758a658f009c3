#include "sound/music.h"

#include <new>
#include <utility>

#include "platform/files.h"
#include "sound/music_player.h"

namespace {

const char* const MUSIC_FILE = "sounds//Background.mp3";
const int32_t MUSIC_BUFFER_MS = 2000;
const int32_t MUSIC_REPEATS = 10000;

}  // namespace

BackgroundMusic musicBackground;

BackgroundMusic::BackgroundMusic()
{
    LoadMusic(MUSIC_FILE);
}

BackgroundMusic::~BackgroundMusic()
{
    Release();
}

void BackgroundMusic::Release()
{
    // The player reads from the memory, so it goes first.
    delete pPlayer;
    pPlayer = nullptr;
    std::vector<uint8_t>().swap(data);
}

bool BackgroundMusic::LoadMusic(const char* szPath)
{
    // The music is the file's: one that cannot be read leaves none.
    Release();
    std::vector<uint8_t> file;
    if (!szPath || !ReadWholeFile(szPath, &file))
        return false;
    data = std::move(file);
    pPlayer = new (std::nothrow) MusicPlayer;
    if (!pPlayer || !pPlayer->OpenMp3Stream(data.data(), data.size(), MUSIC_BUFFER_MS)) {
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

bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs)
{
    return musicBackground.PlayMusicLoop(lFromMs, lLengthMs);
}

bool StopMusic()
{
    return musicBackground.StopMusic();
}
