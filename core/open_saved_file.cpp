#include "open_saved_file.h"

#include "Translator.h"
#include "logFile.h"

#include "platform/opener.h"
#include "platform/prompt.h"

#include <QDir>

bool open_saved_file(QWidget* parent, const QString& path)
{
    if (platform::opener().openFile(path))
        return true;
    const QString shown = QDir::toNativeSeparators(path);
    TLogFile::getInstance().addEvent(catCore, lError, QStringLiteral("Could not open: ") + shown);
    platform::messageBox(parent, QString(),
                         TTranslator::getInstance().translate(
                             QStringLiteral("saved_not_shown"),
                             QStringLiteral("The file is saved, but no program to show it was found:")) +
                             QLatin1Char('\n') + shown,
                         platform::PromptIcon::Warning);
    return false;
}
