#include "engine/MessageBatch.h"

#include "engine/ComputationEvent.h"

#include <QCoreApplication>

#include <new>
#include <thread>

namespace {

// A Message event that gives its lines back to the worker's count when it goes.
class BatchEvent : public ComputationEvent {
public:
    BatchEvent(const QString& source, QString&& text, int lines,
               std::shared_ptr<std::atomic<long long>> waiting)
        : ComputationEvent(Message, source, text), lines(lines), waiting(std::move(waiting)) {
        this->waiting->fetch_add(lines);
    }
    ~BatchEvent() override { waiting->fetch_sub(lines); }

private:
    int lines;
    // Shared: the receiver's queue may delete the event after the worker has gone.
    std::shared_ptr<std::atomic<long long>> waiting;
};

} // namespace

MessageBatch::MessageBatch()
    : lastPost(Clock::now() - interval), waitingLines(std::make_shared<std::atomic<long long>>(0)) {
}

bool MessageBatch::add(const QString& line) {
    if (lines == 0)
        text = line;
    else
        (text += QLatin1Char('\n')) += line;
    ++lines;
    return lines >= maxLines || due();
}

bool MessageBatch::due() const {
    return lines > 0 && Clock::now() - lastPost >= interval;
}

void MessageBatch::post(QObject* receiver, const QString& source,
                        const std::function<bool()>& canceled) {
    if (lines == 0)
        return;
    while (!canceled()) {
        const long long waiting = waitingLines->load();
        if (waiting == 0 || waiting + lines <= maxWaiting)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An event that cannot be allocated is dropped, as every other: the worker must not die
    // of a report.
    auto* event = new (std::nothrow) BatchEvent(source, std::move(text), lines, waitingLines);
    if (event)
        QCoreApplication::postEvent(receiver, event);
    text = QString();
    lines = 0;
    lastPost = Clock::now();
}
