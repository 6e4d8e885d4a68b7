#pragma once

#include <QApplication>

// While a command waits for the server the whole program shows the wait
// cursor; a window that opens meanwhile (the viewer, a message box) is there
// to be used, so over it the usual arrow shows until it closes.
class CArrowWhileModal
{
public:
    CArrowWhileModal() : m_bWaiting(QApplication::overrideCursor() != nullptr)
    {
        if (m_bWaiting)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~CArrowWhileModal()
    {
        if (m_bWaiting)
            QApplication::restoreOverrideCursor();
    }
    CArrowWhileModal(const CArrowWhileModal&) = delete;
    CArrowWhileModal& operator=(const CArrowWhileModal&) = delete;

private:
    bool m_bWaiting;
};
