/*
 * Runs the data conversion dialog. refresh runs on each show and on a data-folder change; it lists
 * the folder's .obs, .tag and .rel files and proposes target names. convert hands the chosen paths
 * and mode to a conversion thread, which is made on the first press, and starts it. The thread
 * reports back only through posted ComputationEvents, which customEvent turns into status text,
 * progress and message boxes. The Convert button's caption is the running state: it reads Cancel
 * from a start until a Finished or Canceled event arrives or cancelAndWait runs.
 */
#include "app/convert/DataConverterImpl.h"

#include "app/common/Prompts.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/DataConverterCT.h"
#include "ui_DataConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {
// converting() compares the button caption with cancelText, so changing either text also changes
// what converting reports.
const QString convertText = QStringLiteral("Convert");
const QString cancelText = QStringLiteral("Cancel");

// fillFileList and convert both treat an empty result as no folder.
QString dataFolder() {
    return fileNameOf(ZandorSettings::instance().getString(ZandorSettings::DataDir));
}

// The setting's bytes are read as Latin-1; these are the suffixes of the converted files.
QString runSetting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

// The combo is refilled with the folder's files of that extension, sorted by name with case
// ignored; offerNone puts a "none" entry first, which convert turns into no release file.
void fillFileList(QComboBox* combo, const QString& folder, const QString& extension,
                  bool offerNone) {
    combo->clear();
    if (offerNone)
        combo->addItem(QStringLiteral("none"));
    // No data folder is no folder: an empty name would list the working folder.
    if (folder.isEmpty())
        return;
    combo->addItems(QDir(folder).entryList(QStringList{"*." + extension}, QDir::Files,
                                           QDir::Name | QDir::IgnoreCase));
}
} // namespace

// The source and target groups follow their check box only when it toggles, not at construction.
// Picking a file rewrites its proposed target name.
DataConverterImpl::DataConverterImpl(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DataConverter>()) {
    ui->setupUi(this);
    connect(ui->buttonConvert, &QPushButton::clicked, this, &DataConverterImpl::convert);
    connect(ui->buttonDone, &QPushButton::clicked, this, &DataConverterImpl::reject);
    connect(ui->tagCheckBox, &QCheckBox::toggled, ui->tagSourceGroupBox, &QWidget::setEnabled);
    connect(ui->tagCheckBox, &QCheckBox::toggled, ui->tagTargetGroupBox, &QWidget::setEnabled);
    connect(ui->obsCheckBox, &QCheckBox::toggled, ui->obsSourceGroupBox, &QWidget::setEnabled);
    connect(ui->obsCheckBox, &QCheckBox::toggled, ui->obsTargetGroupBox, &QWidget::setEnabled);
    connect(ui->obsCombo, &QComboBox::activated, this, &DataConverterImpl::obsFileChanged);
    connect(ui->tagCombo, &QComboBox::activated, this, &DataConverterImpl::tagFileChanged);
}

// The thread posts events to this dialog, so it is canceled and waited for before the dialog and
// the converter go.
DataConverterImpl::~DataConverterImpl() {
    cancelAndWait();
}

// There is nothing to stop before the first Convert has made the thread.
void DataConverterImpl::cancelAndWait() {
    if (!converter)
        return;
    // The thread is asked to stop, then waited for. Events it posted before stopping are still
    // queued, so every event type numbered from Finished to Canceled is dropped.
    converter->setStatus(ComputationThread::StatusCanceled);
    converter->wait();
    for (int kind = ComputationEvent::Finished; kind <= ComputationEvent::Canceled; ++kind)
        QCoreApplication::removePostedEvents(this, kind);
    // The caption is reset here because the Canceled event that would reset it was just dropped.
    ui->buttonConvert->setText(convertText);
    ui->progressBar->reset();
}

bool DataConverterImpl::converting() const {
    return ui->buttonConvert->text() == cancelText;
}

// Refilling resets each combo's current entry, so the target names are recomputed for the new
// entries. Without a data folder, the obs and tag lists stay empty, their targets become empty,
// and rel holds only "none".
void DataConverterImpl::refresh() {
    const QString folder = dataFolder();
    fillFileList(ui->obsCombo, folder, QStringLiteral("obs"), false);
    fillFileList(ui->tagCombo, folder, QStringLiteral("tag"), false);
    fillFileList(ui->relCombo, folder, QStringLiteral("rel"), true);
    obsFileChanged();
    tagFileChanged();
}

// The target is the source name with ".obs" replaced by "_v4." and the ObsSuffix setting. With a
// suffix of dat, for example, run1.obs becomes run1_v4.dat.
void DataConverterImpl::obsFileChanged() {
    ui->obsInput->setText(ui->obsCombo->currentText().replace(
        QStringLiteral(".obs"), "_v4." + runSetting(ZandorSettings::ObsSuffix)));
}

