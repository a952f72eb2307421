#pragma once
// Keeping a window inside the screen area it may use.

#include <QRect>

namespace viewer {

// The frame shrunk to at most `available`'s size and moved so that it lies
// inside `available`; a frame already inside is returned as it is.
QRect fitted_frame(QRect frame, const QRect& available);

} // namespace viewer
