// The background music.
#pragma once
#include <cstdint>
#include <vector>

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
    std::vector<uint8_t> data;
};

extern BackgroundMusic musicBackground;

bool PlayMusicLoop(int32_t lFromMs, int32_t lLengthMs);
bool StopMusic();
