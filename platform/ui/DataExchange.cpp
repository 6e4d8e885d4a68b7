/*
 * The DDX functions carry one value between a dialog member and the control of the given number,
 * in the direction m_bSaveAndValidate sets. CDialog::UpdateData starts a pass with a fresh
 * CDataExchange, and m_bFailed is the state the calls share: the first refusal sets it, later
 * calls return at once, and UpdateData gives false, which keeps OnOK from ending the dialog. For a
 * DDX call, a control that is absent or of another kind leaves the value alone and fails nothing.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

void DDX_Text(CDataExchange& dx, int id, QByteArray& value)
{
    if (dx.m_bFailed)
        return;
    QWidget* control = dx.m_pDlg->GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        // Bytes the locale cannot show (a password of another charset)
        // stay as they are while the user leaves the text alone.
        if (dx.m_bSaveAndValidate)
        {
            if (edit->text() != ToDisplay(value))
                value = FromDisplay(edit->text());
        }
        else
            edit->setText(ToDisplay(value));
    }
    else if (auto* log = qobject_cast<CLogBox*>(control))
    {
        // The log box is read-only: what it shows came from value, so
        // there is nothing to read back.
        if (!dx.m_bSaveAndValidate)
            log->SetBytes(value);
    }
    else if (auto* label = qobject_cast<QLabel*>(control))
    {
        if (!dx.m_bSaveAndValidate)
            label->setText(ToDisplay(value));
    }
}

void DDX_Text(CDataExchange& dx, int id, uint32_t& value)
{
    if (dx.m_bFailed)
        return;
    auto* edit = dx.m_pDlg->Item<QLineEdit>(id);
    if (!edit)
        return;
    if (!dx.m_bSaveAndValidate)
    {
        // A changed text emits textChanged, so filling the box also dispatches Notify::Changed.
        edit->setText(QString::number(value));
        return;
    }
    const QString text = edit->text().trimmed();
    // front() needs a non-empty text, hence the order; the digit test refuses signs, so "+5" fails
    // unparsed.
    bool ok = !text.isEmpty() && text.front().isDigit();
    const qulonglong number = ok ? text.toULongLong(&ok) : 0;
    // Read in 64 bits, 4294967296 is refused here instead of wrapping to 0.
    if (ok && number <= UINT32_MAX)
    {
        value = static_cast<uint32_t>(number);
        return;
    }
    dx.m_bFailed = true;
    MessageBox(dx.m_pDlg,
               QCoreApplication::translate("DataExchange",
                                           "Please enter a whole number from 0 to 4294967295."),
               MbIcon::Warning, MbButtons::Ok);
    edit->setFocus();
    edit->selectAll();
}

void DDV_MinMaxUInt(CDataExchange& dx, int id, uint32_t value, uint32_t min, uint32_t max)
{
    if (dx.m_bFailed || !dx.m_bSaveAndValidate || (value >= min && value <= max))
        return;
    // DDX_Text has already stored the number, so the member holds it although the pass fails.
    dx.m_bFailed = true;
    MessageBox(
        dx.m_pDlg,
        QCoreApplication::translate("DataExchange", "Please enter a whole number from %1 to %2.")
            .arg(min)
            .arg(max),
        MbIcon::Warning, MbButtons::Ok);
    if (auto* edit = dx.m_pDlg->Item<QLineEdit>(id))
    {
        edit->setFocus();
        edit->selectAll();
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    if (dx.m_bFailed)
        return;
    auto* box = dx.m_pDlg->Item<QCheckBox>(id);
    if (!box)
        return;
    // Any value but 0 checks the box, so a 5 comes back as 1.
    if (dx.m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& value)
{
    if (dx.m_bFailed)
        return;
    auto* list = dx.m_pDlg->Item<QComboBox>(id);
    if (!list)
        return;
    // With three entries, a value of 3 selects none, and the next read stores -1 over it.
    if (dx.m_bSaveAndValidate)
        value = list->currentIndex();
    else
        list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
}
