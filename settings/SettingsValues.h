#pragma once

// The settings file's values, by name, for the settings store's own files:
// the integers kept once, each account's own, and the secrets.
#include "settings/Keyring.h"
#include "settings/Settings.h"

#include <QCoreApplication>

namespace
{
struct IntegerValue
{
    const char* name;
    int32_t CSettings::*field;
    int32_t fallback;
};

// The integers kept once, whatever the account.
constexpr IntegerValue kIntegers[] = {
    {"TopLen", &CSettings::TopLen, CSettings::kDefaultTopLen},
    {"MainX", &CSettings::MainX, 0},
    {"MainY", &CSettings::MainY, 0},
    {"MainWidth", &CSettings::MainWidth, 0},
    {"MainHeight", &CSettings::MainHeight, 0},
    {"MsgX", &CSettings::MsgX, 0},
    {"MsgY", &CSettings::MsgY, 0},
    {"MsgWidth", &CSettings::MsgWidth, 0},
    {"MsgHeight", &CSettings::MsgHeight, 0},
    {"MainScale", &CSettings::MainScale, 0},
    {"MsgScale", &CSettings::MsgScale, 0},
    {"SupressHtmlWarning", &CSettings::SupressHtmlWarning, 0},
    {"SortColumn", &CSettings::SortColumn, -1},
    {"SortAscending", &CSettings::SortAscending, 1},
    {"Bin/KeepDays", &CSettings::BinKeepDays, CSettings::kDefaultBinKeepDays},
    {"Bin/MostMB", &CSettings::BinMostMB, CSettings::kDefaultBinMostMB},
    {"Bin/MostMessageMB", &CSettings::BinMostMessageMB, CSettings::kDefaultBinMostMessageMB},
    {"Unsubscribe/AllowPrivateTargets", &CSettings::UnsubscribeAllowPrivate, 0},
};

// Each account's own, at the top level for the first and under
// Accounts/N/ for the others.
struct AccountInteger
{
    const char* name;
    int32_t CAccount::*field;
    int32_t fallback;
};
constexpr AccountInteger kAccountIntegers[] = {
    {"Port", &CAccount::Port, CSettings::kDefaultPort},
    {"Save", &CAccount::Save, 0},
    {"Auto", &CAccount::Auto, 0},
    {"Security", &CAccount::Security, 0},
    {"Auth", &CAccount::Auth, 0},
    {"Protocol", &CAccount::Protocol, 0},
    {"DetailsAfterList", &CAccount::DetailsAfterList, 0},
};
struct AccountText
{
    const char* name;
    QByteArray CAccount::*field;
};
constexpr AccountText kAccountTexts[] = {
    {"Name", &CAccount::Name},   {"Id", &CAccount::Id},           {"Server", &CAccount::Server},
    {"SUser", &CAccount::SUser}, {"Mailbox", &CAccount::Mailbox},
};

// The array of the accounts after the first.
constexpr char kAccountsArray[] = "Accounts";
// Where an account's values live: the top level for the first.
inline QByteArray AccountPrefix(int index)
{
    return index == 0 ? QByteArray() : kAccountsArray + ('/' + QByteArray::number(index)) + '/';
}

// The secrets: in the desktop's keyring when one runs, else protected in
// the file, never in the clear.
struct SecretValue
{
    const char* name;
    QByteArray CAccount::*field;
    Keyring::Entry entry;
    qsizetype capacity;
    // What the user calls it.
    const char* label;
};
constexpr SecretValue kSecrets[] = {
    {"Pass", &CAccount::Pass, Keyring::Entry::Password, CSettings::kTextCapacity,
     QT_TRANSLATE_NOOP("CSettings", "password")},
    {"RefreshToken", &CAccount::RefreshToken, Keyring::Entry::RefreshToken,
     CSettings::kSecretCapacity, QT_TRANSLATE_NOOP("CSettings", "OAuth 2.0 refresh token")},
};

// The longest a secret may be: its stored form is hex.
constexpr qsizetype MostBytes(const SecretValue& secret)
{
    return (secret.capacity - 1) / 2;
}
} // namespace
