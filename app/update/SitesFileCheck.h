#pragma once
// The update manager's check of a downloaded sites configuration, without widgets: read as
// the program's own reader reads it, can a run use it in place of the file in force, and
// what of that file does it drop? GUI thread; plain functions.
#include <QByteArray>
#include <QString>

struct SitesFileCheck {
    // Why installing the file would break a run (the line or the site); "" when it may be
    // installed.
    QString refusal;
    // The project, interrogation and release sites of the current file that the new one
    // lacks, how many and which, as a question to the user; "" when it drops none.
    QString question;
};

// `current` is the file in force; null when there is none.
SitesFileCheck checkSitesFile(const QByteArray& download, const QByteArray* current);

// The date of the first "configDate:" line, read as the sites reader reads its lines
// (comments dropped, blanks and tabs between words); null when there is no such line or it
// holds other than one date.
QString configDateOf(const QByteArray& text);
