// Linked only into the start-up benchmark's copies of the programs, never into the program
// itself: when the first window has been exposed and drawn, it writes "exposed" on standard
// output and quits, so that the benchmark can time a start to a shown window from outside.
// Qt runs it as the application object is made, through its start-up function list.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <cstdio>

namespace {

class FirstExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                seen_ = true;
                // Queued: the window draws itself while the expose event is delivered, and
                // the report follows once it has.
                QMetaObject::invokeMethod(this, &FirstExpose::report, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        std::fputs("exposed\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool seen_ = false;
};

void watch_first_expose()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstExpose(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watch_first_expose)
