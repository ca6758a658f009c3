// The closing scenes of a game.
#pragma once
#include <cstdint>

// Reads both clips ahead, so that neither scene's first frame waits for its
// file; done once at start-up.
void PrepareEndScenes();
// The congratulations clip, the prize rolled in, its payment and a hold.
void WinScene(int32_t lPrize);
// The game-over clip and a hold on its last frame.
void GameOverScene();
