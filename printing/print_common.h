#pragma once
// Small helpers the printing windows share.

#include "core/tr.h"

#include <QString>

#include <functional>

class QWidget;

namespace printing {
// A text of the windows in the user's language.
using ::tr_;
// Runs a command so that no exception escapes into Qt; a failure is shown over `parent`.
void guarded(QWidget* parent, const std::function<void()>& f);
} // namespace printing
