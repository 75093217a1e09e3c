#include "app/convert/DataConverterImpl.h"

#include "app/common/Prompts.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/DataConverterCT.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {
const QString convertText = QStringLiteral("Convert");
const QString cancelText = QStringLiteral("Cancel");

QString dataFolder() {
    return fileNameOf(ZandorSettings::instance().getString(ZandorSettings::DataDir));
}

QString runSetting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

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

DataConverterImpl::DataConverterImpl(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    setupUi(this);
    connect(buttonConvert, &QPushButton::clicked, this, &DataConverterImpl::convert);
    connect(buttonDone, &QPushButton::clicked, this, &DataConverterImpl::reject);
    connect(tagCheckBox, &QCheckBox::toggled, tagSourceGroupBox, &QWidget::setEnabled);
    connect(tagCheckBox, &QCheckBox::toggled, tagTargetGroupBox, &QWidget::setEnabled);
    connect(obsCheckBox, &QCheckBox::toggled, obsSourceGroupBox, &QWidget::setEnabled);
    connect(obsCheckBox, &QCheckBox::toggled, obsTargetGroupBox, &QWidget::setEnabled);
    connect(obsCombo, &QComboBox::activated, this, &DataConverterImpl::obsFileChanged);
    connect(tagCombo, &QComboBox::activated, this, &DataConverterImpl::tagFileChanged);
}

DataConverterImpl::~DataConverterImpl() {
    cancelAndWait();
}

void DataConverterImpl::cancelAndWait() {
    if (!converter)
        return;
    converter->setStatus(ComputationThread::StatusCanceled);
    converter->wait();
    for (int kind = ComputationEvent::Finished; kind <= ComputationEvent::Canceled; ++kind)
        QCoreApplication::removePostedEvents(this, kind);
    buttonConvert->setText(convertText);
    progressBar->reset();
}

bool DataConverterImpl::converting() const {
    return buttonConvert->text() == cancelText;
}

void DataConverterImpl::refresh() {
    const QString folder = dataFolder();
    fillFileList(obsCombo, folder, QStringLiteral("obs"), false);
    fillFileList(tagCombo, folder, QStringLiteral("tag"), false);
    fillFileList(relCombo, folder, QStringLiteral("rel"), true);
    obsFileChanged();
    tagFileChanged();
}

void DataConverterImpl::obsFileChanged() {
    obsInput->setText(obsCombo->currentText().replace(
        QStringLiteral(".obs"), "_v4." + runSetting(ZandorSettings::ObsSuffix)));
}

void DataConverterImpl::tagFileChanged() {
    tagInput->setText(tagCombo->currentText().replace(
        QStringLiteral(".tag"), "_v4." + runSetting(ZandorSettings::TagSuffix)));
}

void DataConverterImpl::dataDirChanged(const QString&) {
    refresh();
}

void DataConverterImpl::convert() {
    if (!converter)
        converter = std::make_unique<DataConverterCT>(this, QStringLiteral("DataConverter"));
    if (converting()) {
        converter->setStatus(ComputationThread::StatusCanceled);
        return;
    }
    const QString obsName = obsCombo->currentText();
    const QString tagName = tagCombo->currentText();
    const QString relName = relCombo->currentText();
    const QString obsTarget = obsInput->text();
    const QString tagTarget = tagInput->text();
    if (obsName.isEmpty() || tagName.isEmpty() || relName.isEmpty() || obsTarget.isEmpty() ||
        tagTarget.isEmpty() || dataFolder().isEmpty())
        return;

    const QString folder = dataFolder() + "/";
    converter->setFiles(folder + obsName, folder + tagName,
                        relName == QLatin1String("none") ? QString() : folder + relName,
                        folder + obsTarget, folder + tagTarget);
    const bool tags = tagCheckBox->isChecked();
    const bool observations = obsCheckBox->isChecked();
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
    converter->setStatus(ComputationThread::StatusOk);
    converter->startComputation(QThread::InheritPriority);
    buttonConvert->setText(cancelText);
}

void DataConverterImpl::reject() {
    if (converter)
        converter->setStatus(ComputationThread::StatusCanceled);
    QDialog::reject();
}

void DataConverterImpl::customEvent(QEvent* event) {
    if (!ComputationEvent::isComputationEvent(event))
        return;
    const auto* e = static_cast<const ComputationEvent*>(event);
    switch (static_cast<int>(e->type())) {
    case ComputationEvent::Finished:
        showStatus(QStringLiteral("Done."), 2000);
        Prompts::information(this, QStringLiteral("Zandor"),
                             QStringLiteral("Data conversion complete."));
        buttonConvert->setText(convertText);
        progressBar->reset();
        emit dataConverted();
        break;
    case ComputationEvent::Error:
        Prompts::critical(this, QStringLiteral("Zandor"), e->text);
        break;
    case ComputationEvent::Message:
        statusText->setText(e->text);
        statusText->repaint();
        break;
    case ComputationEvent::ProgressRange:
        progressBar->setRange(0, e->progressMaximum);
        break;
    case ComputationEvent::Progress:
        progressBar->setValue(e->progressValue);
        break;
    case ComputationEvent::Canceled:
        showStatus(QStringLiteral("Canceled."), 2000);
        progressBar->reset();
        buttonConvert->setText(convertText);
        break;
    default:
        break;
    }
}

void DataConverterImpl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

void DataConverterImpl::showStatus(const QString& text, int msec) {
    statusText->setText(text);
    statusText->repaint();
    if (msec <= 0)
        return;
    if (!statusTimer) {
        statusTimer = new QTimer(this);
        statusTimer->setSingleShot(true);
        connect(statusTimer, &QTimer::timeout, statusText, &QLabel::clear);
    }
    statusTimer->start(msec);
}
