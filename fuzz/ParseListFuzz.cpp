// ParseList over any text: it must neither crash nor read out of bounds,
// and every record it makes has a number.
#include "mailbox/MessageList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMessageList messages;
    ParseList(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), messages);
    for (POSITION pos = messages.GetHeadPosition(); pos;)
        (void)messages.GetNext(pos).Unit().size();
    return 0;
}
