/*
 * Attaches handlers to widgets through event filters, so a plain label can react without a
 * subclass. Each filter is a child of the widget it watches and is deleted with it.
 */
#include "toolkit/WidgetEvents.h"

#include "toolkit/CalcGuard.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace toolkit {

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A release after dragging off the widget runs nothing, yet is consumed like one
            // inside.
            auto* w = static_cast<QWidget*>(watched);
            if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                runGuarded(handler_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QObject* parent, Handler work) : QObject(parent), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && work_) {
            // The filter is removed and the work moved out before the call, so a show event raised
            // by the work itself cannot run it again.
            watched->removeEventFilter(this);
            const Handler work = std::move(work_);
            work_ = nullptr;
            work();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Handler work_;
};

} // namespace

void setClickHandler(QWidget* widget, Handler handler)
{
    // After a second call only the newer handler runs: the filter installed last is asked first
    // and consumes the release.
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
}

void whenFirstShown(QWidget* widget, Handler work)
{
    widget->installEventFilter(new FirstShowFilter(widget, std::move(work)));
}

} // namespace toolkit
