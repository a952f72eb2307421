#pragma once
// The site's position on a web map: the place-query link opened in the
// default browser, and the page "googlemaps.html" that draws the map with an
// info window of the site name and coordinates.

#include <QString>
#include <QStringList>
#include <QUrl>

class TPlacemark {
public:
    // The map service's place query for `latitude`,`longitude`("network - location").
    // Every part of the query is percent-encoded, so a site name keeps all its
    // characters and cannot add or change query items.
    static QUrl createLink(const QString& location, const QString& network, double longitude, double latitude);
    // The text the place query searches for.
    static QString queryText(const QString& location, const QString& network, double longitude, double latitude);

    static inline const QString kPlaceQueryAddress = QStringLiteral("https://maps.google.com/maps");
};

// The map page of one site. Name and labels are plain user texts; the page
// escapes them for HTML and, inside its script, as JavaScript string literals.
struct TMapPage {
    QString name;
    QString latitudeLabel;
    QString longitudeLabel;
    double latitude = 0;
    double longitude = 0;

    QStringList lines() const;
    // Writes the page as UTF-8 into `folder` and returns its path; throws EInOutError.
    QString write(const QString& folder) const;

    static inline const QString kFileName = QStringLiteral("googlemaps.html");
    static inline const QString kFolder = QStringLiteral("/QUARLO_5/html");
    static inline const QString kApiAddress = QStringLiteral("https://maps.googleapis.com/maps/api/js");
    static inline const QString kStyleSheet =
        QStringLiteral("https://developers.google.com/maps/documentation/javascript/examples/default.css");
    static inline const QString kDtdAddress = QStringLiteral("http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd");
};

// `text` as a double-quoted JavaScript string literal that is also safe inside
// an HTML script element (no quote, backslash, "<", ">", "&" or line end left bare).
QString jsStringLiteral(const QString& text);
