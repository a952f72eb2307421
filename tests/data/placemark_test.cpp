// The map link and the map page: the query keeps every character of the site
// name, and the page stays well-formed HTML whatever the name holds.

#include "core/UnicodeFile.h"
#include "data/Placemark.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Runs a short Python script with `arg` as its argument; stdout as UTF-8 text.
QString python(const QString& script, const QString& arg)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, arg});
    // A process that fails to start ends up here as well as one that runs too long; the marker
    // text makes the caller's comparison fail with a reason.
    if (!p.waitForFinished(testenv::patienceMs))
        return QStringLiteral("<python did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Python's urllib does the parsing, so a mistake in Qt's encoding cannot cancel itself out. Keys
// are sorted and joined by '|', repeated values by '/', so an unescaped '&' in a name shows up as
// an extra key or makes the strict parser raise.
QString parsedQuery(const QUrl& url)
{
    return python(
        QStringLiteral("import sys, urllib.parse as u\n"
                       "q = u.parse_qs(u.urlsplit(sys.argv[1]).query, keep_blank_values=True, strict_parsing=True)\n"
                       "print('|'.join(k + '=' + '/'.join(v) for k, v in sorted(q.items())), end='')"),
        url.toString(QUrl::FullyEncoded));
}

TEST(MapLink, QueryRoundTripsThroughAnIndependentParser)
{
    // The second name is made of characters a URL gives a meaning: '+' reads as a space, '&'
    // starts a new field, '#' ends the query, and the literal '%20' must not come back as a space.
    struct Case {
        QString name;
        QString location;
    } cases[] = {
        {QStringLiteral("Well 3 / East"), QStringLiteral("Serial Number: 1234")},
        {QStringLiteral("a+b=c&t=k;d?e#f%20"), QStringLiteral("Serial Number: 1")},
        {QStringLiteral("Brunnen Z\u00FCrich \u2013 \u6C34"), QStringLiteral("SN: 7")},
    };
    for (const Case& c : cases) {
        // Longitude is passed before latitude, but the query puts latitude first: 8.25, 47.5
        // becomes 47.5,8.25.
        const QUrl url = TPlacemark::createLink(c.location, c.name, 8.25, 47.5);
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).startsWith(TPlacemark::kPlaceQueryAddress + QLatin1Char('?')));
        EXPECT_EQ(parsedQuery(url), QStringLiteral("om=1|q=47.5,8.25(") + c.name + QStringLiteral(" - ") + c.location +
                                        QStringLiteral(")|t=h|z=12"))
            << c.name.toStdString();
    }
}

TEST(MapLink, CoordinatesUseAPointAndNegativeSigns)
{
    EXPECT_EQ(TPlacemark::queryText(QStringLiteral("L"), QStringLiteral("N"), -0.125, -33.75),
              QStringLiteral("-33.75,-0.125(N - L)"));
}

struct MapPage : ::testing::Test {
    QString dir = testenv::freshDir(QStringLiteral("html"));

    // xmllint's HTML parser: its complaints, empty when the page is clean.
    static QString lint(const QString& path)
    {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
        if (!p.waitForFinished(testenv::patienceMs))
            return QStringLiteral("xmllint did not run");
        // Empty only if xmllint wrote nothing to stderr and exited with 0; a failing exit without
        // a message still leaves text behind.
        return QString::fromUtf8(p.readAllStandardError()) + (p.exitCode() ? QStringLiteral("exit code") : QString());
    }
};

TEST_F(MapPage, PassesTheHtmlParserWhateverTheNameHolds)
{
    // The second name closes the script element and mixes both kinds of quote; the third holds a
    // line break, a backslash and U+2028, which older JavaScript takes as a line end inside a
    // string.
    for (const QString& name : {QStringLiteral("Well 3 / East"), QStringLiteral("</script><b>\"x\" & 'y'</b>"),
                                QStringLiteral("line\nbreak \\ \u2028 M\u00FCnster")}) {
        TMapPage page{name, QStringLiteral("Latitude"), QStringLiteral("Longitude"), 47.5, 8.25};
        const QString path = page.write(dir);
        EXPECT_EQ(path, dir + QStringLiteral("/googlemaps.html"));
        EXPECT_EQ(lint(path), QString()) << name.toStdString();
        const QString text = TUnicodeFile::readLines(path, UTF8).value().join(QLatin1Char('\n'));
        // Only the page's own closing tag ends the script.
        EXPECT_EQ(text.count(QStringLiteral("</script>")), 2) << name.toStdString();
    }
}

TEST_F(MapPage, InfoWindowShowsTheNameAndTheLabelledPosition)
{
    const TMapPage page{QStringLiteral("Tom's <Well>"), QStringLiteral("Breite"), QStringLiteral("L\u00E4nge"), 47.5,
                        8.25};
    const QStringList lines = page.lines();
    // Stops the test before the fixed indices below, up to 20, could reach past a shorter list.
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[4], QStringLiteral("<title>Tom&apos;s &lt;Well&gt;</title>"));
    EXPECT_EQ(lines[11], QStringLiteral("var logger = new google.maps.LatLng(47.5,8.25);"));
    // Evaluated as JavaScript, the info window text is the escaped HTML of the name and labels.
    const QString script = QStringLiteral("import sys, json\n"
                                          "line = sys.argv[1].strip()\n"
                                          "expr = line[len('var latlngStr = '):-1]\n"
                                          "parts = [json.loads(p) if p.startswith('\"') else '{' + p + '}'"
                                          " for p in expr.split(' + ')]\n"
                                          "print(''.join(parts), end='')");
    // The script splits the expression at ' + ' and decodes each quoted part as JSON; a bare
    // expression comes out in braces, so logger.lat() shows as {logger.lat()}. U+00E4 is expected
    // as &#228; because 0xE4 is 228.
    EXPECT_EQ(python(script, lines[18]),
              QStringLiteral("Tom&apos;s &lt;Well&gt;<br />Breite: {logger.lat()} L&#228;nge {logger.lng()}<br />"));
    EXPECT_EQ(lines[20], QStringLiteral("  coordInfoWindow = new google.maps.InfoWindow({content: "
                                        "\"Tom\\u0026apos;s \\u0026lt;Well\\u0026gt;\"});"));
}

} // namespace
