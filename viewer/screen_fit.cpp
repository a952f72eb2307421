/*
 * Shrinks a window rectangle before shifting it, because the position limits depend on the final
 * size.
 */
#include "screen_fit.h"

#include <algorithm>

namespace viewer {

QRect fitted_frame(QRect frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    // right() is left + width - 1, hence the + 1: an area of 0 to 99 lets a 30-wide frame start at
    // 70.
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

} // namespace viewer
