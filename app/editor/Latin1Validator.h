#pragma once
// Keeps a line edit of the configuration editor to text that a run setting can hold
// (Latin-1). An edit, typed or pasted, that would bring in another character is refused by
// the line edit, which keeps its text and emits inputRejected; takeRefusedText() gives the
// text the edit would have made, once, for the box that tells the user why. GUI thread; a
// Qt child of the line edit it serves.
#include <QString>
#include <QValidator>

class Latin1Validator : public QValidator {
public:
    explicit Latin1Validator(QObject* parent);

    State validate(QString& input, int& pos) const override;
    // The text of the last refused edit, then "" until the next one.
    QString takeRefusedText();

private:
    mutable QString refused;
};
