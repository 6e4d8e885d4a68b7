#pragma once

#include <QByteArray>
#include <QString>

// The phrase that protects the stored password is a per-user setting of the
// installation: a key file beside the settings file, made once with random
// printable characters. Never print or log it.
bool LoadKeyPhrase(QByteArray& phrase);

QString KeyPhrasePath();
