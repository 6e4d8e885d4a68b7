// The IMAP answer reader, with an oracle: the first byte chooses the size of
// the pieces the rest arrives in, and the answers read from the pieces must
// be those read from it whole, to the byte (each value, each literal's
// bytes, where each answer ends); what was read and what is left must add
// up to what came. The second byte's low bit has every other untagged
// answer taken as its bytes, as a listing takes its lines: the same must
// hold, the taken bytes each one whole answer.
#include "imap/ImapResponse.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{
void Serialize(const CImapValue& value, QByteArray& to)
{
    to += char('0' + int(value.kind));
    to += QByteArray::number(value.text.size()) + ':' + value.text;
    for (const CImapValue& item : value.items)
        Serialize(item, to);
    to += ')';
}

// Every answer read, serialized, and how the reading ended.
QByteArray ReadInPieces(QByteArrayView input, qsizetype piece, bool taking, qsizetype& read,
                        bool& failed)
{
    CImapResponseReader reader(64 * 1024);
    QByteArray all;
    read = 0;
    failed = false;
    bool takeNext = true;
    const CImapResponseReader::Take take = [&](QByteArrayView bytes)
    {
        if (!bytes.startsWith("* ") || !bytes.endsWith('\n'))
            std::abort();
        if (!std::exchange(takeNext, !takeNext))
            return false;
        all += 'T' + QByteArray::number(bytes.size()) + '\n';
        read += bytes.size();
        return true;
    };
    for (qsizetype at = 0; at < input.size() && !failed; at += piece)
    {
        reader.Append(input.sliced(at, std::min(piece, input.size() - at)));
        CImapResponse response;
        for (;;)
        {
            const CImapResponseReader::Result result =
                taking ? reader.Next(response, take) : reader.Next(response);
            if (result == CImapResponseReader::Result::Failed)
                failed = true;
            if (result == CImapResponseReader::Result::Taken)
                continue;
            if (result != CImapResponseReader::Result::Response)
                break;
            all += char('0' + int(response.kind)) + response.tag + '|' + response.firstLine + '|';
            for (const CImapValue& value : response.values)
                Serialize(value, all);
            all += '\n';
            read += response.size;
        }
    }
    if (!failed && read + reader.Buffered() != input.size())
        std::abort();
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (size < 2)
        return 0;
    const qsizetype piece = 1 + data[0] % 17;
    const bool taking = data[1] & 1;
    const QByteArrayView input(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    qsizetype readWhole = 0, readPieces = 0;
    bool failedWhole = false, failedPieces = false;
    const QByteArray whole = ReadInPieces(input, input.size() + 1, taking, readWhole, failedWhole);
    const QByteArray pieces = ReadInPieces(input, piece, taking, readPieces, failedPieces);
    // A failure may come before all of it arrived in pieces; whatever was
    // read before it must agree.
    if (!failedWhole && !failedPieces && (whole != pieces || readWhole != readPieces))
        std::abort();
    if (!whole.startsWith(pieces) && !pieces.startsWith(whole))
        std::abort();
    return 0;
}
