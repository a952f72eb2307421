#pragma once
// The print engine: a document of one or more pages laid out in inches (or
// another unit), written as PDF or shown in its own preview. It lives in a
// shared library of its own that the main program loads by name at start;
// the windows reach it only through this interface.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vpe {
using Color = std::uint32_t; // 00BBGGRR
// As a right or bottom coordinate: the engine sizes that extent to the content.
constexpr double VFREE = -2147483549.0;
// As a top coordinate: the bottom of the object placed last.
constexpr double VBOTTOM = -2147483555.0;
// Units per inch of UnitTransformation: 254000 is an inch, 100000 a centimetre.
constexpr int kInch = 254000;
constexpr int kCentimetre = 100000;
enum PaperFormat { VPAPER_A4 = 9 };
enum Orientation { VORIENT_PORTRAIT = 1, VORIENT_LANDSCAPE = 2 };
enum Alignment { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
enum BkgModeValue { VBKG_SOLID = 0, VBKG_TRANSPARENT = 1 };
enum PenStyle { PS_SOLID = 0 };
} // namespace vpe

class TVPEngine {
public:
    virtual ~TVPEngine() = default;

    virtual void OpenDoc() = 0;
    virtual void PageFormat(int format) = 0;
    virtual void PageOrientation(int orientation) = 0;
    virtual void UnitTransformation(int unitsPerUnit) = 0;
    virtual void RulersMeasure(int measure) = 0;
    virtual void DevPrintQuality(int quality) = 0;
    // Makes page `page` (from 1) the one that takes the next objects.
    virtual void CurrentPage(int page) = 0;
    // Adds a page after the last and makes it current; the next object placed
    // below "the object placed last" starts at the top margin.
    virtual void PageBreak() = 0;
    virtual int PageCount() const = 0;
    virtual void Preview() = 0;
    virtual void RefreshDoc() = 0;
    // The document as PDF bytes; nothing when it could not be made.
    virtual std::optional<QByteArray> DocBytes() = 0;
    // Writes the document as PDF, replacing the file as a whole: false, with
    // `error` naming the cause, when it could not be written.
    bool WriteDoc(const QString& fileName, QString* error = nullptr);

    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;
    // A paper of its own size (portrait width and height); the orientation still applies.
    virtual void PageWidth(double v) = 0;
    virtual void PageHeight(double v) = 0;
    virtual double nLeftMargin() const = 0;
    virtual void nLeftMargin(double v) = 0;
    virtual double nRightMargin() const = 0;
    virtual void nRightMargin(double v) = 0;
    virtual double nTopMargin() const = 0;
    virtual void nTopMargin(double v) = 0;

    virtual void PenSize(double size) = 0;
    virtual void SetPen(double size, int style, vpe::Color color) = 0;
    virtual void BkgMode(int mode) = 0;
    virtual void BkgColor(vpe::Color color) = 0;
    virtual void SetFont(const QString& name, double size) = 0;
    virtual void FontSize(double size) = 0;
    virtual void TextAlignment(int alignment) = 0;
    virtual void TextBold(bool on) = 0;
    virtual void TextItalic(bool on) = 0;
    virtual void TextUnderline(bool on) = 0;
    virtual void TextStrikeOut(bool on) = 0;
    virtual void TextColor(vpe::Color color) = 0;

    // Measures a text in the current font without placing it.
    virtual void RenderPrintBox(double x, double y, const QString& text) = 0;
    virtual double nRenderHeight() const = 0;
    virtual double nRenderWidth() const = 0;
    // Text without frame, wrapped within its box when the box has a width.
    virtual void Write(double x, double y, double x2, double y2, const QString& text) = 0;
    // Text in a box framed with the current pen on the current background.
    virtual void WriteBox(double x, double y, double x2, double y2, const QString& text) = 0;
    virtual void Line(double x, double y, double x2, double y2) = 0;
    virtual void Box(double x, double y, double x2, double y2) = 0;
    virtual void Picture(double x, double y, double x2, double y2, const QString& fileName) = 0;

    // The rectangle of the object placed last.
    virtual double nLeft() const = 0;
    virtual double nRight() const = 0;
    virtual double nTop() const = 0;
    virtual double nBottom() const = 0;
};

namespace platform {

// The engine library's file name, looked for beside the program.
inline constexpr const char* kPrintEngineLibrary = "libquarlo_vpe.so";
// The message shown when the library cannot be loaded.
inline constexpr const char* kPrintEngineMissing = "Could not load VPE-DLL!";

// Loads the engine library (once); false when it is missing or unusable.
bool loadPrintEngine(const QString& folder = QString());
bool printEngineLoaded();
// A new engine, or nullptr when no library is loaded and no factory installed.
std::unique_ptr<TVPEngine> createPrintEngine(QWidget* parent);
// Installs a factory for tests; an empty one restores the library's.
void setPrintEngineFactory(std::function<std::unique_ptr<TVPEngine>(QWidget*)> factory);

} // namespace platform
