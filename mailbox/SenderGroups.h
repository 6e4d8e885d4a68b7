#pragma once

// The messages of a listing grouped by their sender's address, as a person
// tidying a mailbox asks "who fills it": for each address the name it goes
// by, how many messages and how many bytes, the newest Sent, how many the
// receiving server's checks called junk. Built from the header values
// Details read, without another exchange. Pure.
#include "mailbox/Unsubscribe.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class CMessageList;

struct CSenderGroup
{
    // As SenderAddress reads it from the raw From (lower case); empty for
    // the messages whose From names no address.
    QByteArray address;
    // The raw From of its newest message (the name it goes by now).
    QByteArray from;
    int count = 0;
    int64_t bytes = 0;
    // The newest Sent (ms since the epoch, UTC); INT64_MIN when no Date
    // could be read.
    int64_t newestMs = INT64_MIN;
    int junk = 0;
    // The records' indexes in the list, in list order.
    std::vector<int> records;
    // How its newest message that offers a way says it can be
    // unsubscribed from, and that message's index; -1 when none offers.
    CUnsubscribe::Kind unsubscribe = CUnsubscribe::Kind::None;
    int unsubscribeRecord = -1;
};

// Every sender of the records with header values, by total size, the
// largest first (who takes the room); a record without header values is
// in no group, nor one that shown (by the records' indexes, when given)
// leaves out.
std::vector<CSenderGroup> GroupBySender(const CMessageList& messages,
                                        const std::vector<bool>* shown = nullptr);
