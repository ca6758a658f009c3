// The pictures of the game screens by path, and the few drawing calls they
// all share: a sprite frame at natural size, and the game background
// restored over the whole screen or within a box.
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

// One frame at natural size, unrotated, with the image's alpha
// (bAlpha true) or magenta as the transparent colour (bAlpha false).
void DrawFrame(ImageSurface* pImage, const char* szPath, int32_t lFrame, int32_t x, int32_t y, bool bAlpha = true);
// The whole image (every frame of a sheet) at natural size with its alpha.
void DrawWhole(ImageSurface* pImage, int32_t x, int32_t y);
// The game background over the whole back buffer, or within a box.
void RestoreBackground();
void RestoreBackground(const LayoutBox& box);
