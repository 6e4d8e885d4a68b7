#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The frame the window manager has drawn around a top-level window, as it
// announces it (_NET_FRAME_EXTENTS on X11); nothing where there is no window
// manager, no frame yet, or no X11. Asked of the X server each time: the
// toolkit's own idea of the frame can be taken while the window manager is
// still building it, and then kept.
std::optional<QMargins> WindowManagerFrame(const QWidget& window);
