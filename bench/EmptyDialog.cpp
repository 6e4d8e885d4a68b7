// The floor a Qt window's start sets: an empty dialog that, once shown,
// changes its title the way Mailvane's does when the mailbox is listed.
// bench_start_to_listed times it from its start to that title, as it
// times Mailvane, and takes its CPU time and peak memory alike.
#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Empty");
    dialog.show();
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.setWindowTitle("empty - 0 Bytes"); });
    return QApplication::exec();
}
