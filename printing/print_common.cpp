#include "print_common.h"

#include "core/Translator.h"
#include "platform/prompt.h"

#include <exception>

namespace printing {

QString tr_(const char* key, const char* def)
{
    return TTranslator::getInstance().translate(QString::fromLatin1(key), QString::fromLatin1(def));
}

void guarded(QWidget* parent, const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& ex) {
        platform::showMessage(parent, QString::fromUtf8(ex.what()));
    }
}

} // namespace printing
