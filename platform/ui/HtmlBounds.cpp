#include "platform/ui/HtmlBounds.h"

#include <array>

namespace
{
enum Kind
{
    kTable,
    kList,
    kBlock,
    kCell,
    kOther
};

// Only elements that nest and that mail closes reliably count for depth:
// a paragraph, cell or list item left open would count as ever deeper.
Kind KindOf(QStringView name)
{
    if (name.compare(u"table", Qt::CaseInsensitive) == 0)
        return kTable;
    if (name.compare(u"td", Qt::CaseInsensitive) == 0 ||
        name.compare(u"th", Qt::CaseInsensitive) == 0)
        return kCell;
    for (const char16_t* list : {u"ul", u"ol", u"dl", u"menu"})
        if (name.compare(list, Qt::CaseInsensitive) == 0)
            return kList;
    for (const char16_t* block : {u"div", u"blockquote", u"center", u"section", u"article"})
        if (name.compare(block, Qt::CaseInsensitive) == 0)
            return kBlock;
    return kOther;
}

constexpr std::array<int, 3> kMaxDepth = {kMaxTableDepth, kMaxListDepth, kMaxBlockDepth};

// The element's name in a tag that starts at i ("<name" or "</name").
QStringView NameAt(const QString& html, qsizetype i, bool& closing)
{
    qsizetype start = i + 1;
    closing = start < html.size() && html[start] == u'/';
    if (closing)
        ++start;
    qsizetype end = start;
    while (end < html.size() && end - start < 16 && html[end].isLetterOrNumber())
        ++end;
    return QStringView(html).sliced(start, end - start);
}

// Tracks the elements that make layout costly; false once a limit is past.
class CCost
{
public:
    bool Admit(QStringView name, bool closing)
    {
        const Kind kind = KindOf(name);
        if (kind == kOther || (kind == kCell && closing))
            return true;
        if (kind == kCell)
            return ++m_nCells <= kMaxTableCells;
        if (closing)
        {
            m_depth[kind] = std::max(m_depth[kind] - 1, 0);
            return true;
        }
        if (++m_depth[kind] > kMaxDepth[kind])
            return false;
        if (kind == kTable)
            m_nTableCost += 1 << (m_depth[kind] - 1);
        return m_nTableCost <= kTableLayoutBudget;
    }

private:
    std::array<int, 3> m_depth = {};
    int m_nTableCost = 0;
    int m_nCells = 0;
};
} // namespace

QString BoundHtml(const QString& html, bool& shortened)
{
    shortened = html.size() > kMaxHtmlChars;
    const qsizetype size = std::min(html.size(), kMaxHtmlChars);
    QString out;
    out.reserve(size + size / kMaxWordChars + 1);
    CCost cost;
    qsizetype word = 0; // characters since the last white space
    bool entity = false;
    for (qsizetype i = 0; i < size; ++i)
    {
        const QChar ch = html[i];
        if (ch == u'<')
        {
            const bool comment = QStringView(html).sliced(i).startsWith(u"<!--");
            const qsizetype end = comment ? html.indexOf(u"-->", i + 4) + 2 : html.indexOf(u'>', i);
            bool closing = false;
            const QStringView name = NameAt(html, i, closing);
            if (end < 0 || end >= size || (!comment && !cost.Admit(name, closing)))
            {
                shortened = shortened || end >= 0;
                break;
            }
            out += QStringView(html).sliced(i, end + 1 - i);
            i = end;
            continue;
        }
        // A word longer than any language has is laid out in time that
        // grows with its square: give it a place to break.
        word = ch.isSpace() ? 0 : word + 1;
        entity = ch == u'&' || (entity && (ch.isLetterOrNumber() || ch == u'#'));
        if (word > kMaxWordChars && !entity)
        {
            out += QChar(0x200B); // zero width space
            word = 1;
        }
        out += ch;
    }
    return out;
}
