// The Cormack-Jolly-Seber page of a group of more populations than a table chunk holds: its
// tables are written as chunks of rows that read as one table, in all four layouts. The
// cells, walked chunk after chunk, are those of the one table; only the first chunk has
// the header rows; the chunks' columns line up; and the page's text has no line at a seam
// that the one table would not have.
#include "common/ResultsPageTest.h"

#include "app/results/ChunkedTable.h"
#include "app/results/CjsPage.h"
#include "engine/RunInfoDocument.h"
#include "results/CjsResults.h"
#include "results/CjsTableModel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A population's row as the one table holds it.
QStringList bodyRow(const CjsTableModel& model, int population, bool survivals, bool captures,
                    bool finalProduct) {
    QStringList row{QString::fromLatin1(model.populationName(population).c_str())};
    const auto append = [&](const std::vector<std::string>& cells) {
        for (const std::string& cell : cells)
            row.append(QString::fromLatin1(cell.c_str()));
    };
    if (survivals)
        append(model.survivalCells(population));
    if (captures)
        append(model.captureCells(population));
    if (finalProduct)
        append({model.finalProductCell(population)});
    return row;
}

// The left edges of a table row's cells on the laid-out page.
std::vector<qreal> cellLefts(QTextDocument* document, QTextTable* table, int row) {
    std::vector<qreal> lefts;
    for (int column = 0; column < table->columns(); ++column)
        lefts.push_back(
            document->documentLayout()
                ->blockBoundingRect(table->cellAt(row, column).firstCursorPosition().block())
                .left());
    return lefts;
}

} // namespace

class ChunkedTableTest : public ResultsPageTest {};

TEST_F(ChunkedTableTest, ACjsTableOfMorePopulationsThanAChunkReadsAsOneTable) {
    // Populations of different histories, so that rows out of order would show; more than
    // two chunks of the widest table.
    const int populations = 2 * ChunkedTable::rowsPerChunk(2) + 37;
    const char* histories[] = {"1 1 0 1", "1 1 1 1", "1 0 1 1", "1 1 1 0", "1 0 0 1"};
    QByteArray head =
        "Dravo2\nmany\nnpop " + QByteArray::number(populations) + "\nnper 3\npopulation_names\n";
    QByteArray counts = "ntag";
    QByteArray rows;
    for (int i = 0; i < populations; ++i) {
        head += "pop" + QByteArray::number(10000 + i) + "\n";
        const int tags = 3 + i % 4;
        counts += " " + QByteArray::number(tags);
        for (int t = 0; t < tags; ++t)
            rows += QByteArray(histories[(i + t) % 5]) + "\n";
    }
    writeFile("out/many.ch", head + counts + "\ncaptureHistories\n" + rows);
    copyFixture("results/two_populations.cfg", "out/many.cfg");

    std::ifstream in(QFile::encodeName(workPath("out/many.ch")).toStdString());
    const CjsResults results(in, "many.ch");
    RunInfoDocument info;
    ASSERT_TRUE(info.load("many"));
    const CjsTableModel model(results, info, 4, 4);

    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(663, 558);
    window.show();
    window.setGroup("many");
    QTextEdit* view = child<QTextEdit>(&window, "cjsTextEdit");
    const struct {
        bool oneTable;
        bool lambda;
    } layouts[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(std::string(layout.oneTable ? "one table" : "separate tables") +
                     (layout.lambda ? ", lambda" : ""));
        child<QCheckBox>(&window, "oneTableCjsCB")->setChecked(layout.oneTable);
        child<QCheckBox>(&window, "showLambdaCB")->setChecked(layout.lambda);
        showTab(window, "cjs");
        QApplication::processEvents();
        ASSERT_FALSE(page<CjsPage>(window).isStale());

        // The tables the one-table page would have, each its header rows and its rows.
        struct Logical {
            int headerRows;
            bool survivals, captures, finalProduct;
        };
        std::vector<Logical> expected;
        if (layout.oneTable) {
            expected.push_back({2, true, true, layout.lambda});
        } else {
            expected.push_back({1, true, false, false});
            expected.push_back({1, false, true, false});
            if (layout.lambda)
                expected.push_back({1, false, false, true});
        }
        const std::vector<QTextTable*> chunks = ::tables(view->document());
        const QString text = page<CjsPage>(window).text();
        std::size_t next = 0;
        for (const Logical& table : expected) {
            // Its chunks, walked in order, hold its header rows, then every population's row.
            ASSERT_LT(next, chunks.size());
            QTextTable* first = chunks[next];
            EXPECT_EQ(cellText(first, table.headerRows - 1, 0), "Population");
            const std::vector<qreal> lefts = cellLefts(view->document(), first, table.headerRows);
            const qreal width =
                view->document()->documentLayout()->frameBoundingRect(first).width();
            std::vector<QStringList> body;
            int pieces = 0;
            while (static_cast<int>(body.size()) < populations && next < chunks.size()) {
                QTextTable* chunk = chunks[next++];
                const int from = pieces++ == 0 ? table.headerRows : 0;
                EXPECT_EQ(chunk->columns(), first->columns());
                EXPECT_LE(chunk->rows() - from, ChunkedTable::rowsPerChunk(chunk->columns()));
                EXPECT_EQ(cellLefts(view->document(), chunk, from), lefts);
                EXPECT_EQ(view->document()->documentLayout()->frameBoundingRect(chunk).width(),
                          width);
                for (int row = from; row < chunk->rows(); ++row)
                    body.push_back(rowTexts(chunk, row));
            }
            EXPECT_GE(pieces, 2);
            ASSERT_EQ(static_cast<int>(body.size()), populations);
            QString lines;
            for (int i = 0; i < populations; ++i) {
                const QStringList row =
                    bodyRow(model, i, table.survivals, table.captures, table.finalProduct);
                ASSERT_EQ(body[std::size_t(i)], row) << "population " << i;
                lines += "\n" + row.join("\n");
            }
            // The page's text: the rows one cell a line, without a break at any seam.
            EXPECT_TRUE(text.contains(lines + "\n")) << "population rows with a break between";
        }
        EXPECT_EQ(next, chunks.size());
    }
}
