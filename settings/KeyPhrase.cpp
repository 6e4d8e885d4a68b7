#include "settings/KeyPhrase.h"

#include "platform/Registry.h"
#include "settings/SettingsNames.h"

#include <QFile>
#include <QRandomGenerator>

namespace
{
constexpr int kPhraseLength = 26;
constexpr char kFirstPrintable = '!';
constexpr char kLastPrintable = '~';

bool ReadPhrase(QByteArray& phrase)
{
    QFile file(KeyPhrasePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll().trimmed();
    if (text.isEmpty())
        return false;
    phrase = text;
    return true;
}
} // namespace

QString KeyPhrasePath()
{
    return UserConfigDirectory() + '/' + kOrganisation + '/' + kApplication + ".key";
}

bool LoadKeyPhrase(QByteArray& phrase)
{
    if (ReadPhrase(phrase))
        return true;
    QByteArray fresh(kPhraseLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : fresh)
        c = static_cast<char>(random->bounded(int(kFirstPrintable), int(kLastPrintable) + 1));
    // Another copy of the program may have made it meanwhile; its phrase wins.
    CreatePrivateFile(KeyPhrasePath(), fresh);
    return ReadPhrase(phrase);
}
