#include "platform/ui/Dialog.h"

#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/Web.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

// Building a window's controls from its template. Templates measure in
// dialog units: quarters of the font's average character width and eighths
// of its height, so that a window keeps its proportions in any font.

namespace
{
// Where a control keeps the number it was made with.
constexpr char kControlIdProperty[] = "mvControlId";

// Dialog units of height that two lines of the dialog font take.
constexpr int kTwoLines = 16;
// The room a window keeps between its edges and its controls, in dialog
// units, as the templates do.
constexpr int kMarginDlu = 7;

// The dialog font: the desktop's sans-serif UI font at the templates' size.
QFont DialogFont(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pointSize);
    return font;
}

// Average character width and height of a font, the units that dialog
// units are quarters and eighths of.
QSize BaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The string holds 52 letters, so the average is width / 52, rounded to the nearest pixel in
    // two integer steps: a width of 390 gives 15, then (15 + 1) / 2 = 8 for a true average of 7.5.
    const int width =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(width / 26 + 1) / 2, metrics.height()};
}

// The templates' texts are English; the user's language, where a catalogue
// has it, replaces them as the window is built.
QString Translated(const char* text)
{
    return *text ? QCoreApplication::translate("Resources", text) : QString();
}

} // namespace

int CDialog::GetDlgCtrlID(const QWidget* control)
{
    // A widget without the property yields an invalid QVariant, which toInt reads as 0, the same
    // answer as for null.
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

void CDialog::BuildFromTemplate(const DialogTemplate& dialog)
{
    setFont(DialogFont(dialog.pointSize));
    m_baseUnits = BaseUnits(font());
    setWindowTitle(Translated(dialog.caption));

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dialog.style & kAppWindow)
        flags = Qt::Window | Qt::CustomizeWindowHint;
    if (dialog.style & kCaption)
        flags |= Qt::WindowTitleHint;
    if (dialog.style & kSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A page is a plain child widget, sized by the window it lies in.
    const bool page = dialog.style & kChild;
    setWindowFlags(page ? Qt::Widget : flags);
    setSizeGripEnabled(false);

    CreateControls(dialog);
    const QRect size = MapDialogRect(0, 0, dialog.cx, dialog.cy);
    resize(size.size());
    if (!page && !(dialog.style & kSizingBorder))
        setFixedSize(size.size());
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    // Adding half the divisor rounds to the nearest pixel. With base units of 7 by 15, x = 50
    // gives (350 + 2) / 4 = 88 and y = 14 gives (210 + 4) / 8 = 26. Position and size are rounded
    // separately, so a right edge can differ by a pixel from the mapped sum.
    const auto mapX = [this](int v) { return (v * m_baseUnits.width() + 2) / 4; };
    const auto mapY = [this](int v) { return (v * m_baseUnits.height() + 4) / 8; };
    return {mapX(x), mapY(y), mapX(cx), mapY(cy)};
}

void CDialog::CreateControls(const DialogTemplate& dialog)
{
    for (const ControlTemplate& t : dialog.controls)
    {
        QWidget* control = nullptr;
        const QString text =
            t.kind == ControlKind::Icon ? QString::fromLatin1(t.text) : Translated(t.text);
        switch (t.kind)
        {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->setDefault(t.kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this, [this, id = t.id] { OnCommand(id); });
            control = button;
            break;
        }
        case ControlKind::CheckBox:
        {
            auto* box = new QCheckBox(text, this);
            connect(box, &QCheckBox::clicked, this, [this, id = t.id] { OnCommand(id); });
            control = box;
            break;
        }
        case ControlKind::Edit:
            if (t.style & kMultiLine)
            {
                auto* log = new CLogBox(this);
                if (!(t.style & kVScroll))
                    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                connect(log, &CLogBox::TextChanged, this,
                        [this, id = t.id] { Dispatch(Notify::Changed, id); });
                control = log;
            }
            else
            {
                auto* edit = new QLineEdit(this);
                if (t.style & kPassword)
                    edit->setEchoMode(QLineEdit::Password);
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id = t.id] { Dispatch(Notify::Changed, id); });
                control = edit;
            }
            break;
        case ControlKind::Static:
        {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A text given room for more than one line breaks between words.
            label->setWordWrap(t.cy >= kTwoLines);
            control = label;
            break;
        }
        case ControlKind::Icon:
        {
            auto* label = new QLabel(this);
            label->setPixmap(LoadPicture(text));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
            break;
        }
        case ControlKind::ListView:
        {
            auto* list = new CListCtrl(this);
            connect(list, &CListCtrl::ItemClicked, this,
                    [this, id = t.id] { Dispatch(Notify::ItemClick, id); });
            connect(list, &CListCtrl::KeySelection, this,
                    [this, id = t.id] { Dispatch(Notify::SelChange, id); });
            connect(list, &CListCtrl::ItemDoubleClicked, this,
                    [this, id = t.id] { Dispatch(Notify::ItemDblClick, id); });
            connect(list, &CListCtrl::ColumnClick, this,
                    [this, id = t.id](int column) { Dispatch(Notify::ColumnClick, id, column); });
            connect(list, &CListCtrl::RowMenu, this,
                    [this, id = t.id](int row) { Dispatch(Notify::RowMenu, id, row); });
            connect(list, &CListCtrl::ColumnResized, this,
                    [this, id = t.id](int column) { Dispatch(Notify::ColumnResize, id, column); });
            connect(list, &CListCtrl::ColumnFitAsked, this,
                    [this, id = t.id](int column) { Dispatch(Notify::ColumnFit, id, column); });
            list->SetMultipleSelection(!(t.style & kSingleSel));
            control = list;
            break;
        }
        case ControlKind::TabControl:
        {
            auto* tabs = new CTabCtrl(this);
            connect(tabs, &CTabCtrl::SelChange, this,
                    [this, id = t.id] { Dispatch(Notify::SelChange, id); });
            control = tabs;
            break;
        }
        case ControlKind::Browser:
            control = new CWeb(this);
            break;
        case ControlKind::Reader:
        {
            auto* reader = new QPlainTextEdit(this);
            reader->setReadOnly(true);
            // Read-only drops the caret, and with it selecting by keys.
            reader->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
            reader->setUndoRedoEnabled(false);
            control = reader;
            break;
        }
        case ControlKind::DropList:
        {
            auto* list = new QComboBox(this);
            list->addItems(text.split('\n'));
            connect(list, &QComboBox::activated, this,
                    [this, id = t.id] { Dispatch(Notify::SelChange, id); });
            control = list;
            break;
        }
        }
        control->setFocusPolicy((t.style & kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        control->setGeometry(MapDialogRect(t.x, t.y, t.cx, t.cy));
        if (t.accessibleName)
            control->setAccessibleName(Translated(t.accessibleName));
        control->installEventFilter(this);
        control->setProperty(kControlIdProperty, t.id);
        if (t.id != IDC_STATIC)
            m_controls.insert(t.id, control);
        m_tabOrder.push_back(control);
    }
    TieLabelsToFields();
    FitTexts(dialog);
}

