// A help file of any bytes: opening it must neither crash nor hang the
// program (chmlib, which reads it, runs in a child that may), and what it
// gives is read to the end.
#include "help/HelpFile.h"

#include <QTemporaryFile>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();
    const std::unique_ptr<CHelpFile> help = CHelpFile::Open(file.fileName());
    if (!help)
        return 0;
    QByteArray page;
    for (const CHelpFile::ContentsEntry& entry : help->Contents())
        help->Read(entry.topic, page);
    (void)help->PopupText(1);
    return 0;
}
