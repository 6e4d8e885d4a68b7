#pragma once

#include <QByteArray>
#include <QByteArrayList>

// A message's header block as its server sent it: every field by its name,
// as bytes. The fields are found when asked for, so a block costs nothing
// beyond its bytes; a name is matched without regard to case, and a value
// folded over several lines reads as one (each line break and the blanks
// after it as one space).
class CHeaderBlock
{
public:
    CHeaderBlock() = default;
    // block: the header's lines, each ended by CR LF, up to the empty line
    // or the end.
    explicit CHeaderBlock(QByteArray block) : m_block(std::move(block)) {}

    const QByteArray& Bytes() const { return m_block; }
    // Every field of that name, in the order sent.
    QByteArrayList Fields(QByteArrayView name) const;
    // The first field of that name; empty when there is none.
    QByteArray Field(QByteArrayView name) const;
    // Every field's name, in the order sent, as written.
    QByteArrayList Names() const;

private:
    QByteArray m_block;
};
