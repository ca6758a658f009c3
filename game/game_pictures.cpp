#include "game/game_pictures.h"

#include "presentation/table_pictures.h"

void RestoreBackground()
{
    BlitSurface(&infoPlayBackground, 0, 0, 0, nullptr, false);
}

void RestoreBackground(const LayoutBox& box, bool bKeyed)
{
    ClipWindow clip = {box.lLeft, box.lRight, box.lTop, box.lBottom};
    BlitSurface(&infoPlayBackground, 0, 0, 0, &clip, bKeyed);
}
