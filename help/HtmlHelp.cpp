#include "help/HtmlHelp.h"

#include "help/HelpFile.h"
#include "help/HelpWindow.h"
#include "platform/ui/Dialog.h"
#include "res/HelpIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace
{
// The loader's state for the run: the help file once opened, and whether
// opening it failed (then nothing is tried again).
struct CLoader
{
    std::unique_ptr<CHelpFile> file;
    bool failed = false;
    int attempts = 0;
    QStringList folders;
    QString language;
    // Becomes null when the window is closed and deleted. The window refers to *file, so it must
    // go before the file does.
    QPointer<CHelpWindow> window;
};

CLoader& Loader()
{
    static CLoader loader;
    return loader;
}

// What a window manager's frame may add around a window: room kept for it
// when a window has to fit on the screen before its frame is known.
constexpr QSize kFrameAllowance(16, 48);

// A new help window opens in the middle of the screen of the window that
// asked for it, and small enough to lie wholly on it with its frame: left
// to itself, a window manager may put part of it below the screen's edge.
void PlaceOnScreen(QWidget& window, const QScreen& screen)
{
    const QRect room = screen.availableGeometry();
    const QSize size = window.size().boundedTo(room.size() - kFrameAllowance);
    window.resize(size);
    const QSize outer = size + kFrameAllowance;
    window.move(room.x() + (room.width() - outer.width()) / 2,
                room.y() + (room.height() - outer.height()) / 2);
}

// The least a help window beside another is worth: narrower or lower than
// this, it goes in the middle of the screen instead.
constexpr QSize kLeastBeside(360, 240);

// A new help window opens beside the window that asked for it, on the side
// with the most room, so that it hides nothing of that window; where no
// side has room enough, in the middle of the screen.
void PlaceBeside(QWidget& window, const QWidget& asking, const QScreen& screen)
{
    const QRect room = screen.availableGeometry();
    const QRect other = asking.frameGeometry();
    // Where the window and its frame may go: right, left, below, above.
    const QRect spaces[] = {
        QRect(QPoint(other.right() + 1, room.top()), room.bottomRight()),
        QRect(room.topLeft(), QPoint(other.left() - 1, room.bottom())),
        QRect(QPoint(room.left(), other.bottom() + 1), room.bottomRight()),
        QRect(room.topLeft(), QPoint(room.right(), other.top() - 1)),
    };
    int best = -1;
    QSize bestSize;
    for (int side = 0; side < 4; ++side)
    {
        const QSize size = window.size().boundedTo(spaces[side].size() - kFrameAllowance);
        if (size.width() < kLeastBeside.width() || size.height() < kLeastBeside.height())
            continue;
        if (best < 0 || size.width() * size.height() > bestSize.width() * bestSize.height())
        {
            best = side;
            bestSize = size;
        }
    }
    if (best < 0)
    {
        PlaceOnScreen(window, screen);
        return;
    }
    window.resize(bestSize);
    const QSize outer = bestSize + kFrameAllowance;
    // Against the other window on its side, level with it where it can be.
    const QRect& space = spaces[best];
    QPoint at(std::clamp(other.left(), space.left(), space.right() + 1 - outer.width()),
              std::clamp(other.top(), space.top(), space.bottom() + 1 - outer.height()));
    if (best == 0)
        at.setX(space.left());
    else if (best == 1)
        at.setX(space.right() + 1 - outer.width());
    else if (best == 2)
        at.setY(space.top());
    else
        at.setY(space.bottom() + 1 - outer.height());
    window.move(at);
}

// A short text beside a control; the next key or click closes it.
class CHelpPopup : public QLabel
{
public:
    CHelpPopup(const QString& text, QWidget* control) : QLabel(text, control, Qt::Popup)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName("HelpPopup");
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setMargin(8);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setStyleSheet("background: #ffffe1; color: black;");
        setMaximumWidth(360);
        adjustSize();
        // Below the control, kept on its screen.
        QPoint at = control->mapToGlobal(QPoint(0, control->height() + 2));
        if (const QScreen* screen = control->screen())
        {
            const QRect area = screen->availableGeometry();
            // std::clamp needs its low bound not above the high one, which the inner max ensures
            // for a pop-up wider than the screen. With an area from 0 to 1919 and a width of 360,
            // an x of 1800 becomes 1559.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(at);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { close(); }
    void mousePressEvent(QMouseEvent*) override { close(); }
};

// "Mailvane Help.chm::/connect.htm": the file's name and the topic.
struct CHelpPath
{
    QByteArray file;
    QByteArray topic;
};

CHelpPath SplitHelpPath(const QByteArray& path)
{
    const qsizetype split = path.indexOf("::");
    // Without "::" the whole path is the file's name and the topic is empty.
    if (split < 0)
        return {path, {}};
    return {path.left(split), path.mid(split + 2)};
}

bool LoadHelpFile(const QByteArray& fileName)
{
    CLoader& loader = Loader();
    ++loader.attempts;
    const QString path = LocateHelpFile(fileName);
    // The assignment is itself the test: it is true when Open gave a file.
    return !path.isEmpty() && (loader.file = CHelpFile::Open(path));
}

// The help window stands on its own, like any other window: it has no owner.
QWidget* ShowHelpWindow(const QByteArray& topic)
{
    CLoader& loader = Loader();
    if (!loader.window)
    {
        const QWidget* asking = QApplication::activeWindow();
        loader.window = new CHelpWindow(*loader.file);
        if (asking)
            PlaceBeside(*loader.window, *asking, *asking->screen());
        else
            PlaceOnScreen(*loader.window, *QGuiApplication::primaryScreen());
    }
    if (!loader.window->Navigate(topic.isEmpty() ? loader.file->DefaultTopic() : topic))
        loader.window->Navigate(loader.file->DefaultTopic());
    loader.window->show();
    loader.window->raise();
    loader.window->activateWindow();
    return loader.window;
}

QWidget* ShowPopup(QWidget* control, uintptr_t data)
{
    const auto* table = reinterpret_cast<const HelpIdRow*>(data);
    if (!control || !table)
        return nullptr;
    const auto id = static_cast<uint32_t>(CDialog::GetDlgCtrlID(control));
    QByteArray text;
    for (const HelpIdRow* row = table; row->control != 0 || row->topic != 0; ++row)
    {
        if (row->control == id)
        {
            text = Loader().file->PopupText(row->topic);
            break;
        }
    }
    auto* popup =
        new CHelpPopup(text.isEmpty() ? QCoreApplication::translate("HtmlHelp", kNoHelpTopic)
                                      : QString::fromUtf8(text),
                       control);
    popup->show();
    return popup;
}

// What the help viewer does with a request: the stand-in for the system's.
QWidget* HtmlHelp(QWidget* window, const QByteArray& path, unsigned command, uintptr_t data)
{
    const CHelpPath where = SplitHelpPath(path);
    // A request that names another file than the loaded one is refused. Only the last part of the
    // path is compared, so folders in front of it do not matter.
    if (QFileInfo(QString::fromUtf8(where.file)).fileName() !=
        QFileInfo(Loader().file->Path()).fileName())
        return nullptr;
    switch (command)
    {
    // The window has the contents beside the topic, so both commands come to the same.
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
        return ShowHelpWindow(where.topic);
    case HH_TP_HELP_WM_HELP:
        return ShowPopup(window, data);
    default:
        return nullptr;
    }
}
} // namespace

bool ShowContextHelp(const CHelpInfo& info, const HelpIdRow* table)
{
    // Other kinds of request count as handled, though nothing is shown.
    if (info.iContextType != HELPINFO_WINDOW)
        return true;
    // The table travels as a plain number, which ShowPopup casts back: with this command, data
    // must be a HelpIdRow table or 0.
    return ShowHtmlHelp(info.hItemHandle, kHelpPopups, HH_TP_HELP_WM_HELP,
                        reinterpret_cast<uintptr_t>(table)) != nullptr;
}

QStringList HelpFileFolders()
{
    // Folders that were set replace the defaults entirely.
    if (!Loader().folders.isEmpty())
        return Loader().folders;
    const QString here = QCoreApplication::applicationDirPath();
    // In order of preference, since the first folder with the file wins. A program in /opt/mv/bin
    // also looks in /opt/mv/share/mailvane.
    return {here, QDir::cleanPath(here + "/../share/mailvane"), MV_INSTALLED_DATA_DIR};
}

QString LocateHelpFile(const QByteArray& fileName)
{
    // The language's own file first, in each folder's subfolder of that
    // name; then the English one.
    QStringList places;
    if (!Loader().language.isEmpty())
        places << '/' + Loader().language;
    places << QString();
    for (const QString& place : places)
    {
        for (const QString& folder : HelpFileFolders())
        {
            const QString path = QDir(folder + place).filePath(QString::fromUtf8(fileName));
            if (QFileInfo(path).isFile())
                return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        }
    }
    return {};
}

void SetHelpLanguage(const QString& language)
{
    Loader().language = language;
}

void SetHelpFileFolders(const QStringList& folders)
{
    // Matters only to later searches: a file already open stays, and a failed load is not tried
    // again until ResetHelpLoader.
    Loader().folders = folders;
}

void ResetHelpLoader()
{
    CLoader& loader = Loader();
    // The window goes first, as it refers to the file. The folders set are kept.
    delete loader.window;
    loader.file.reset();
    loader.failed = false;
    loader.attempts = 0;
}

int HelpLoadAttempts()
{
    return Loader().attempts;
}

QWidget* ShowHtmlHelp(QWidget* window, const QByteArray& path, unsigned command, uintptr_t data)
{
    CLoader& loader = Loader();
    if (!loader.file)
    {
        // One failure stands for the run, so later requests return at once without searching the
        // folders again.
        if (loader.failed)
            return nullptr;
        if (!LoadHelpFile(SplitHelpPath(path).file))
        {
            loader.failed = true;
            return nullptr;
        }
    }
    return HtmlHelp(window, path, command, data);
}
