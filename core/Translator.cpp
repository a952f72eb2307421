#include "Translator.h"

TTranslator& TTranslator::getInstance()
{
    static TTranslator instance;
    return instance;
}

QString TTranslator::translate(const QString&, const QString& def)
{
    return def;
}
