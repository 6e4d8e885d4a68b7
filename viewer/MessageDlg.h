#pragma once

#include "mailbox/MessagePreview.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"

#include <memory>
#include <optional>

class CHtmlTab;
class CMessageTab;
class CSettings;
class CTabCtrl;
class CTextTab;
class QPushButton;

// What the viewer shows of one message: its title, the Top exchange, the
// message as fetched for reading and a note above it.
struct CViewedMessage
{
    QByteArray title;
    QByteArray text;
    std::optional<CMessagePreview> preview;
    QString note;
};

// Where the viewer's Previous, Next and Delete go: the list it was opened
// from, which reads the messages.
class IViewerSource
{
public:
    virtual ~IViewerSource() = default;
    // Whether there is a message step rows away (-1 before, 1 after).
    virtual bool HasStep(int step) const = 0;
    // Goes there and reads it into shown; false when it could not be read.
    virtual bool Step(int step, CViewedMessage& shown) = 0;
    // Marks the message shown for deletion and reads the next one (else
    // the one before) into shown; false when none is left to show.
    virtual bool DeleteAndStep(CViewedMessage& shown) = 0;
};

// The viewer of one Top command: the message as a person reads it, the
// first lines of the message as text, and its HTML part rendered, after a
// warning, on a third page. It owns the pages and the temporary HTML file,
// which goes when the window does.
class CMessageDlg : public CDialog
{
    Q_OBJECT

public:
    // The prefix of the temporary HTML file's name.
    static constexpr char kTempPrefix[] = "~PLX";
    enum Page
    {
        kMessagePage,
        kTextPage,
        kHtmlPage
    };

    explicit CMessageDlg(QWidget* parent = nullptr);
    ~CMessageDlg() override;

    // The message to show when the viewer opens.
    void Load(const CViewedMessage& shown);

    // Alt+Left or Alt+Up: the message before; Alt+Right or Alt+Down: the
    // one after. Its pages pass these keys on.
    bool PreTranslateKey(QKeyEvent* event, QObject* target) override;

protected:
    bool OnContextHelp(const CHelpInfo& info) override;

public:
    QByteArray m_strTitle;
    // The Top exchange as the transcript holds it; trimmed at initialisation.
    QByteArray m_strText;
    // The message as fetched for reading; without one, the Top exchange's
    // lines are read instead.
    std::optional<CMessagePreview> m_preview;
    // Said above the message on its Message page (that it is marked for
    // deletion, say); empty for nothing.
    QString m_strNote;
    QString m_strTempFile;
    std::unique_ptr<CMessageTab> m_pMessageTab;
    std::unique_ptr<CTextTab> m_pTextTab;
    std::unique_ptr<CHtmlTab> m_pHtmlTab;
    CSettings* m_pSettings = nullptr;
    // The list the viewer goes through; none: one message alone.
    IViewerSource* m_pSource = nullptr;
    CTabCtrl* m_tabCtrl = nullptr;
    QPushButton* m_btnOK = nullptr;

    void LayoutControls();
    void ShowSelectedPage();
    // True when the HTML page may be shown: the user did not decline the
    // warning. Makes the file and loads it the first time.
    bool PrepareHtmlPage();
    // Writes the HTML piece to a new temporary file; m_strTempFile holds it
    // from the moment it exists. False, with the reason told to the user,
    // when it could not be made or written.
    bool WriteHtmlFile();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnShowWindow();
    void OnPrevious() { GoTo(-1); }
    void OnNext() { GoTo(1); }
    void OnDeleteShown();
    void GoTo(int step);
    // Another message in the same window: its title and pages; the page on
    // show stays unless it is the HTML one, which asks again.
    void Show(const CViewedMessage& shown);
    // The pages' texts from the members.
    void FillPages();
    // Previous and Next where there is a message to go to.
    void EnableSteps();
    void OnSize();
    void OnOkClicked();
    void OnDestroy();

    // The page on show; a declined HTML warning returns to it.
    int m_nShownPage = kMessagePage;
};
