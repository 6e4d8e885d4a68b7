// Must not compile: the inbox is Qt Core only.
#include <QWidget>
