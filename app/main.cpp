// Zandor: builds the application and the main window and runs the event loop until the
// main window closes. The program reads no argument of its own.
#include "app/common/AccessibleFactory.h"
#include "app/main/ZandorWindowImpl.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Where QSettings keeps the per-user settings.
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");
    Q_INIT_RESOURCE(app);
    QApplication::setWindowIcon(QIcon(":/icons/zandor.png"));
    // Before any window: screen readers read the status text through it.
    AccessibleFactory::install();

    ZandorWindowImpl window;
    // Closing the main window ends the program, even with other windows still open.
    QObject::connect(&window, &ZandorWindowImpl::closed, &app, &QCoreApplication::quit);
    window.setWindowTitle("Zandor");
    window.show();
    return app.exec();
}
