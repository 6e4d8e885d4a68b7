#pragma once

#include <QByteArray>
#include <cstdint>

class CDialog;

// Moves values between a dialog's members and its controls, in one
// direction per pass: to the controls, or back from them with validation.
class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_pDlg(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }
    CDialog* m_pDlg;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
};

// Each does nothing once an earlier exchange of the same pass has failed.
// DDX_Control, which attaches a member to a control, is in Dialog.h.
void DDX_Text(CDataExchange& dx, int id, QByteArray& value);
// A whole number from 0 to 4294967295; anything else fails the pass with a
// message, and the member keeps its value.
void DDX_Text(CDataExchange& dx, int id, uint32_t& value);
// After DDX_Text of the same control: a number read back outside min to
// max fails the pass with a message that says the range.
void DDV_MinMaxUInt(CDataExchange& dx, int id, uint32_t value, uint32_t min, uint32_t max);
void DDX_Check(CDataExchange& dx, int id, int& value);
// The index of a drop-down list's chosen entry; an index out of range
// chooses none, and none reads back as -1.
void DDX_CBIndex(CDataExchange& dx, int id, int& value);
