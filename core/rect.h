// Rectangles of screen and picture pixels, and the clip window.
#pragma once
#include <cstdint>

// Left, top, right, bottom; left and top inclusive, right and bottom
// exclusive. Picture frames, text boxes, layout boxes, saved areas and
// surface copies all use it.
struct Rect
{
    int32_t lLeft;
    int32_t lTop;
    int32_t lRight;
    int32_t lBottom;
};

// The area a table picture or a fade may touch: the same edges as a Rect,
// kept in the order left, right, top, bottom that its callers write.
struct ClipWindow
{
    int32_t lLeft;
    int32_t lRight;
    int32_t lTop;
    int32_t lBottom;
};

inline Rect ToRect(const ClipWindow& window)
{
    return {window.lLeft, window.lTop, window.lRight, window.lBottom};
}

inline ClipWindow ToClipWindow(const Rect& rect)
{
    return {rect.lLeft, rect.lRight, rect.lTop, rect.lBottom};
}

inline bool IsRectEmpty(const Rect& rect)
{
    return rect.lLeft >= rect.lRight || rect.lTop >= rect.lBottom;
}

// Cuts *pRect to bounds; false when nothing is left.
inline bool CutRect(Rect* pRect, const Rect& bounds)
{
    if (pRect->lLeft < bounds.lLeft)
        pRect->lLeft = bounds.lLeft;
    if (pRect->lTop < bounds.lTop)
        pRect->lTop = bounds.lTop;
    if (pRect->lRight > bounds.lRight)
        pRect->lRight = bounds.lRight;
    if (pRect->lBottom > bounds.lBottom)
        pRect->lBottom = bounds.lBottom;
    return !IsRectEmpty(*pRect);
}
