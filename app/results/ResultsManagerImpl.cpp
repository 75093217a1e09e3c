// The Results Manager's frame: construction, the shared formats, page dispatch and stale
// marking, the group list, the tracked tags, printing and saving.
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Prompts.h"
#include "config/FileNameEncoding.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "results/NumberFormat.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextStream>
#include <QTextTable>

#include <algorithm>

namespace {
QString setting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

// A folder setting as Qt's file classes take it.
QString folderSetting(int key) {
    return fileNameOf(ZandorSettings::instance().getString(key));
}
} // namespace

QStringList listBaseNames(const QString& folder, const QStringList& extensions) {
    QStringList result;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return result;
    // One listing for every extension: an output folder may hold thousands of files.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QSet<QString> seen;
    for (const QString& extension : extensions) {
        const QString tail = "." + extension;
        for (const QString& name : entries) {
            if (!name.endsWith(tail, Qt::CaseInsensitive))
                continue;
            const QString base = name.left(name.size() - tail.size());
            std::string text;
            if (!settingTextOf(base, text))
                continue;
            if (!seen.contains(base)) {
                seen.insert(base);
                result.append(base);
            }
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

ResultsManagerImpl::ResultsManagerImpl(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), covarianceText(std::make_unique<QTextEdit>()),
      cjsCsvText(std::make_unique<QTextEdit>()), ttCsvText(std::make_unique<QTextEdit>()) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    setupUi(this);
    retranslateUi(this);
    tabWidget->setCurrentIndex(0);

    refreshGroupList();

    ZDSystemSettings& system = ZDSystemSettings::instance();
    showLambdaCB->setChecked(system.value(ZDSystemSettings::ShowLambda).toBool());
    oneTableCjsCB->setChecked(system.value(ZDSystemSettings::OneTableCjs).toBool());
    trackerDetailCheckBox->setChecked(system.value(ZDSystemSettings::ShowTrackerDetails).toBool());

    cjsTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    errorsTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    ttTextEdit->setLineWrapMode(QTextEdit::NoWrap);

    const QStringList searchPaths = {folderSetting(ZandorSettings::DataDir),
                                     folderSetting(ZandorSettings::OutputDir)};
    for (QTextBrowser* browser : {summaryTextBrowser, dataTextBrowser}) {
        browser->setSearchPaths(searchPaths);
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
    }

    actionSave->setEnabled(false);

    connect(summaryTextBrowser, &QTextBrowser::anchorClicked, this,
            &ResultsManagerImpl::doSummaryAnchorClicked);
    connect(dataTextBrowser, &QTextBrowser::anchorClicked, this,
            &ResultsManagerImpl::doDataAnchorClicked);
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { currentTabChanged(tabWidget->widget(index)); });
    connect(groupCombo, &QComboBox::textActivated, this, &ResultsManagerImpl::setGroup);
    connect(backButton, &QPushButton::clicked, this, &ResultsManagerImpl::summaryPageHome);
    connect(goButton, &QPushButton::clicked, this, &ResultsManagerImpl::trackPitCode);
    connect(dataBackButton, &QPushButton::clicked, this, &ResultsManagerImpl::dataSummaryPageHome);
    connect(actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ttRunCombo, &QComboBox::textActivated, this, &ResultsManagerImpl::updateTtPage);
    connect(errorRunCombo, &QComboBox::textActivated, this, &ResultsManagerImpl::updateErrorsPage);
    connect(actionCovariance_matrix, &QAction::triggered, this,
            &ResultsManagerImpl::doCovarianceMatrix);
    connect(actionCJS_Data, &QAction::triggered, this, &ResultsManagerImpl::doCjsData);
    connect(actionTravel_Time_data, &QAction::triggered, this, &ResultsManagerImpl::doTTData);
    connect(actionPrint, &QAction::triggered, this, &ResultsManagerImpl::doPrint);
    connect(actionSave, &QAction::triggered, this, &ResultsManagerImpl::doSave);
    connect(trackerDetailCheckBox, &QCheckBox::stateChanged, this,
            &ResultsManagerImpl::onTrackerDetailChecked);
    connect(oneTableCjsCB, &QCheckBox::stateChanged, this,
            &ResultsManagerImpl::onShowOneTableCjsChecked);
    connect(showLambdaCB, &QCheckBox::stateChanged, this, &ResultsManagerImpl::onShowLambdaChecked);

    setFormats();
    for (QTextEdit* view :
         {static_cast<QTextEdit*>(summaryTextBrowser), static_cast<QTextEdit*>(dataTextBrowser),
          cjsTextEdit, ttTextEdit, trackerTextEdit})
        view->document()->rootFrame()->setFrameFormat(pageFrameFormat);
}

ResultsManagerImpl::~ResultsManagerImpl() = default;

void ResultsManagerImpl::setFormats() {
    const QString face = QStringLiteral("MS Shell Dlg 2");
    fixedFont = QFont(QStringLiteral("Courier"), 8, QFont::Normal, false);

    normalFormat.setFont(QFont(face, 8, QFont::Normal));
    italicFormat.setFont(QFont(face, 8, QFont::Normal, true));
    fixedFormat.setFont(fixedFont);
    boldFormat.setFont(QFont(face, 8, QFont::Bold));
    titleFormat.setFont(QFont(face, 12, QFont::Bold));
    titleFormat.setFontUnderline(true);
    headingFormat.setFont(QFont(face, 10, QFont::Bold));
    labelFormat.setFont(QFont(face, 8, QFont::Bold));

    tableFormat.setCellPadding(5);
    tableFormat.setLeftMargin(10);

    headerCellFormat.setBackground(QBrush(QColor(QStringLiteral("#CCFFFF"))));
    headerCellFormat.setPadding(3);
    headerCellFormat.setFontWeight(QFont::Bold);

    cellFormat.setFontPointSize(8);
    cellFormat.setLeftPadding(4);
    cellFormat.setRightPadding(10);

    centerBlockFormat.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    rightBlockFormat.setAlignment(Qt::AlignRight);
    pageFrameFormat.setMargin(10);

    indentBlockFormat.setTopMargin(5);
    indentBlockFormat.setLeftMargin(10);
    sectionBlockFormat.setTopMargin(20);
    paragraphBlockFormat.setTopMargin(10);
    paragraphBlockFormat.setBottomMargin(0);
    lineBlockFormat.setTopMargin(1);
    lineBlockFormat.setBottomMargin(0);
    indentLineBlockFormat.setTopMargin(1);
    indentLineBlockFormat.setBottomMargin(0);
    indentLineBlockFormat.setLeftMargin(10);
}

void ResultsManagerImpl::addPitCodes(const QStringList& codes) {
    for (const QString& code : codes)
        pitComboBox->addItem(code);
}

QStringList ResultsManagerImpl::trackedPits() const {
    QStringList codes;
    for (int i = 0; i < pitComboBox->count(); ++i)
        codes.append(pitComboBox->itemText(i));
    return codes;
}

QString ResultsManagerImpl::currentGroup() const {
    return groupCombo->count() == 0 ? QString() : groupCombo->currentText();
}

void ResultsManagerImpl::selectGroup(const QString& group) {
    const int index = groupCombo->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        groupCombo->setCurrentIndex(index);
}

void ResultsManagerImpl::updateCurrentPage(QWidget* page) {
    // A build that lets events through may be asked for again (a tab switch, a new group,
    // pages marked stale): the request waits until the build in progress has ended, so two
    // builds never write into the same page at once.
    if (pageBuildRunning) {
        dispatchPending = true;
        pendingPage = page;
        return;
    }
    pageBuildRunning = true;
    for (bool again = true; again;) {
        if (!page)
            page = tabWidget->currentWidget();
        const QString name = page ? page->objectName() : QString();
        if (name == QLatin1String("summary")) {
            updateSummaryPage();
            QTextCursor cursor = summaryTextBrowser->textCursor();
            cursor.movePosition(QTextCursor::Start);
            summaryTextBrowser->setTextCursor(cursor);
            summaryTextBrowser->ensureCursorVisible();
        } else if (name == QLatin1String("errors")) {
            updateErrorsPage(QString());
        } else if (name == QLatin1String("travelTime")) {
            updateTtPage(QString());
        } else if (name == QLatin1String("cjs")) {
            updateCjsPage();
        } else if (name == QLatin1String("data")) {
            updateDataSummaryPage();
        }
        again = dispatchPending;
        dispatchPending = false;
        page = pendingPage;
        pendingPage = nullptr;
    }
    pageBuildRunning = false;
}

void ResultsManagerImpl::setStale(bool rhs) {
    summaryStale = errorsStale = travelTimeStale = cjsStale = dataStale = rhs;
    updateCurrentPage(nullptr);
}

void ResultsManagerImpl::setGroup(const QString& group) {
    makeGroupCurrent(group);
    setStale(true);
}

void ResultsManagerImpl::makeGroupCurrent(const QString& group) {
    refreshGroupList();
    const int index = groupCombo->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        groupCombo->setCurrentIndex(index);
    else if (groupCombo->count() > 0)
        groupCombo->setItemText(groupCombo->currentIndex(), group);
}

void ResultsManagerImpl::outputDirChanged(const QString&) {
    refreshGroupList();
    setStale(true);
}

void ResultsManagerImpl::currentTabChanged(QWidget* page) {
    const QString name = page ? page->objectName() : QString();
    actionSave->setEnabled(name == QLatin1String("travelTime") || name == QLatin1String("cjs"));
    updateCurrentPage(page);
}

void ResultsManagerImpl::refreshGroupList() {
    const QStringList extensions = {
        setting(ZandorSettings::ConfigSuffix), setting(ZandorSettings::DravoSuffix),
        setting(ZandorSettings::ErrorSuffix),  setting(ZandorSettings::DdSuffix),
        setting(ZandorSettings::TtSuffix),     setting(ZandorSettings::SeqSuffix)};
    groupCombo->clearEditText();
    groupCombo->clear();
    groupCombo->addItems(listBaseNames(folderSetting(ZandorSettings::OutputDir), extensions));
    if (groupCombo->count() > 0)
        groupCombo->setCurrentIndex(0);
}

QTextEdit* ResultsManagerImpl::currentView() const {
    const QString name = tabWidget->currentWidget()->objectName();
    if (name == QLatin1String("data"))
        return dataTextBrowser;
    if (name == QLatin1String("errors"))
        return errorsTextEdit;
    if (name == QLatin1String("travelTime"))
        return ttTextEdit;
    if (name == QLatin1String("cjs"))
        return cjsTextEdit;
    if (name == QLatin1String("tracker"))
        return trackerTextEdit;
    return summaryTextBrowser;
}

void ResultsManagerImpl::doPrint() {
    QTextEdit* view = currentView();
    QPrinter printer(QPrinter::ScreenResolution);
    PrintRequest request;
    request.printer = &printer;
    request.parent = this;
    request.title = QStringLiteral("Print Document");
    request.offerSelection = view->textCursor().hasSelection();
    if (!Prompts::current().print(request))
        return;
    // QTextEdit::print prints only the selection when the user chose that range.
    view->print(&printer);
}

void ResultsManagerImpl::doSave() {
    const QString name = tabWidget->currentWidget()->objectName();
    QString text;
    if (name == QLatin1String("cjs"))
        text = cjsTextEdit->toPlainText();
    else if (name == QLatin1String("travelTime"))
        text = ttTextEdit->toPlainText();
    saveTextAs(groupCombo->currentText() + "_" + name + ".csv", text,
               QStringLiteral("Text (*.txt)"));
}

std::string ResultsManagerImpl::groupText(const QString& group) {
    std::string text;
    return settingTextOf(group, text) ? text : std::string();
}

std::string ResultsManagerImpl::groupFilePath(const QString& group, int suffixKey) {
    const std::string name = groupText(group);
    if (name.empty())
        return std::string();
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(name + "." + settings.getString(suffixKey));
}

void ResultsManagerImpl::saveTextAs(const QString& defaultName, const QString& text,
                                    const QString& filter) {
    const QString proposed = folderSetting(ZandorSettings::OutputDir) + "/" + defaultName;
    const QString path = Prompts::saveFileName(this, QStringLiteral("Save File"), proposed, filter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::System);
        out << text;
        out.flush();
        written = out.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        Prompts::critical(this, QStringLiteral("Zandor"),
                          QStringLiteral("Could not write the file %1.").arg(path));
}

QTextCursor ResultsManagerImpl::resetTextEdit(QTextEdit* view) {
    view->clear();
    // A file shown on the page left the view in the fixed font.
    view->setFont(QFont());
    view->document()->rootFrame()->setFrameFormat(pageFrameFormat);
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    return cursor;
}

void ResultsManagerImpl::insertFileTableHeader(QTextTable* table) {
    const char* heads[] = {"Name", "Size (bytes)", "Last Modified Date"};
    for (int column = 0; column < 3; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(
            QString::fromLatin1(heads[column]), headerCellFormat);
}

void ResultsManagerImpl::formatTableRow(QTextTable* table, int row,
                                        const QTextTableCellFormat& cellFmt,
                                        const QTextBlockFormat& blockFmt) {
    if (row < 0 || row >= table->rows())
        return;
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(cellFmt);
        cell.firstCursorPosition().setBlockFormat(blockFmt);
    }
}

void ResultsManagerImpl::formatTableColumn(QTextTable* table, int column,
                                           const QTextTableCellFormat& cellFmt,
                                           const QTextBlockFormat& blockFmt) {
    if (column < 0 || column >= table->columns())
        return;
    for (int row = 0; row < table->rows(); ++row) {
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(cellFmt);
        cell.firstCursorPosition().setBlockFormat(blockFmt);
    }
}

void ResultsManagerImpl::formatHeaderCells(QTextTable* table, int n) {
    for (int row = 0; row < n; ++row)
        formatTableRow(table, row, headerCellFormat, centerBlockFormat);
    formatTableColumn(table, 0, headerCellFormat, centerBlockFormat);
}

QString ResultsManagerImpl::formatNumber(double x, int precision) const {
    return QString::fromLatin1(::formatNumber(x, precision).c_str());
}

QString ResultsManagerImpl::formatSqrt(double variance, int precision) const {
    return QString::fromLatin1(::formatSqrt(variance, precision).c_str());
}

void ResultsManagerImpl::showStatus(const QString& message, int timeoutMs) {
    statusBar()->showMessage(message, timeoutMs);
}
