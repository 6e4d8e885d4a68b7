#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <vector>

// Where each line of a text starts, in four bytes a line: the low 32 bits
// of each offset, and the few lines at which the offsets pass another 4 GB.
class CLineStarts
{
public:
    CLineStarts() { push_back(0); }

    size_t size() const { return m_low.size(); }
    qsizetype operator[](size_t line) const
    {
        const auto high = std::upper_bound(m_wraps.begin(), m_wraps.end(), line) - m_wraps.begin();
        return (qsizetype(high) << 32) | m_low[line];
    }
    qsizetype back() const { return (*this)[size() - 1]; }
    // Offsets are pushed in ascending order.
    void push_back(qsizetype offset)
    {
        const qsizetype before = m_low.empty() ? 0 : back();
        for (qsizetype wrap = (before >> 32); wrap < (offset >> 32); ++wrap)
            m_wraps.push_back(size());
        m_low.push_back(uint32_t(offset));
    }
    void pop_back()
    {
        m_low.pop_back();
        while (!m_wraps.empty() && m_wraps.back() >= size())
            m_wraps.pop_back();
    }
    void clear()
    {
        m_low.clear();
        m_wraps.clear();
    }

private:
    std::vector<uint32_t> m_low;
    std::vector<size_t> m_wraps; // a line index for each 4 GB its start is past
};
