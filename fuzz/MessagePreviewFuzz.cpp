// A message as mail brings it, whole or cut, read for the Message page.
#include "mailbox/MessagePreview.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool whole : {true, false})
    {
        const CMessagePreview preview = ReadMessagePreview(message, whole);
        (void)(preview.text.size() + preview.html.size() + preview.attachments.size());
    }
    (void)BodyLineCount(message);
    (void)MessageOfTopAnswer(message).size();
    return 0;
}
