#pragma once

#include <QtGlobal>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Where each line of a text starts, in about two bytes a line: the start
// of every 64th line in full, and each line's distance from that one; the
// rare distance of 64 KB or more is kept aside.
class CLineStarts
{
public:
    CLineStarts() { push_back(0); }

    size_t size() const { return m_offsets.size(); }
    qsizetype operator[](size_t line) const
    {
        const uint16_t offset = m_offsets[line];
        return offset == kFar ? m_far.at(line) : m_bases[line / kBlock] + offset;
    }
    qsizetype back() const { return (*this)[size() - 1]; }
    // Offsets are pushed in ascending order.
    void push_back(qsizetype offset)
    {
        const size_t line = size();
        if (line % kBlock == 0)
        {
            m_bases.push_back(offset);
            m_offsets.push_back(0);
            return;
        }
        const qsizetype distance = offset - m_bases.back();
        if (distance < kFar)
            m_offsets.push_back(uint16_t(distance));
        else
        {
            m_offsets.push_back(kFar);
            m_far[line] = offset;
        }
    }
    void pop_back()
    {
        const size_t line = size() - 1;
        if (m_offsets.back() == kFar)
            m_far.erase(line);
        m_offsets.pop_back();
        if (line % kBlock == 0)
            m_bases.pop_back();
    }
    void clear()
    {
        m_bases.clear();
        m_offsets.clear();
        m_far.clear();
    }

private:
    static constexpr size_t kBlock = 64;
    static constexpr uint16_t kFar = 0xFFFF;

    std::vector<qsizetype> m_bases;              // the start of lines 0, 64, 128...
    std::vector<uint16_t> m_offsets;             // each line's distance from its block's
    std::unordered_map<size_t, qsizetype> m_far; // lines kFar or more from theirs
};
