// The background music.
#pragma once
#include <cstddef>
#include <cstdint>

class MusicPlayer;

// The music file whole in memory and the player that reads it from there.
class BackgroundMusic
{
public:
    BackgroundMusic();
    ~BackgroundMusic();
    BackgroundMusic(const BackgroundMusic&) = delete;
    BackgroundMusic& operator=(const BackgroundMusic&) = delete;

    bool LoadMusic(const char* szPath);
    bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs);
    bool StopMusic();

private:
    void Release();

    MusicPlayer* pPlayer = nullptr;
    uint8_t* pData = nullptr;
    size_t nSize = 0;
};

extern BackgroundMusic musicBackground;

bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs);
bool StopMusic();