void CDialog::FitTexts(const DialogTemplate& dialog)
{
    const QRect margins = MapDialogRect(kMarginDlu, 0, dialog.cx - 2 * kMarginDlu, 0);
    for (QWidget* widget : m_tabOrder)
    {
        auto* label = qobject_cast<QLabel*>(widget);
        auto* box = qobject_cast<QCheckBox*>(widget);
        if ((!label || label->wordWrap() || !label->pixmap().isNull()) && !box)
            continue;
        QRect at = widget->geometry();
        const int needed = widget->sizeHint().width();
        if (needed <= at.width())
            continue;
        // The other controls on its line, which it must not reach.
        int leftLimit = margins.left();
        int rightLimit = margins.right();
        for (const QWidget* other : m_tabOrder)
        {
            const QRect o = other->geometry();
            if (other == widget || o.bottom() < at.top() || o.top() > at.bottom())
                continue;
            if (o.right() < at.left())
                leftLimit = std::max(leftLimit, o.right() + 1);
            else if (o.left() > at.right())
                rightLimit = std::min(rightLimit, o.left() - 1);
        }
        // A label before its field (its buddy, which stands to its right)
        // grows to the left, away from the field; anything else to the right.
        if (label && label->buddy())
            at.setLeft(std::max(leftLimit, at.right() + 1 - needed));
        else
            at.setRight(std::min(rightLimit, at.left() + needed - 1));
        widget->setGeometry(at);
    }
}

void CDialog::TieLabelsToFields()
{
    // A label names the field that starts to its right on the same line, as
    // a reader of the dialog sees it; the screen reader hears the same.
    for (QWidget* widget : m_tabOrder)
    {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect at = label->geometry();
        QWidget* field = nullptr;
        for (QWidget* candidate : m_tabOrder)
        {
            const bool takesInput = qobject_cast<QLineEdit*>(candidate) ||
                                    qobject_cast<QComboBox*>(candidate) ||
                                    qobject_cast<CLogBox*>(candidate);
            const QRect c = candidate->geometry();
            // QRect::right() is left + width - 1, so a label at 10 with width 40 accepts fields
            // from 49 on. The field must also span the label's vertical middle. Of several matches
            // the leftmost wins, and on a tie the earlier in template order.
            if (takesInput && c.left() >= at.right() && c.top() <= at.center().y() &&
                c.bottom() >= at.center().y() && (!field || c.left() < field->geometry().left()))
                field = candidate;
        }
        if (!field)
            continue;
        label->setBuddy(field);
        QString name = label->text();
        // Drops each ampersand not followed by another, so the mnemonic marks are not read out:
        // "&Name" becomes "Name" and "A && B" becomes "A & B".
        name.remove(QRegularExpression("&(?!&)"));
        field->setAccessibleName(name);
    }
}
