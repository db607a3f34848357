#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Runs a command on a double-click in the widget it watches (install it as that widget's event filter).
class DoubleClickFilter final : public QObject
{
public:
    DoubleClickFilter(QObject* parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_run();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_run;
};
