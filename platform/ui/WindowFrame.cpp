/*
 * Asks the X server for a window's frame over Qt's own connection, in two blocking round trips:
 * the property's atom, then its value. A missing reply or an unexpected shape at either step gives
 * nullopt.
 */
#include "platform/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

std::optional<QMargins> WindowManagerFrame(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Only the X11 platform has a frame to ask for: the offscreen one may
    // offer the interface without a connection.
    if (!x11 || !x11->connection() || !window.windowHandle() ||
        QGuiApplication::platformName() != "xcb")
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    // The 1 asks for an existing atom only; if nobody has created the name, the reply holds
    // XCB_ATOM_NONE. Replies are malloc'ed and belong to the caller, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // Four 32-bit values are 16 bytes; an absent property has format 0.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return std::nullopt;
    // left, right, top, bottom
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    // QMargins takes left, top, right, bottom, so 4, 5, 28, 6 becomes QMargins(4, 28, 5, 6).
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}
