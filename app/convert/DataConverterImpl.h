#pragma once
// The data converter: a non-modal dialog in which the user picks older-layout observation,
// tagging and release files of the data folder, names the converted files, and runs the
// conversion thread with a status line and a progress bar.
//
// GUI thread. The main window creates it on first use as its child; the dialog owns its
// conversion thread, which reaches it only through posted events, and cancels and waits
// for it when it goes.
#include <QDialog>

#include <memory>

class DataConverterCT;
class QTimer;

namespace Ui {
class DataConverter;
}

class DataConverterImpl : public QDialog {
    Q_OBJECT

public:
    explicit DataConverterImpl(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    // Cancels a running conversion and waits for it.
    ~DataConverterImpl() override;

    // A conversion runs: Convert reads "Cancel" until its last event has arrived.
    bool converting() const;
    // For the main window's close: cancels a running conversion, waits for the thread and
    // drops the events it has posted, so that no box opens while the program ends.
    void cancelAndWait();

public slots:
    // Fills the file lists from the data folder and proposes the target names.
    void refresh();
    // Starts a conversion, or cancels the running one.
    void convert();
    void obsFileChanged();
    void tagFileChanged();
    void dataDirChanged(const QString& folder);
    // Cancels a running conversion, then hides the dialog.
    void reject() override;

signals:
    void dataConverted();

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the text; a positive msec clears the line that much later.
    void showStatus(const QString& text, int msec);

    std::unique_ptr<Ui::DataConverter> ui;
    std::unique_ptr<DataConverterCT> converter; // made on the first Convert
    QTimer* statusTimer = nullptr;
};
