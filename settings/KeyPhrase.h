#pragma once

#include <QByteArray>
#include <QString>

// The phrase that protects the stored password is a per-user setting of the
// installation: a key file beside the settings file, made once with random
// printable characters. Never print or log it. A key file that holds no
// usable phrase is replaced by a new one. fresh, when given, tells whether
// the phrase was made just now: a password stored before cannot be read
// with it. replacedLink, when given, tells whether the key file was a
// symbolic link, which is never followed and was replaced.
bool LoadKeyPhrase(QByteArray& phrase, bool* fresh = nullptr, bool* replacedLink = nullptr);

QString KeyPhrasePath();
