#pragma once
// The event a worker thread posts to the window that started it. The toolkit delivers it
// in the receiver's thread and deletes it after delivery.
#include <QEvent>
#include <QString>

class ComputationEvent : public QEvent {
public:
    enum Kind {
        Finished = 1001,
        Error = 1002,
        Message = 1003,
        Label = 1004,
        ProgressRange = 1005,
        Progress = 1006,
        Canceled = 1007
    };

    // Fields an event kind does not carry stay empty or 0.
    ComputationEvent(Kind kind, const QString& source, const QString& text = QString(),
                     int progressMaximum = 0, int progressValue = 0);
    ~ComputationEvent() override;

    // True for the seven kinds above, so a receiver can tell a worker's event from others.
    static bool isComputationEvent(const QEvent* event);

    QString text;        // message, error or label text
    QString source;      // name of the posting thread
    int progressMaximum; // ProgressRange only
    int progressValue;   // Progress only
};
