/*
 * Accepts only text in which every character is Latin-1, and keeps each refused input for
 * takeRefusedText.
 */
#include "app/editor/Latin1Validator.h"

#include "config/FileNameEncoding.h"

Latin1Validator::Latin1Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Latin1Validator::validate(QString& input, int&) const {
    if (firstNonLatin1(input) < 0)
        return Acceptable;
    refused = input;
    return Invalid;
}

QString Latin1Validator::takeRefusedText() {
    QString text;
    // Swapping empties the stored text, so a second take returns an empty string.
    text.swap(refused);
    return text;
}
