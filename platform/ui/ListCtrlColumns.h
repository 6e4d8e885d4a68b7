#pragma once

// The list view's columns and its header, for the list view's own files.
#include "platform/ui/ListCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <vector>

// The columns as the header view wants them: no rows, a heading each.
class CListColumns : public QAbstractTableModel
{
public:
    explicit CListColumns(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(m_headings.size()))
            return {};
        const Heading& heading = m_headings[size_t(section)];
        switch (role)
        {
        case Qt::DisplayRole:
            return heading.text;
        case Qt::DecorationRole:
            return heading.image >= 0 && m_pImages ? QVariant(m_pImages->Get(heading.image))
                                                   : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return heading.name.isEmpty() ? QVariant() : QVariant(heading.name);
        default:
            return {};
        }
    }
    void SetHeadingImage(int column, int image, const QString& name)
    {
        m_headings[size_t(column)].image = image;
        m_headings[size_t(column)].name = name;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    void AddColumn(int position, const QString& heading)
    {
        beginInsertColumns({}, position, position);
        m_headings.insert(m_headings.begin() + position, Heading{heading, -1, {}});
        endInsertColumns();
    }
    QString Name(int column) const
    {
        if (column < 0 || column >= int(m_headings.size()))
            return {};
        const Heading& heading = m_headings[size_t(column)];
        return heading.name.isEmpty() ? heading.text : heading.name;
    }
    void SetImages(const CImageList* images) { m_pImages = images; }

private:
    struct Heading
    {
        QString text;
        int image = -1;
        QString name; // of a heading that is a picture
    };
    std::vector<Heading> m_headings;
    const CImageList* m_pImages = nullptr;
};

// The column headings, measured in the font they are drawn in. The header
// view measures a heading in bold, for a heading drawn highlighted; these
// never are, and the bold face would be one more font read at start.
class CListHeader : public QHeaderView
{
public:
    explicit CListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int section) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = section;
        option.text = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        option.icon =
            model()->headerData(section, orientation(), Qt::DecorationRole).value<QIcon>();
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};
