#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QPlainTextEdit>
#include <QTreeView>
#include <vector>

// The small icons of a list view, by index.
class CImageList
{
public:
    int Add(const QIcon& icon)
    {
        m_icons.push_back(icon);
        return static_cast<int>(m_icons.size()) - 1;
    }
    QIcon Get(int index) const
    {
        return index >= 0 && index < int(m_icons.size()) ? m_icons[index] : QIcon();
    }
    int Count() const { return static_cast<int>(m_icons.size()); }

private:
    std::vector<QIcon> m_icons;
};

class CListModel;

// A list view in report mode: rows of sub-item texts with an icon and a
// number of item data each, columns whose widths the program sets.
class CListCtrl : public QTreeView
{
    Q_OBJECT

public:
    explicit CListCtrl(QWidget* parent = nullptr);

    int InsertColumn(int position, const QString& heading, int width);
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetColumnCount() const;
    QString GetColumnHeading(int column) const;

    // Not owned: the owner keeps the image list alive while the view uses it.
    void SetImageList(const CImageList* images);
    void SetFullRowSelect(bool on);

    void DeleteAllItems();
    // Places the row at position, or at the end when position is at or
    // beyond the number of rows; gives the row's index.
    int InsertItem(int position, const QString& text, int image, quintptr data);
    void SetItemText(int row, int subItem, const QString& text);
    QString GetItemText(int row, int subItem) const;
    int GetItemImage(int row) const;
    quintptr GetItemData(int row) const;
    int GetItemCount() const;

    // The pixel width of a text in the view's font.
    int GetStringWidth(const QString& text) const;

signals:
    void ItemClicked();
    void ItemDoubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CListModel* m_pModel;
    mutable QFont m_advanceFont;
    mutable QHash<char16_t, int> m_advances;
};

// The read-only, multi-line log box. Its text is given as bytes; a text that
// extends what the box already shows is appended, so that showing a grown
// transcript costs what it added, not the whole log.
class CLogBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogBox(QWidget* parent = nullptr);
    void SetBytes(const QByteArray& text);
    int GetLineCount() const;
    void ScrollLines(int lines);

private:
    QByteArray m_shown;
};
