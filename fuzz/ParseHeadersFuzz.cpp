// ParseHeaders over any "top n 1" transcript.
#include "mailbox/MessageInfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMessageInfo record(1, 100);
    record.ParseHeaders(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
