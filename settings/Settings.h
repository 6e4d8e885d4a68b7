#pragma once

#include <QByteArray>
#include <cstdint>

// Everything the program remembers between runs. Field names are the names
// of the stored values. Pass is always the plain password in memory.
class CSettings
{
public:
    // Stored texts are read with this limit, terminator included.
    static constexpr qsizetype kTextCapacity = 259;
    static constexpr int32_t kDefaultTopLen = 5;
    static constexpr int32_t kDefaultPort = 110;

    CSettings() { LoadSettings(); }

    void LoadSettings();
    void SaveSettings();

    int32_t TopLen = kDefaultTopLen;
    int32_t MainX = 0;
    int32_t MainY = 0;
    int32_t MainWidth = 0;
    int32_t MainHeight = 0;
    int32_t MsgX = 0;
    int32_t MsgY = 0;
    int32_t MsgWidth = 0;
    int32_t MsgHeight = 0;
    int32_t Port = kDefaultPort;
    int32_t Save = 0;
    int32_t Auto = 0;
    int32_t SupressHtmlWarning = 0;
    QByteArray Server;
    QByteArray SUser;
    QByteArray Pass;
};
