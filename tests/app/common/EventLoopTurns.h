#pragma once
// Calls back at every turn of the event loop that a build lets in: an event that posts
// itself again each time it is handled, so that each turn handles it once, however short.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

class EventLoopTurns : public QObject {
public:
    explicit EventLoopTurns(std::function<void()> onTurn) : onTurn(std::move(onTurn)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    ~EventLoopTurns() override { QCoreApplication::removePostedEvents(this); }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        onTurn();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    std::function<void()> onTurn;
};
