#pragma once
// The time axis of the live charts: clock times to the second.

#include <QSharedPointer>

class QCPAxisTicker;

// Ticks never closer than a second: in a chart's first seconds each label names another second.
QSharedPointer<QCPAxisTicker> online_time_ticker();
