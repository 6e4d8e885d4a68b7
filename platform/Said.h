#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

// A note of a session's own for its transcript, in the user's language:
// text, marked for translation in context, with %1, %2, ... replaced by
// the bytes of args as they are (a server's words are bytes, not text).
QByteArray SaidIn(const char* context, const char* text,
                  std::initializer_list<QByteArrayView> args = {});
