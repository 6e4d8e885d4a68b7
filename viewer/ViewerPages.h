#pragma once

#include "platform/ui/Dialog.h"
#include "res/Resources.h"

class CLogBox;
class CWeb;
class QPlainTextEdit;

// What the viewer's two pages share: they are children laid over the
// viewer's tab control, and keys that would end or leave a dialog act on the
// viewer instead. Enter and Escape close it through OK; Tab leaves the page
// for the viewer's own controls.
class CViewerPage : public CDialog
{
    Q_OBJECT

public:
    CViewerPage(int templateId, QWidget* parent) : CDialog(LoadDialogTemplate(templateId), parent)
    {
    }

protected:
    bool PreTranslateKey(QKeyEvent* event, QObject* target) override;
    // Keeps the page's one control 7 pixels inside the page.
    void FitControl(int id);
};

// The message as a person reads it: its decoded header values, its text
// and its attachments.
class CMessageTab : public CViewerPage
{
    Q_OBJECT

public:
    explicit CMessageTab(QWidget* parent);

    QString m_strReadable;
    QPlainTextEdit* m_reader = nullptr;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// The first lines of the message as text.
class CTextTab : public CViewerPage
{
    Q_OBJECT

public:
    explicit CTextTab(QWidget* parent);

    QByteArray m_strEditText;
    CLogBox* m_editText = nullptr;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The message's HTML part, rendered.
class CHtmlTab : public CViewerPage
{
    Q_OBJECT

public:
    explicit CHtmlTab(QWidget* parent);

    CWeb* m_web = nullptr;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
