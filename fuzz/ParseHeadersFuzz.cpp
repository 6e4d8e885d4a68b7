// ParseHeaders over any "top n 1" transcript, and the fields it finds as the
// list view decodes them.
#include "mailbox/HeaderText.h"
#include "mailbox/MessageInfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMessageHeaders headers;
    ParseHeaders(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), headers);
    for (const QByteArray* field :
         {&headers.m_strFrom, &headers.m_strTo, &headers.m_strSubject, &headers.m_strDate})
        (void)DecodeHeaderText(*field).size();
    return 0;
}
