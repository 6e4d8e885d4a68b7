#include "help/Hyperlink.h"

#include "platform/ui/Picture.h"
#include "res/Resources.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace
{
constexpr int kLinkPointSize = 8;
const QColor kLinkColour(0, 0, 255);

// The hand cursor from its image; its hot spot is the finger tip.
QCursor HandCursor()
{
    const QPixmap image = LoadPicture(IconResourcePath(IDC_HAND, 32));
    if (image.isNull())
        return Qt::PointingHandCursor;
    constexpr int kHotX = 13, kHotY = 5;
    return QCursor(image, kHotX, kHotY);
}

// Stands between the label and its own event handling, as a replaced
// window procedure would: paint, cursor and press are handled here, and
// everything else goes on to the label.
class CHyperlinkFilter : public QObject
{
public:
    explicit CHyperlinkFilter(QLabel* label) : QObject(label), m_pLabel(label)
    {
        label->setCursor(HandCursor());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pLabel)
            return false;
        switch (event->type())
        {
        case QEvent::Paint:
        {
            QPainter painter(m_pLabel);
            QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            font.setPointSize(kLinkPointSize);
            font.setUnderline(true);
            painter.setFont(font);
            painter.setPen(kLinkColour);
            painter.drawText(QRect(QPoint(0, 0), m_pLabel->size()), Qt::AlignLeft | Qt::AlignTop,
                             m_pLabel->text());
            return true;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                QDesktopServices::openUrl(QUrl::fromUserInput(m_pLabel->text()));
            return true;
        default:
            return false;
        }
    }

private:
    QLabel* m_pLabel;
};
} // namespace

void SubclassHyperlink(QLabel* label)
{
    label->installEventFilter(new CHyperlinkFilter(label));
}
