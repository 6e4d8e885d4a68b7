#pragma once

#include <QtGlobal>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Where each line of a text starts, in about one byte and a quarter a
// line: the start of every 32nd line in full, and each line's distance from
// the line before; the rare distance of 255 bytes or more is kept aside. A
// start is summed from its block's, at most 31 distances.
class CLineStarts
{
public:
    CLineStarts() { push_back(0); }

    size_t size() const { return m_steps.size(); }
    qsizetype operator[](size_t line) const
    {
        const size_t first = line - line % kBlock;
        qsizetype start = m_bases[first / kBlock];
        for (size_t at = first + 1; at <= line; ++at)
            start = m_steps[at] == kFar ? m_far.at(at) : start + m_steps[at];
        return start;
    }
    qsizetype back() const { return m_last; }
    // Offsets are pushed in ascending order.
    void push_back(qsizetype offset)
    {
        const size_t line = size();
        if (line % kBlock == 0)
        {
            m_bases.push_back(offset);
            m_steps.push_back(0);
        }
        else if (offset - m_last < kFar)
            m_steps.push_back(uint8_t(offset - m_last));
        else
        {
            m_steps.push_back(kFar);
            m_far[line] = offset;
        }
        m_last = offset;
    }
    void pop_back()
    {
        const size_t line = size() - 1;
        if (m_steps.back() == kFar)
            m_far.erase(line);
        m_steps.pop_back();
        if (line % kBlock == 0)
            m_bases.pop_back();
        m_last = line > 0 ? (*this)[line - 1] : 0;
    }
    void clear()
    {
        m_bases.clear();
        m_steps.clear();
        m_far.clear();
        m_last = 0;
    }

private:
    static constexpr size_t kBlock = 32;
    static constexpr uint8_t kFar = 0xFF;

    std::vector<qsizetype> m_bases;              // the start of lines 0, 32, 64...
    std::vector<uint8_t> m_steps;                // each line's distance from the one before
    std::unordered_map<size_t, qsizetype> m_far; // lines kFar or more from theirs
    qsizetype m_last = 0;                        // the last line's start
};
