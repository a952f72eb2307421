/*
 * Shows a site on a web map in two ways: as a link with a place query and as an HTML page with a
 * script. User text is escaped for the place it lands in: percent-encoded for the link,
 * HTML-escaped for the page, and additionally turned into a JavaScript literal inside the script.
 * TMapPage::lines builds the page in memory without touching the disk, and write stores the
 * result. Both ways format coordinates with YFloat::ToSql and put the latitude first.
 */
#include "Placemark.h"

#include "core/UnicodeFile.h"
#include "core/YUtils.h"
#include "xml_entities.h"

#include <QUrlQuery>

namespace {
// Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing: "A&B" becomes
// "A%26B".
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The texts of the page as HTML: every character of the entity table escaped.
QString html(const QString& text)
{
    return T_XML_Entity_handler::getInstance().insert_XML_entities(text, false);
}
} // namespace

// The parameters take the longitude first while the text starts with the latitude. Both are
// doubles, so the compiler does not notice swapped arguments.
QString TPlacemark::queryText(const QString& location, const QString& network, double longitude, double latitude)
{
    return YFloat::ToSql(latitude) + QLatin1Char(',') + YFloat::ToSql(longitude) + QLatin1Char('(') + network +
           QStringLiteral(" - ") + location + QLatin1Char(')');
}

QUrl TPlacemark::createLink(const QString& location, const QString& network, double longitude, double latitude)
{
    // QUrlQuery leaves "+", "&" and "=" of a value as they are when given
    // decoded text, so each value goes in already percent-encoded.
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("q"), encoded(queryText(location, network, longitude, latitude))},
        {QStringLiteral("t"), QStringLiteral("h")},
        {QStringLiteral("z"), QStringLiteral("12")},
        {QStringLiteral("om"), QStringLiteral("1")},
    });
    QUrl url(kPlaceQueryAddress);
    url.setQuery(query);
    return url;
}

// Works on UTF-16 units. The halves of a surrogate pair match none of the escaped values, so they
// pass unchanged and stay together.
QString jsStringLiteral(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"' || u == u'\'' || u == u'<' || u == u'>' || u == u'&' || u < 0x20 || u == 0x2028 ||
            u == 0x2029 || u == 0x7F)
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QStringList TMapPage::lines() const
{
    // The order matters: HTML escaping first, the JavaScript literal around it second. The script
    // engine undoes the literal, and the info window then reads the remaining text as HTML. The
    // title needs the HTML form alone.
    const QString nameHtml = html(name);
    const QString nameJs = jsStringLiteral(nameHtml);
    // The coordinates enter the script unquoted as arguments of LatLng, so their text must be a
    // valid JavaScript number.
    const QString lat = YFloat::ToSql(latitude);
    const QString lon = YFloat::ToSql(longitude);
    const QString q = QStringLiteral("\"");
    // The script only defines initialize(); the body's onload calls it, when the map_canvas
    // element exists. latlngStr stays fixed after that, while the zoom listener rebuilds
    // tileCoordStr and sets both as the content again.
    return {
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""),
        QStringLiteral(" ") + q + kDtdAddress + q + QStringLiteral(">"),
        QStringLiteral("<html DIR=\"LTR\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>") + nameHtml + QStringLiteral("</title>"),
        QStringLiteral("<link href=\"") + kStyleSheet + QStringLiteral("\" rel=\"stylesheet\" type=\"text/css\" />"),
        QStringLiteral("<script type=\"text/javascript\" src=\"") + kApiAddress +
            QStringLiteral("?sensor=false\"></script>"),
        QStringLiteral("<script>"),
        QStringLiteral("function initialize() {"),
        QStringLiteral("var map;"),
        QStringLiteral("var coordInfoWindow;"),
        QStringLiteral("var logger = new google.maps.LatLng(") + lat + QLatin1Char(',') + lon + QStringLiteral(");"),
        QStringLiteral("var mapOptions = {"),
        QStringLiteral("zoom: 9,"),
        QStringLiteral("center: logger,"),
        QStringLiteral("mapTypeId: google.maps.MapTypeId.ROADMAP"),
        QStringLiteral("  };"),
        QStringLiteral("  map = new google.maps.Map(document.getElementById(\"map_canvas\"), mapOptions);"),
        QStringLiteral("  var latlngStr = ") + nameJs + QStringLiteral(" + \"<br />\" + ") +
            jsStringLiteral(html(latitudeLabel) + QStringLiteral(": ")) + QStringLiteral(" + logger.lat() + \" \" + ") +
            jsStringLiteral(html(longitudeLabel) + QStringLiteral(" ")) +
            QStringLiteral(" + logger.lng() + \"<br />\";"),
        QStringLiteral("  var tileCoordStr = \"<br />at Zoom Level: \" + map.getZoom();"),
        QStringLiteral("  coordInfoWindow = new google.maps.InfoWindow({content: ") + nameJs + QStringLiteral("});"),
        QStringLiteral("  coordInfoWindow.setContent(latlngStr  + tileCoordStr);"),
        QStringLiteral("  coordInfoWindow.setPosition(logger);"),
        QStringLiteral("  coordInfoWindow.open(map);"),
        QStringLiteral("  google.maps.event.addListener(map, 'zoom_changed', function() {"),
        QStringLiteral("    tileCoordStr = \"<br />at Zoom Level: \" + map.getZoom();"),
        QStringLiteral("    coordInfoWindow.setContent(latlngStr+tileCoordStr);"),
        QStringLiteral("    coordInfoWindow.open(map);"),
        QStringLiteral("  });"),
        QStringLiteral("}"),
        QStringLiteral("</script>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body onload=\"initialize()\">"),
        QStringLiteral("  <div id=\"map_canvas\" style=\"width: 800px; height: 600px;\"></div>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
}

QString TMapPage::write(const QString& folder) const
{
    // Only a forward slash counts as a separator already present. The folder must not be empty, as
    // the path would then be "/googlemaps.html".
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += kFileName;
    TUnicodeFile::writeLines(path, lines(), UTF8);
    return path;
}
