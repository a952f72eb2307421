#include "programming/online_time_ticker.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

class SecondsTicker : public QCPAxisTickerDateTime {
protected:
    double getTickStep(const QCPRange& range) override
    {
        // Seconds on the axis: a step below one would label one second several times.
        return std::max(1.0, QCPAxisTickerDateTime::getTickStep(range));
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        // An axis that no reading has moved yet stands at the epoch: it names no time.
        if (std::abs(tick) < noTimeYet)
            return {};
        return QCPAxisTickerDateTime::getTickLabel(tick, locale, formatChar, precision);
    }

private:
    static constexpr double noTimeYet = 86400.0 * 365;
};

} // namespace

QSharedPointer<QCPAxisTicker> online_time_ticker()
{
    auto ticker = QSharedPointer<SecondsTicker>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    return ticker;
}
