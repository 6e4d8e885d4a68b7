#pragma once

#include <QTabWidget>

// A tab control: a row of tabs over a display area. The pages are not the
// control's own: their owner lays them over GetDisplayRect and shows the one
// that belongs to the selected tab.
class CTabCtrl : public QTabWidget
{
    Q_OBJECT

public:
    explicit CTabCtrl(QWidget* parent = nullptr);

    int InsertItem(int index, const QString& text);
    int GetCurSel() const { return currentIndex(); }
    // Selects a tab without the SelChange notification.
    void SetCurSel(int index);
    // The display area below the tabs, in the control's own coordinates.
    QRect GetDisplayRect() const;

signals:
    // The user selected another tab.
    void SelChange();

private:
    bool m_bQuiet = false;
};
