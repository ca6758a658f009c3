// The pictures of the game screens by path, and the few drawing calls they
// all share: a sprite frame at natural size, turned, scaled or faded, and
// the game background restored over the whole screen or within a box.
#pragma once
#include <cstdint>

#include "game/layout.h"

struct ImageSurface;

inline constexpr const char* IMAGE_QUESTION_BOX = "Graphic_resource//Questions//QBox.tga";
inline constexpr const char* IMAGE_TIME_OUT_TEXT = "Graphic_resource//Questions//TimeOutText.tga";
inline constexpr const char* IMAGE_ANSWER_BOXES = "Graphic_resource//Questions//Answerboxes.tga";
inline constexpr const char* IMAGE_OUTCOMES = "Graphic_resource//Questions//Outcomes.bmp";
inline constexpr const char* IMAGE_PASS_BOX = "Graphic_resource//Main//PassBox.tga";
inline constexpr const char* IMAGE_PRIZE_BOX = "Graphic_resource//Main//PrizeBox.tga";
inline constexpr const char* IMAGE_WIN_PLAN_BACK = "Graphic_resource//Main//winplanback.tga";
inline constexpr const char* IMAGE_WIN_MAN = "Graphic_resource//Main//WinMan.tga";
inline constexpr const char* IMAGE_WIN_PLAN_BLANK = "Graphic_resource//Main//WinplanBlank.tga";
inline constexpr const char* IMAGE_VALUES = "Graphic_resource//Main//Values.bmp";
inline constexpr const char* IMAGE_GOOD_GEEZER = "Graphic_resource//Main//GoodGeezer.tga";
inline constexpr const char* IMAGE_BAD_GEEZER = "Graphic_resource//Main//BadGeezer.tga";
inline constexpr const char* IMAGE_ROPE = "Graphic_resource//Main//Rope.tga";
inline constexpr const char* IMAGE_ROPE_BITS = "Graphic_resource//Main//RopeBits.tga";
inline constexpr const char* IMAGE_ROCKS = "Graphic_resource//Main//Rocks.tga";
inline constexpr const char* IMAGE_TUGGER = "Graphic_resource//Main//Tugger.tga";
inline constexpr const char* IMAGE_TUG_OFF = "Graphic_resource//Main//TugOff.tga";
inline constexpr const char* IMAGE_TAKE_THE_STRAIN = "Graphic_resource//Main//Takethestrain.tga";
inline constexpr const char* IMAGE_WIN_VALUES = "Graphic_resource//Main//WinValues.tga";

// One frame at natural size, unrotated, with the image's alpha
// (bAlpha true) or magenta as the transparent colour (bAlpha false).
void DrawFrame(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, bool bAlpha = true);
// The whole image (every frame of a sheet) at natural size, with its alpha
// or keyed.
void DrawWhole(ImageSurface* pImage, int32_t x, int32_t y, bool bAlpha = true);
// Frame WHOLE_IMAGE stands for the whole image (szPath is then not read).
const int32_t WHOLE_IMAGE = -1;
// A frame with its alpha, scaled by fScale both ways, turned by fAngle
// degrees about the unscaled frame's centre and faded by fOpacity.
void DrawTransformed(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, float fScale,
                     float fAngle, float fOpacity = 1.0f);
// The game background over the whole back buffer, or within a box (keyed:
// the background's magenta left out).
void RestoreBackground();
void RestoreBackground(const LayoutBox& box, bool bKeyed = false);
