// The closing scenes: the congratulations clip with the prize coin rolled
// in, pulsed and paid; or the game-over clip held on its last frame.
#include "game/end_scenes.h"

#include "core/screen.h"
#include "credit/accounting.h"
#include "game/game_pictures.h"
#include "game/layout.h"
#include "game/win_plan.h"
#include "presentation/clips.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"
#include "shell/touch_input.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

const char* const WIN_CLIP = "Graphic_resource/avis/congratulations.avi";
const char* const GAME_OVER_CLIP = "Graphic_resource/avis/gameover.avi";
const uint16_t CLIP_FRAMES_PER_SECOND = 30;
const int32_t CLIP_RESTART = -1;
const int32_t CLIP_FRAME_DUE = 1;
// The clip's first half second crosses from the picture the game left, so
// that the sky, the clouds, the win plan and the prize box fade into the
// clip's own instead of jumping at the cut.
const uint32_t CLIP_CROSS_MS = 500;

const int32_t ROLL_STEP_X = 20;
const float ROLL_STEP_ANGLE = 20.0f;
const int32_t WIN_VALUE_FRAMES = 11;
const int32_t PULSE_FRAMES = 15;
const double PULSE_SCALE = 0.94;
const uint32_t PULSE_FRAME_MS = 20;
const uint32_t WIN_HOLD_MS = 5000;
const uint32_t GAME_OVER_HOLD_MS = 1000;
// The coin with the red star: what a prize without a picture of its own
// shows, rather than the whole sheet.
const int32_t MARKER_COIN_FRAME = 0;

// The clip's frame on the back buffer becomes the fade's near end; the
// fade puts the mix of it and the game's last picture back there.
void CrossIntoClipFrame()
{
    SaveRect(0, SCREEN_RECT.lLeft, SCREEN_RECT.lTop, SCREEN_RECT.lRight, SCREEN_RECT.lBottom);
    SnapshotSave(0, &SCREEN_WINDOW);
    CrossFade(static_cast<int32_t>(RampValue(100)), &SCREEN_WINDOW, false);
}

void PlayClipToEnd(const char* szPath)
{
    // The game's last picture is still on the back buffer.
    SaveRect(1, SCREEN_RECT.lLeft, SCREEN_RECT.lTop, SCREEN_RECT.lRight, SCREEN_RECT.lBottom);
    SnapshotSave(1, &SCREEN_WINDOW);
    ClipOpen(szPath, CLIP_FRAMES_PER_SECOND, GetSoundDevice());
    RampStart(CLIP_CROSS_MS);
    ClipUpdate(CLIP_RESTART, 0, 0);
    bool bCrossing = true;
    while (ClipState() == CLIP_PLAYING) {
        ClipUpdate(CLIP_FRAME_DUE, 0, 0);
        if (bCrossing) {
            CrossIntoClipFrame();
            bCrossing = !RampDone();
        }
        FlipFrame();
    }
}

void SilenceGame()
{
    FlushInput();
    StopEffects();
    StopMusic();
}

void DrawClosingPicture()
{
    DrawWhole(IMAGE_FINAL_WIN_FRAME, 0, 0, false);
}

void RollPrizeIn(int32_t lFrame)
{
    PlayEffect(SOUND_BIKE);
    int32_t x = WIN_VALUE_START_X;
    float fAngle = 0.0f;
    while (true) {
        DrawClosingPicture();
        DrawTransformed(IMAGE_WIN_VALUES, lFrame, x, WIN_VALUE_Y, 1.0f, fAngle);
        PresentFrame();
        fAngle += ROLL_STEP_ANGLE;
        x += ROLL_STEP_X;
        if (x >= WIN_VALUE_END_X)
            break;
    }
}

void PulsePrize(int32_t lFrame)
{
    // The margins that keep the smaller coin centred on the larger; the
    // height is the whole sheet's.
    int32_t lWidth = GetPictureWidth(IMAGE_WIN_VALUES), lHeight = GetPictureHeight(IMAGE_WIN_VALUES);
    int32_t lFrameHeight = lHeight / WIN_VALUE_FRAMES;
    int32_t h = static_cast<int32_t>((lWidth - PULSE_SCALE * lWidth) / 2);
    int32_t v = static_cast<int32_t>((lFrameHeight - PULSE_SCALE * lHeight / WIN_VALUE_FRAMES) / 2);
    const float fScale = static_cast<float>(PULSE_SCALE);
    PlayEffect(SOUND_PRESS);
    for (int32_t i = PULSE_FRAMES - 1; i >= 0; --i) {
        DrawClosingPicture();
        if (i % 2 == 1)
            DrawTransformed(IMAGE_WIN_VALUES, lFrame, WIN_VALUE_END_X + h, WIN_VALUE_Y + v, fScale, 0.0f, 1.0f);
        else
            DrawFrame(IMAGE_WIN_VALUES, lFrame, WIN_VALUE_END_X, WIN_VALUE_Y);
        PresentFrame();
        Delay(PULSE_FRAME_MS);
    }
}

}  // namespace

void PrepareEndScenes()
{
    PrepareClip(WIN_CLIP, GetSoundDevice());
    PrepareClip(GAME_OVER_CLIP, GetSoundDevice());
}

void WinScene(int32_t lPrize)
{
    SilenceGame();
    PlayClipToEnd(WIN_CLIP);
    ClipClose();

    int32_t lFrame = ValueFrame(lPrize);
    if (lFrame < 0)
        lFrame = MARKER_COIN_FRAME;
    RollPrizeIn(lFrame);
    PulsePrize(lFrame);
    // Once with the picture's own alpha; the back buffer already holds the
    // same picture from the pulse, so its fourth byte changes nothing.
    DrawWhole(IMAGE_FINAL_WIN_FRAME, 0, 0);
    DrawFrame(IMAGE_WIN_VALUES, lFrame, WIN_VALUE_END_X, WIN_VALUE_Y);
    PresentFrame();
    PayPrize(static_cast<int16_t>(lPrize));
    WaitOrTouch(WIN_HOLD_MS);
}

void GameOverScene()
{
    SilenceGame();
    PlayClipToEnd(GAME_OVER_CLIP);
    WaitOrTouch(GAME_OVER_HOLD_MS);
    ClipClose();
}
