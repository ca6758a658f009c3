// The closing scenes of a game.
#pragma once
#include <cstdint>

// The congratulations clip, the prize rolled in, its payment and a hold.
void WinScene(int32_t lPrize);
// The game-over clip and a hold on its last frame.
void GameOverScene();
