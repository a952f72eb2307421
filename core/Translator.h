#pragma once
// Texts the user reads are looked up by key with the English default given at
// the place of use. (Placeholder until language files land: the default.)

#include <QString>

class TTranslator {
public:
    static TTranslator& getInstance();
    QString translate(const QString& key, const QString& def);
};