// The same rule applies to tagging files, with the TagSuffix setting.
void DataConverterImpl::tagFileChanged() {
    ui->tagInput->setText(ui->tagCombo->currentText().replace(
        QStringLiteral(".tag"), "_v4." + runSetting(ZandorSettings::TagSuffix)));
}

// The folder argument is unused: refresh reads the folder from the settings again.
void DataConverterImpl::dataDirChanged(const QString&) {
    refresh();
}

void DataConverterImpl::convert() {
    if (!converter)
        converter = std::make_unique<DataConverterCT>(this, QStringLiteral("DataConverter"));
    // A press during a run only requests cancellation. The caption changes back when the thread's
    // Canceled event arrives.
    if (converting()) {
        converter->setStatus(ComputationThread::StatusCanceled);
        return;
    }
    const QString obsName = ui->obsCombo->currentText();
    const QString tagName = ui->tagCombo->currentText();
    const QString relName = ui->relCombo->currentText();
    const QString obsTarget = ui->obsInput->text();
    const QString tagTarget = ui->tagInput->text();
    // An empty choice, an empty target name or no data folder returns without starting and without
    // a message.
    if (obsName.isEmpty() || tagName.isEmpty() || relName.isEmpty() || obsTarget.isEmpty() ||
        tagTarget.isEmpty() || dataFolder().isEmpty())
        return;

    const QString folder = dataFolder() + "/";
    // All paths name files in the data folder; "none" as the release file is passed as a null
    // QString.
    converter->setFiles(folder + obsName, folder + tagName,
                        relName == QLatin1String("none") ? QString() : folder + relName,
                        folder + obsTarget, folder + tagTarget);
    const bool tags = ui->tagCheckBox->isChecked();
    const bool observations = ui->obsCheckBox->isChecked();
    // With both boxes unchecked, a run still starts, in ConvertNone mode.
    converter->mode = tags && observations ? DataConverterCT::ConvertBoth
                      : tags               ? DataConverterCT::ConvertTags
                      : observations       ? DataConverterCT::ConvertObservations
                                           : DataConverterCT::ConvertNone;
    // Opening a target empties it: a source named as a target would be lost.
    if (converter->targetIsSource()) {
        Prompts::information(this, QStringLiteral("Zandor"),
                             QStringLiteral("Target file is the same as a source file."));
        return;
    }
    // A cancel leaves the status canceled, so it is set back to OK before each start.
    converter->setStatus(ComputationThread::StatusOk);
    converter->startComputation(QThread::InheritPriority);
    // From here converting() is true until a Finished or Canceled event or cancelAndWait restores
    // the caption.
    ui->buttonConvert->setText(cancelText);
}

// The thread is only asked to stop, without waiting; its remaining events still reach the hidden
// dialog.
void DataConverterImpl::reject() {
    if (converter)
        converter->setStatus(ComputationThread::StatusCanceled);
    QDialog::reject();
}

// This runs on the GUI thread for the events the conversion thread posts; other custom events are
// ignored.
void DataConverterImpl::customEvent(QEvent* event) {
    if (!ComputationEvent::isComputationEvent(event))
        return;
    const auto* e = static_cast<const ComputationEvent*>(event);
    switch (static_cast<int>(e->type())) {
    case ComputationEvent::Finished:
        showStatus(QStringLiteral("Done."), 2000);
        Prompts::information(this, QStringLiteral("Zandor"),
                             QStringLiteral("Data conversion complete."));
        ui->buttonConvert->setText(convertText);
        ui->progressBar->reset();
        emit dataConverted();
        break;
    // An error leaves the caption as Cancel; only Finished or Canceled restores it.
    case ComputationEvent::Error:
        Prompts::critical(this, QStringLiteral("Zandor"), e->text);
        break;
    case ComputationEvent::Message:
        // repaint paints the message at once instead of waiting for the event loop.
        ui->statusText->setText(e->text);
        ui->statusText->repaint();
        break;
    case ComputationEvent::ProgressRange:
        ui->progressBar->setRange(0, e->progressMaximum);
        break;
    case ComputationEvent::Progress:
        ui->progressBar->setValue(e->progressValue);
        break;
    case ComputationEvent::Canceled:
        showStatus(QStringLiteral("Canceled."), 2000);
        ui->progressBar->reset();
        ui->buttonConvert->setText(convertText);
        break;
    default:
        break;
    }
}

// Every showing rereads the data folder, so files added while the dialog was hidden appear.
void DataConverterImpl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

void DataConverterImpl::showStatus(const QString& text, int msec) {
    ui->statusText->setText(text);
    ui->statusText->repaint();
    if (msec <= 0)
        return;
    // One single-shot timer is made on first use and shared. Starting it again restarts the
    // countdown, so only the latest delay counts. A later untimed text is still cleared when a
    // pending timer fires.
    if (!statusTimer) {
        statusTimer = new QTimer(this);
        statusTimer->setSingleShot(true);
        connect(statusTimer, &QTimer::timeout, ui->statusText, &QLabel::clear);
    }
    statusTimer->start(msec);
}
