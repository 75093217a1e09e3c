#pragma once
// The text browser of the text windows. It finds documents named without a folder through
// its own search paths, like any QTextBrowser, but shows the program's data and output
// files (the tagging, interrogation, recapture, mortality, capture-history, errors,
// detection-date, travel-time and sequence files, by the suffixes of the run settings) as
// plain text, byte for byte as Latin-1: their lines are never read as HTML or Markdown.
// GUI thread only; owned by its parent widget.
#include <QTextBrowser>

class TextSourceBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit TextSourceBrowser(QWidget* parent = nullptr);

    // True when the file name ends in a dot and one of the data-file suffixes.
    static bool isDataFile(const QString& fileName);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};
