#include "programming/online_time_ticker.h"

#include <qcustomplot.h>

#include <algorithm>

namespace {

class SecondsTicker : public QCPAxisTickerDateTime {
protected:
    double getTickStep(const QCPRange& range) override
    {
        // Seconds on the axis: a step below one would label one second several times.
        return std::max(1.0, QCPAxisTickerDateTime::getTickStep(range));
    }
};

} // namespace

QSharedPointer<QCPAxisTicker> online_time_ticker()
{
    auto ticker = QSharedPointer<SecondsTicker>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    return ticker;
}
