// The live charts' time axis: in a chart's first seconds no clock time is labelled twice.

#include "programming/online_time_ticker.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

TEST(OnlineTimeTicker, EachLabelOfTheFirstSecondsNamesAnotherSecond)
{
    const double start = double(QDateTime(QDate(2026, 12, 17), QTime(12, 33, 54)).toSecsSinceEpoch());
    for (const double span : {0.4, 1.5, 3.0, 8.0, 120.0}) {
        QVector<double> ticks;
        QVector<QString> labels;
        online_time_ticker()->generate(QCPRange(start, start + span), QLocale::c(), QLatin1Char('g'), 6, ticks,
                                       nullptr, &labels);
        const QSet<QString> distinct(labels.begin(), labels.end());
        EXPECT_EQ(distinct.size(), labels.size()) << span << ": " << QStringList(labels).join(", ").toStdString();
    }
}

// Before the first reading the axis holds no time: it names none, not the epoch in the desktop's zone.
TEST(OnlineTimeTicker, AnAxisBeforeTheFirstReadingNamesNoTime)
{
    QVector<double> ticks;
    QVector<QString> labels;
    for (const QCPRange range : {QCPRange(0, 5), QCPRange(-2, 60)}) {
        online_time_ticker()->generate(range, QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
        for (const QString& label : labels)
            EXPECT_TRUE(label.isEmpty()) << label.toStdString();
    }
}
