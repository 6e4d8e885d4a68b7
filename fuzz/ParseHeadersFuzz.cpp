// ParseHeaders over any "top n 1" transcript, and the fields it finds as the
// list view decodes them.
#include "mailbox/HeaderText.h"
#include "mailbox/MessageInfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMessageInfo record(1, 100);
    record.ParseHeaders(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QByteArray* field : {&record.Headers().m_strFrom, &record.Headers().m_strTo,
                                    &record.Headers().m_strSubject, &record.Headers().m_strDate})
        (void)DecodeHeaderText(*field).size();
    return 0;
}
