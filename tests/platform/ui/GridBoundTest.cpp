// The grid bound to a data control, on a real database file: rows read as
// they are shown, the data-fill event, the user's edits, new and deleted rows
// written back, the export of a bound list, and a large table.

#include "DataFixture.h"
#include "GridHeaders.h"
#include "platform/db/Connection.h"
#include "platform/db/QueryRecordset.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Render.h"
#include "platform/ui/Script.h"

#include <QHeaderView>
#include <QTest>
#include <QTableView>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A list window: code, quantity, cost and a value worked out per row.
class FLISTE : public ui::Form {
public:
    explicit FLISTE(const QString& file) : ui::Form(QStringLiteral("FLISTE")) {
        auto* layout = new QVBoxLayout(this);
        data = new ui::DataControl(this);
        data->setObjectName(QStringLiteral("DBD_TARTI"));
        data->setDatabaseName(file);
        data->setRecordSource(QStringLiteral("select * from TARTI order by TARTI_CODART"));
        data->hide();
        grid = new ui::Grid(this);
        grid->setObjectName(QStringLiteral("DBG_Liste"));
        grid->setMaxCols(4);
        const char* headers[] = {"Code", "Qté", "PMP", "Valeur"};
        const char* fields[] = {"TARTI_CODART", "TARTI_QTEDISP", "TARTI_PMP", ""};
        for (int c = 1; c <= 4; ++c) {
            grid->setText(c, 0, QString::fromUtf8(headers[c - 1]));
            grid->setDataField(c, QString::fromUtf8(fields[c - 1]));
        }
        grid->setRow(-1);
        for (int c = 2; c <= 4; ++c) {
            grid->setCol(c);
            grid->setCellType(ui::CellType::Float);
            grid->setDecimals(c == 2 ? 3 : 2);
        }
        grid->setCol(4);
        grid->setLock(true);
        grid->setEnterAction(ui::EnterAction::Down);
        layout->addWidget(data);
        layout->addWidget(grid);
        resize(640, 400);
        QObject::connect(grid, &ui::Grid::dataFill, this, [this](int row) {
            ++filled;
            const QVariant q = grid->value(2, row), p = grid->value(3, row);
            if (q.isValid() && p.isValid()) grid->setValue(4, row, q.toDouble() * p.toDouble());
        });
        grid->setDataSource(data);
    }

    void open() {
        show();
        data->refresh();
        ui::renderImage(*this);  // the first screen is drawn
    }

    ui::DataControl* data;
    ui::Grid* grid;
    int filled = 0;
};

class GridBoundTest : public uitest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        addArticle(QStringLiteral("A1"), QStringLiteral("Vis"), 10, 2.5);
        addArticle(QStringLiteral("A2"), QStringLiteral("Ecrou"), 4, 1.25);
        addArticle(QStringLiteral("A3"), QStringLiteral("Rondelle"), 0.5, 0.1);
    }
    // Articles A000001 .. in place of the three above.
    void onlyArticles(int count) {
        base.execute(QStringLiteral("DELETE FROM TARTI"));
        addArticles(count);
    }
    // The query record set a list reads.
    static db::detail::QueryRecordset* querySet(FLISTE& f) {
        return dynamic_cast<db::detail::QueryRecordset*>(f.data->recordset());
    }
};

// The statements a data control's connection runs while it lives.
class StatementLog {
public:
    explicit StatementLog(ui::DataControl& data) : h_(data.database().connection()->handle()) {
        sqlite3_trace_v2(
            h_, SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) -> int {
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
                return 0;
            },
            &texts);
    }
    ~StatementLog() { sqlite3_trace_v2(h_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    int count(const QString& part) const { return int(texts.filter(part, Qt::CaseInsensitive).size()); }
    std::string all() const { return texts.join(QLatin1Char('\n')).toStdString(); }
    QStringList texts;

private:
    sqlite3* h_;
};

QStringList columnTexts(ui::Grid& g, int col) {
    QStringList out;
    for (int r = 1; r <= g.maxRows(); ++r) out.append(g.text(col, r));
    return out;
}

}  // namespace

TEST_F(GridBoundTest, data_fill_completes_each_row_read_from_the_source) {
    FLISTE f(path);
    f.open();
    EXPECT_EQ(f.grid->maxRows(), 3);
    EXPECT_EQ(columnTexts(*f.grid, 1), QStringList({"A1", "A2", "A3"}));
    EXPECT_EQ(columnTexts(*f.grid, 2), QStringList({"10.000", "4.000", "0.500"}));
    EXPECT_EQ(columnTexts(*f.grid, 4), QStringList({"25.00", "5.00", "0.05"}));
    EXPECT_EQ(f.filled, 3);
    EXPECT_EQ(f.grid->model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Valeur"));

    // A new query: the grid starts over.
    f.data->setRecordSource(QStringLiteral("select * from TARTI where TARTI_QTEDISP > ? order by TARTI_CODART desc"), {1});
    f.data->refresh();
    EXPECT_EQ(columnTexts(*f.grid, 1), QStringList({"A2", "A1"}));
    EXPECT_EQ(f.grid->text(4, 1), QStringLiteral("5.00"));

    // Without columns of its own a grid shows every field under its name.
    ui::Grid plain;
    plain.setDataSource(f.data);
    EXPECT_EQ(plain.maxCols(), f.data->recordset()->fieldCount());
    EXPECT_EQ(plain.dataField(2), QStringLiteral("TARTI_LIBART"));
    EXPECT_EQ(plain.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("TARTI_LIBART"));
    EXPECT_EQ(plain.text(2, 2), QStringLiteral("Vis"));
}

TEST_F(GridBoundTest, a_row_the_user_changed_is_written_when_the_active_cell_leaves_it) {
    FLISTE f(path);
    f.open();
    f.grid->setFocus();
    f.grid->setActiveCell(2, 1);
    ui::sendKeys(QStringLiteral("7,5~"));
    settle();
    EXPECT_EQ(f.grid->activeRow(), 2);
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_QTEDISP")).num(), 7.5);
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_PMP")).num(), 2.5);  // untouched cells are not written
    EXPECT_FALSE(f.grid->cellChanged(2, 1));

    // A row added at the end becomes a new record; a refused one is reported and kept.
    ui::Script script;
    script.answer(ui::vbOK);
    f.grid->setMaxRows(5);
    f.grid->setActiveCell(1, 4);
    ui::sendKeys(QStringLiteral("A2{TAB}3~"));  // the code of an existing article
    settle();
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(articleCount(), 3);
    EXPECT_TRUE(f.grid->cellChanged(1, 4));
    f.grid->setActiveCell(1, 4);
    ui::sendKeys(QStringLiteral("A4~"));
    settle();
    EXPECT_EQ(articleCount(), 4);
    EXPECT_EQ(field(QStringLiteral("A4"), QStringLiteral("TARTI_QTEDISP")).num(), 3.0);
    EXPECT_TRUE(f.grid->rowBookmark(4).valid);

    // The row is written again, not added twice.
    f.grid->setActiveCell(2, 4);
    ui::sendKeys(QStringLiteral("6~"));
    settle();
    EXPECT_EQ(articleCount(), 4);
    EXPECT_EQ(field(QStringLiteral("A4"), QStringLiteral("TARTI_QTEDISP")).num(), 6.0);
}

TEST_F(GridBoundTest, without_autosave_the_changes_wait_for_save_changes) {
    FLISTE f(path);
    f.grid->setAutoSave(false);
    f.open();
    f.grid->setText(2, 1, QStringLiteral("99"));
    f.grid->setCellChanged(2, 1);
    f.grid->setActiveCell(1, 2);
    f.grid->deleteRows(3);
    EXPECT_EQ(columnTexts(*f.grid, 1), QStringList({"A1", "A2", ""}));  // the row count stays
    EXPECT_EQ(articleCount(), 3);
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_QTEDISP")).num(), 10.0);
    ASSERT_TRUE(f.grid->saveChanges());
    EXPECT_EQ(articleCount(), 2);
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_QTEDISP")).num(), 99.0);

    // With AutoSave, a deleted row's record goes at once.
    f.grid->setAutoSave(true);
    f.grid->deleteRows(1);
    EXPECT_EQ(articleCount(), 1);
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("A2"));
}

TEST_F(GridBoundTest, a_record_written_through_the_bound_boxes_shows_in_the_grid) {
    FLISTE f(path);
    auto* label = new ui::BoundTextBox(&f);
    label->setDataField(QStringLiteral("TARTI_QTEDISP"));
    label->setDataSource(f.data);
    f.open();
    f.data->moveNext();
    label->setText(QStringLiteral("8"));
    f.data->updateRecord();
    EXPECT_EQ(f.grid->text(2, 2), QStringLiteral("8.000"));
    EXPECT_EQ(f.grid->text(4, 2), QStringLiteral("10.00"));  // filled again
    EXPECT_EQ(f.data->recordset()->value(QStringLiteral("TARTI_CODART")).str(), QStringLiteral("A2"));
}

TEST_F(GridBoundTest, the_export_of_a_bound_list_reads_back_as_the_grid_shows_it) {
    FLISTE f(path);
    f.open();
    const QString file = dir.file(QStringLiteral("Liste.XLS"));
    ASSERT_TRUE(f.grid->exportToExcel(file, QStringLiteral("Feuille1"))) << f.grid->lastError().toStdString();
    const sheet::Workbook book = sheet::readWorkbook(file);
    EXPECT_EQ(book.sheetName, QStringLiteral("Feuille1"));
    const std::vector<std::vector<QVariant>> expected = f.grid->sheetValues();
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_EQ(size_t(book.rowCount()), expected.size());
    EXPECT_EQ(book.cell(0, 0), QVariant(QStringLiteral("Code")));
    EXPECT_EQ(book.cell(2, 3), QVariant(5.0));
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t c = 0; c < expected[r].size(); ++c) EXPECT_EQ(book.cell(int(r), int(c)), expected[r][c]) << r << "," << c;
}

TEST_F(GridBoundTest, a_grid_over_a_large_table_shows_its_first_screen_without_reading_every_record) {
    constexpr int Records = 50000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    EXPECT_EQ(f.grid->maxRows(), Records);
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("A000001"));
    const int firstScreen = f.grid->view()->rowAt(f.grid->view()->viewport()->height() - 1) + 1;
    EXPECT_GT(firstScreen, 3);
    EXPECT_GE(f.grid->storedRows(), firstScreen);
    EXPECT_LT(f.grid->storedRows(), 500);
    EXPECT_EQ(f.filled, f.grid->storedRows());
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    EXPECT_LT(rs->fetchedCount(), 1000);
    EXPECT_FALSE(rs->complete());

    // The rows further down are read when they are asked for.
    EXPECT_EQ(f.grid->text(1, Records), QStringLiteral("A050000"));
    EXPECT_EQ(f.grid->storedRows(), Records);
    EXPECT_EQ(f.grid->text(4, Records), QStringLiteral("0.00"));
    EXPECT_EQ(f.data->recordset()->value(QStringLiteral("TARTI_CODART")).str(), QStringLiteral("A000001"));  // still current
}

// A list opening reads the rows its grid shows with the query alone: no
// second statement passes over rows read already (with an order that needs a
// sort, each such statement sorts every record again), however tall the grid.
TEST_F(GridBoundTest, a_list_reads_the_screen_its_grid_shows_in_one_statement_whatever_its_height) {
    onlyArticles(3000);
    for (const int height : {300, 1500}) {
        SCOPED_TRACE(height);
        FLISTE f(path);
        f.resize(640, height);
        QStringList opening;
        std::optional<StatementLog> statements(std::in_place, *f.data);
        f.open();
        statements->texts.swap(opening);
        statements.reset();
        const int shown = f.grid->view()->rowAt(f.grid->view()->viewport()->height() - 1) + 1;
        EXPECT_GT(shown, height / 40);
        EXPECT_GE(f.grid->storedRows(), shown);
        EXPECT_EQ(f.grid->text(1, shown), QStringLiteral("A%1").arg(shown, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(opening.filter(QStringLiteral("ORDER BY TARTI_CODART"), Qt::CaseInsensitive).size(), 1)
            << opening.join(QLatin1Char('\n')).toStdString();
        // The grid reads the rows the query gave without going back to the
        // file, the current record included: the file is read under one
        // shared lock, taken once.
        EXPECT_EQ(opening.filter(QStringLiteral("rowid=?"), Qt::CaseInsensitive).size(), 0)
            << opening.join(QLatin1Char('\n')).toStdString();
    }
}

// Emptying a long list left uncounted does not count its records first (a
// walk through the whole table, for rows about to go).
TEST_F(GridBoundTest, a_long_list_emptied_by_max_rows_is_not_counted_first) {
    onlyArticles(3000);
    FLISTE f(path);
    f.open();
    QTest::mouseClick(f.grid->view()->viewport(), Qt::LeftButton, {}, f.grid->view()->visualRect(f.grid->model().index(2, 1)).center());
    ASSERT_EQ(f.grid->activeRow(), 3);
    StatementLog statements(*f.data);
    f.grid->setMaxRows(0);
    EXPECT_EQ(statements.count(QStringLiteral("COUNT(")), 0) << statements.all();
    EXPECT_EQ(f.grid->maxRows(), 0);
    EXPECT_EQ(f.grid->text(1, 1), QString());
}

TEST_F(GridBoundTest, a_long_list_is_shown_before_its_records_are_counted_and_counted_when_asked) {
    constexpr int Records = 3000;
    onlyArticles(Records);
    FLISTE f(path);
    f.data->setRecordSource(QStringLiteral("select * from TARTI where TARTI_QTEDISP > ? order by TARTI_CODART"), {10});
    f.open();
    const QAbstractItemModel* view = f.grid->view()->model();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("A000011"));
    // The view holds the rows read and a few to come, the set its first batch.
    const int shown = view->rowCount();
    EXPECT_GT(shown, f.grid->view()->rowAt(f.grid->view()->viewport()->height() - 1) + 1);
    EXPECT_LT(shown, 200);
    EXPECT_FALSE(rs->complete());

    // Scrolled to its end, the view grows as the rows are read.
    f.grid->setFocus();
    f.grid->view()->scrollToBottom();
    ui::renderImage(f);
    EXPECT_GT(view->rowCount(), shown);
    EXPECT_LT(view->rowCount(), Records - 10);
    EXPECT_EQ(f.grid->text(1, view->rowCount() - 1), QStringLiteral("A%1").arg(view->rowCount() + 9, 6, 10, QLatin1Char('0')));

    // Ctrl+End goes to the last record; MaxRows is the number of records.
    ui::sendKeys(QStringLiteral("^{END}"));
    settle();
    EXPECT_EQ(f.grid->activeRow(), Records - 10);
    EXPECT_EQ(f.grid->text(1, f.grid->activeRow()), QStringLiteral("A003000"));
    EXPECT_EQ(view->rowCount(), Records - 10);
    EXPECT_EQ(f.grid->maxRows(), Records - 10);

    // Asked for at once, MaxRows counts them before any row is read further;
    // a row past the ones the view holds is there as well.
    f.data->refresh();
    rs = querySet(f);  // the refresh made a new set
    ASSERT_NE(rs, nullptr);
    EXPECT_LT(view->rowCount(), 200);
    EXPECT_EQ(f.grid->maxRows(), Records - 10);
    EXPECT_EQ(view->rowCount(), Records - 10);
    EXPECT_LT(rs->fetchedCount(), 200);
    f.data->refresh();
    EXPECT_EQ(f.grid->text(1, 2500), QStringLiteral("A002510"));
    EXPECT_EQ(f.grid->text(1, Records - 9), QString());
    EXPECT_EQ(f.grid->maxRows(), Records - 10);

    // A short list is counted as it is opened; a new row typed at the end of
    // a long one not yet counted comes after every record.
    f.data->setRecordSource(QStringLiteral("select * from TARTI where TARTI_QTEDISP > ? order by TARTI_CODART"), {2990});
    f.data->refresh();
    EXPECT_EQ(view->rowCount(), 10);
    f.data->setRecordSource(QStringLiteral("select * from TARTI where TARTI_QTEDISP > ? order by TARTI_CODART"), {10});
    f.data->refresh();
    f.grid->setMaxRows(f.grid->maxRows() + 1);
    EXPECT_EQ(f.grid->maxRows(), Records - 9);
    EXPECT_EQ(f.grid->text(1, Records - 10), QStringLiteral("A003000"));
    EXPECT_EQ(f.grid->text(1, Records - 9), QString());
}

TEST_F(GridBoundTest, rows_passed_over_are_read_from_their_records_when_looked_at) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);

    // A row far down: the rows before it are stored without being read.
    f.grid->setActiveCell(1, 5000);
    ui::renderImage(f);
    EXPECT_EQ(f.grid->text(1, 5000), QStringLiteral("A005000"));
    EXPECT_GE(f.grid->storedRows(), 5000);
    EXPECT_LT(rs->fetchedCount(), 1000);
    EXPECT_LT(f.filled, 1000);

    // Someone else changes and deletes records not read yet: their rows
    // show them as they are when first looked at.
    db::Database other = db::Database::open(path);
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 0.5 WHERE TARTI_CODART = 'A001000'"), {},
                  db::Exec::FailOnError);
    other.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A001500'"), {}, db::Exec::FailOnError);
    EXPECT_EQ(f.grid->value(2, 1000), QVariant(0.5));
    EXPECT_EQ(f.grid->text(1, 1500), QString());
    EXPECT_EQ(f.grid->text(1, 1501), QStringLiteral("A001501"));

    // The data-fill event comes for a row once it is read.
    const int before = f.filled;
    EXPECT_EQ(f.grid->text(4, 2500), QStringLiteral("0.00"));
    EXPECT_GT(f.filled, before);
    EXPECT_EQ(f.grid->text(2, 2500), QStringLiteral("2500.000"));

    // A row changed among rows not read is written to its own record.
    f.grid->setText(2, 3000, QStringLiteral("12"));
    f.grid->markRowChanged(3000);
    EXPECT_TRUE(f.grid->saveChanges());
    EXPECT_EQ(field(QStringLiteral("A003000"), QStringLiteral("TARTI_QTEDISP")).num(), 12);
    EXPECT_EQ(field(QStringLiteral("A002999"), QStringLiteral("TARTI_QTEDISP")).num(), 2999);

    // Sorting rows not read yet sorts their values; the export has every row.
    f.grid->sortRows(2, false, 2990, 3010);
    EXPECT_EQ(f.grid->text(1, 2990), QStringLiteral("A003010"));
    EXPECT_EQ(f.grid->text(1, 3009), QStringLiteral("A002990"));
    EXPECT_EQ(f.grid->text(1, 3010), QStringLiteral("A003000"));  // 12 now
    const std::vector<std::vector<QVariant>> values = f.grid->sheetValues();
    ASSERT_EQ(values.size(), size_t(Records + 1));
    EXPECT_EQ(values[4000][0], QVariant(QStringLiteral("A004000")));
    EXPECT_EQ(values[Records][0], QVariant(QStringLiteral("A006000")));
}

TEST_F(GridBoundTest, a_grid_walked_down_a_long_list_holds_the_fields_of_a_few_screens_only) {
    constexpr int Records = 20000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    // A row the user changed, and one the program coloured outside data fill.
    f.grid->setText(2, 100, QStringLiteral("9"));
    f.grid->markRowChanged(100);
    f.grid->setRow(200);
    f.grid->setCol(1);
    f.grid->setForeColor(Qt::red);
    const auto readRows = [&f] {
        int n = 0;
        for (int r = 1; r <= f.grid->storedRows(); ++r) n += f.grid->model().peekRow(r)->unread ? 0 : 1;
        return n;
    };
    for (int r = 1; r <= Records; r += 40) {
        f.grid->setActiveCell(1, r);
        ui::renderImage(f);
        ASSERT_EQ(f.grid->text(1, r), QStringLiteral("A%1").arg(r, 6, 10, QLatin1Char('0')));
    }
    EXPECT_LE(readRows(), 3000);
    EXPECT_LE(rs->fetchedCount(), 5000);

    // Rows read again are as they were read first, data fill included;
    // what the user or the program put in a row stays.
    EXPECT_EQ(f.grid->text(1, 10), QStringLiteral("A000010"));
    EXPECT_EQ(f.grid->text(4, 10), QStringLiteral("0.00"));  // the value data fill works out
    EXPECT_EQ(f.grid->text(2, 100), QStringLiteral("9.000"));
    f.grid->setRow(200);
    f.grid->setCol(1);
    EXPECT_EQ(f.grid->foreColor(), QColor(Qt::red));
    f.data->recordset()->moveFirst();
    f.data->recordset()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QStringLiteral("A000300")});
    EXPECT_EQ(f.data->recordset()->value(QStringLiteral("TARTI_QTEDISP")).num(), 300);
    EXPECT_TRUE(f.grid->saveChanges());
    EXPECT_EQ(field(QStringLiteral("A000100"), QStringLiteral("TARTI_QTEDISP")).num(), 9);
}

TEST_F(GridBoundTest, a_record_found_far_down_the_list_is_the_one_its_grid_row_shows) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    base.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Écrou inox' WHERE TARTI_CODART IN ('A004321', 'A005432')"));
    FLISTE f(path);
    f.open();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    const QString criteria = QStringLiteral("TARTI_LIBART = ?");
    const db::Params lib{QStringLiteral("ÉCROU INOX")};
    // The row shown for each record found, from the grid's own rows.
    auto rowOfCurrent = [&] {
        const db::Bookmark mark = f.data->recordset()->bookmark();
        for (int r = 1; r <= Records && f.grid->model().ensureStored(r); ++r)
            if (f.grid->rowBookmark(r) == mark) return r;
        return 0;
    };

    ASSERT_TRUE(f.data->findFirst(criteria, lib));
    EXPECT_FALSE(rs->noMatch());
    EXPECT_EQ(rowOfCurrent(), 4321);
    EXPECT_EQ(f.grid->text(1, 4321), QStringLiteral("A004321"));
    ASSERT_TRUE(f.data->findNext(criteria, lib));
    EXPECT_EQ(rowOfCurrent(), 5432);
    ASSERT_TRUE(f.data->findNext(criteria, lib));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(f.data->recordset()->value(QStringLiteral("TARTI_CODART")).str(), QStringLiteral("A005432"));

    // A row changed in the grid is written through the set: the next find
    // still lands on the record its grid row shows.
    f.grid->setFocus();
    f.grid->setActiveCell(2, 10);
    ui::sendKeys(QStringLiteral("7,5~"));
    settle();
    EXPECT_EQ(field(QStringLiteral("A000010"), QStringLiteral("TARTI_QTEDISP")).num(), 7.5);
    ASSERT_TRUE(f.data->findFirst(QStringLiteral("TARTI_QTEDISP = 7.5")));
    EXPECT_EQ(rowOfCurrent(), 10);
    ASSERT_TRUE(f.data->findNext(criteria, lib));
    EXPECT_EQ(rowOfCurrent(), 4321);
    EXPECT_EQ(f.grid->text(2, 10), QStringLiteral("7.500"));
}

// A list placed far down at a code not found, before any row above is read:
// the grid row of the record found, the rows above it walked up past the runs
// read at a time, Ctrl+Home and Ctrl+End, and MaxRows are those of a list read whole.
TEST_F(GridBoundTest, a_list_placed_far_down_shows_the_rows_of_a_list_read_whole) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    const auto code = [](int n) { return QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0')); };
    ASSERT_TRUE(f.data->findFirst(QStringLiteral("TARTI_CODART >= ?"), {code(4321) + QStringLiteral("Z")}));
    EXPECT_LT(rs->fetchedCount(), 1000);
    const db::Bookmark mark = f.data->recordset()->bookmark();
    ASSERT_TRUE(f.grid->model().ensureStored(4322));
    EXPECT_EQ(f.grid->rowBookmark(4322), mark);
    f.grid->setFocus();
    f.grid->setActiveCell(1, 4322);
    settle();
    EXPECT_EQ(f.grid->text(1, 4322), code(4322));
    QStringList up, expected;
    for (int r = 4322; r >= 1; --r) {
        up.append(f.grid->text(1, r));
        expected.append(code(r));
    }
    EXPECT_EQ(up, expected);
    EXPECT_EQ(f.grid->text(2, 1), QStringLiteral("1.000"));

    ui::sendKeys(QStringLiteral("^{HOME}"));
    settle();
    EXPECT_EQ(f.grid->activeRow(), 1);
    ui::sendKeys(QStringLiteral("^{END}"));
    settle();
    EXPECT_EQ(f.grid->activeRow(), Records);
    EXPECT_EQ(f.grid->text(1, Records), code(Records));
    EXPECT_EQ(f.grid->maxRows(), Records);
    EXPECT_EQ(columnTexts(*f.grid, 1).size(), Records);
    EXPECT_EQ(columnTexts(*f.grid, 1).at(2999), code(3000));
}

TEST_F(GridBoundTest, the_record_to_read_next_deleted_through_the_data_control_loses_no_row) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    auto* rs = querySet(f);
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(f.grid->text(1, 5000), QStringLiteral("A005000"));  // rows passed over, then read from a little before
    const int stored = f.grid->storedRows();
    ASSERT_GE(stored, 5000);

    // The data control deletes the record just after the last row read.
    ASSERT_TRUE(f.data->setBookmark(f.grid->rowBookmark(stored)));
    ASSERT_TRUE(f.data->moveNext());
    const QString gone = f.data->recordset()->value(QStringLiteral("TARTI_CODART")).str();
    ASSERT_EQ(gone, QStringLiteral("A%1").arg(stored + 1, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(f.data->deleteRecord());

    // The rows after it follow on, none twice, none read that was not asked for.
    EXPECT_EQ(f.grid->text(1, stored + 1), QStringLiteral("A%1").arg(stored + 2, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(f.grid->text(1, stored + 100), QStringLiteral("A%1").arg(stored + 101, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(f.grid->text(1, stored), QStringLiteral("A%1").arg(stored, 6, 10, QLatin1Char('0')));
    EXPECT_LT(rs->fetchedCount(), 1000);
    EXPECT_EQ(f.grid->text(1, Records - 1), QStringLiteral("A006000"));
    EXPECT_EQ(f.grid->maxRows(), Records - 1);
}

TEST_F(GridBoundTest, a_row_deleted_while_the_user_types_in_it_is_neither_written_nor_refused) {
    struct Case {
        const char* name;
        int row;         // the row typed in, then deleted; 4: a new row
        QString typed;   // what is typed into it, the last cell's edit left open
    };
    const Case cases[] = {
        {"a new row, its first cell ended, the second being typed", 4, QStringLiteral("A9{TAB}5")},
        {"a new row, its first cell being typed", 4, QStringLiteral("A9")},
        {"a new row, its cells ended, the active cell still in it", 4, QStringLiteral("A9{TAB}5{TAB}")},
        {"a record, a cell ended, another being typed", 2, QStringLiteral("{TAB}77{TAB}8")},
        {"a record, its cells ended, the active cell still in it", 2, QStringLiteral("{TAB}77{TAB}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.execute(QStringLiteral("DELETE FROM TARTI"));
        addArticle(QStringLiteral("A1"), QStringLiteral("Vis"), 10, 2.5);
        addArticle(QStringLiteral("A2"), QStringLiteral("Ecrou"), 4, 1.25);
        addArticle(QStringLiteral("A3"), QStringLiteral("Rondelle"), 0.5, 0.1);
        ui::Script script;  // a box shown fails the case
        FLISTE f(path);
        f.open();
        f.grid->setFocus();
        if (c.row > f.grid->maxRows()) f.grid->setMaxRows(c.row);
        f.grid->setActiveCell(1, c.row);
        ui::sendKeys(c.typed);
        settle();
        ASSERT_EQ(f.grid->activeRow(), c.row);
        f.grid->deleteRows(c.row);
        settle();
        // Moving about writes nothing of the row that went.
        ui::sendKeys(QStringLiteral("{UP}{DOWN}{UP}"));
        settle();
        EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
        const QStringList left = c.row == 2 ? QStringList({"A1", "A3"}) : QStringList({"A1", "A2", "A3"});
        EXPECT_EQ(columnTexts(*f.grid, 1).mid(0, left.size()), left);
        EXPECT_EQ(articleCount(), left.size());
        for (const QString& code : left) EXPECT_NE(field(code, QStringLiteral("TARTI_QTEDISP")).num(), 77.0);
        f.close();
    }
}

// A list placed far down makes rows only for the records it shows or
// visits; rows put in, deleted and moved across the records passed over,
// and a record passed over deleted through the data control, leave every
// other row showing its own record, once, in the list's order.
TEST_F(GridBoundTest, a_list_placed_far_down_makes_only_the_rows_it_shows_and_keeps_them_through_changes) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    const auto code = [](int n) { return QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0')); };
    ASSERT_TRUE(f.data->findFirst(QStringLiteral("TARTI_CODART >= ?"), {code(4321) + QStringLiteral("Z")}));
    ASSERT_TRUE(f.grid->model().ensureStored(4322));
    EXPECT_EQ(f.grid->rowBookmark(4322), f.data->recordset()->bookmark());
    f.grid->setFocus();
    f.grid->setActiveCell(1, 4322);
    settle();
    ui::renderImage(f);
    ui::GridModel& model = f.grid->model();
    EXPECT_GE(model.storedRows(), 4322);
    EXPECT_LT(model.storedRows() - model.runRows(), 600);  // row objects made
    EXPECT_EQ(f.grid->text(1, 4322), code(4322));
    EXPECT_EQ(f.grid->text(1, 2500), code(2500));  // a row visited among those passed over
    EXPECT_LT(model.storedRows() - model.runRows(), 700);

    // A record passed over deleted through the data control: no row shows a
    // record twice, the rows further down are as they were.
    ASSERT_TRUE(f.data->findFirst(QStringLiteral("TARTI_CODART = ?"), {code(1500)}));
    ASSERT_TRUE(f.data->deleteRecord());

    // Two blank rows put in, a record deleted with its row, rows moved: all
    // across rows passed over.
    f.grid->insertRows(3000, 2);
    EXPECT_EQ(f.grid->text(1, 3000), QString());
    EXPECT_EQ(f.grid->text(1, 3002), code(3000));
    f.grid->deleteRows(3502);
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = ?"), {code(3500)}).toInt64(), 0);
    EXPECT_EQ(f.grid->text(1, 3502), code(3501));
    f.grid->moveRows(100, 101, 4000);
    EXPECT_EQ(f.grid->text(1, 100), code(102));
    EXPECT_EQ(f.grid->text(1, 3998), code(100));
    EXPECT_EQ(f.grid->text(1, 4000), code(3999));

    QStringList shown;
    for (int r = 1; r <= f.grid->maxRows(); ++r)
        if (const QString t = f.grid->text(1, r); !t.isEmpty()) shown.append(t);
    QStringList expected;
    for (int n = 1; n <= Records; ++n)
        if (n != 1500 && n != 3500) expected.append(code(n));
    expected.move(expected.indexOf(code(100)), expected.indexOf(code(3999)) - 1);
    expected.move(expected.indexOf(code(101)), expected.indexOf(code(3999)) - 1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.grid->text(1, 4322), code(4321));
    EXPECT_EQ(f.grid->maxRows(), Records + 2);  // deleting a row leaves MaxRows as it is
}

// The row headers of rows passed over are told without making or reading
// their rows when nothing could give them a header of their own; with a
// data-fill handler the rows are read for them, as the handler may.
TEST_F(GridBoundTest, row_headers_of_rows_passed_over_are_those_the_rows_would_show) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    QObject::disconnect(f.grid, &ui::Grid::dataFill, nullptr, nullptr);
    f.grid->setRow(-1);
    f.grid->setCol(0);
    f.grid->setFontBold(true);
    f.open();
    ui::GridModel& model = f.grid->model();
    ASSERT_TRUE(model.ensureStored(5000));
    const int runRows = model.runRows();
    ASSERT_GT(runRows, 4000);
    const QVariant boldFont = model.headerData(0, Qt::Vertical, Qt::FontRole);
    ASSERT_TRUE(boldFont.value<QFont>().bold());
    EXPECT_EQ(model.headerData(2999, Qt::Vertical, Qt::DisplayRole), QVariant(QStringLiteral("3000")));
    EXPECT_EQ(model.headerData(2999, Qt::Vertical, Qt::FontRole), boldFont);
    EXPECT_EQ(model.headerData(2999, Qt::Vertical, Qt::ForegroundRole), model.headerData(0, Qt::Vertical, Qt::ForegroundRole));
    EXPECT_EQ(model.runRows(), runRows);  // no row made

    // A handler that writes in the row headers: the rows are read for them.
    const QMetaObject::Connection filler = QObject::connect(
        f.grid, &ui::Grid::dataFill, f.grid, [&f](int row) { f.grid->setText(0, row, QStringLiteral("*")); });
    EXPECT_EQ(model.headerData(2999, Qt::Vertical, Qt::DisplayRole), QVariant(QStringLiteral("*")));
    EXPECT_LT(model.runRows(), runRows);
    // The handler reaches the window through f: gone before the window is.
    QObject::disconnect(filler);
}

// Rows looked at from the bottom up, as the view measures its row headers
// from the last one: the unread rows just above are read with them, each
// row from its own record, once; a record deleted meanwhile by another
// workstation leaves its row blank and the rows below it in place, and a
// row holding the user's change stops the block.
TEST_F(GridBoundTest, rows_looked_at_from_the_bottom_up_are_read_a_block_at_a_time_each_from_its_own_record) {
    constexpr int Records = 6000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    const auto code = [](int n) { return QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0')); };
    ui::GridModel& model = f.grid->model();
    ASSERT_TRUE(model.ensureStored(Records));
    int firstUnread = Records;
    while (firstUnread > 1 && !model.peekRow(firstUnread)->unread) --firstUnread;
    ASSERT_GT(firstUnread, 5500);  // the last rows read, the others passed over

    // One row looked at: the block above it is read with it, not beyond.
    const int filled = f.filled;
    EXPECT_EQ(f.grid->text(1, firstUnread), code(firstUnread));
    EXPECT_FALSE(model.peekRow(firstUnread - 1)->unread);
    EXPECT_FALSE(model.peekRow(firstUnread - 63)->unread);
    EXPECT_TRUE(model.peekRow(firstUnread - 64)->unread);
    EXPECT_EQ(f.filled - filled, 64);

    // Another workstation deletes and changes records not read yet; the
    // user changes a row among them.
    db::Database other = db::Database::open(path);
    other.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A005700'"), {}, db::Exec::FailOnError);
    other.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 0.5 WHERE TARTI_CODART = 'A005650'"), {},
                  db::Exec::FailOnError);
    f.grid->setText(2, 5600, QStringLiteral("9"));
    f.grid->markRowChanged(5600);

    const int before = f.filled;
    QStringList up, expected;
    for (int r = firstUnread - 64; r >= 5000; --r) {
        up.append(f.grid->text(1, r));
        expected.append(r == 5700 ? QString() : code(r));
    }
    EXPECT_EQ(up, expected);
    EXPECT_EQ(f.grid->value(2, 5650), QVariant(0.5));
    EXPECT_EQ(f.grid->text(2, 5600), QStringLiteral("9.000"));
    EXPECT_EQ(f.grid->text(2, 5599), QStringLiteral("5599.000"));
    EXPECT_EQ(f.grid->text(4, 5001), QStringLiteral("0.00"));  // data fill ran on rows read from above
    EXPECT_LE(f.filled - before, firstUnread - 64 - 5000 + 1);  // each row filled once
    EXPECT_TRUE(f.grid->saveChanges());
    EXPECT_EQ(field(QStringLiteral("A005600"), QStringLiteral("TARTI_QTEDISP")).num(), 9);
    EXPECT_EQ(field(QStringLiteral("A005599"), QStringLiteral("TARTI_QTEDISP")).num(), 5599);
}

// Walked through a long list, a grid keeps row objects around the rows it
// works on only; the rows it let go show their records again when visited,
// and rows holding something of their own are kept.
TEST_F(GridBoundTest, a_grid_walked_through_a_long_list_keeps_row_objects_for_a_few_screens_only) {
    constexpr int Records = 20000;
    onlyArticles(Records);
    FLISTE f(path);
    f.open();
    const auto code = [](int n) { return QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0')); };
    f.grid->setText(2, 300, QStringLiteral("9"));
    f.grid->setRowHidden(400, true);
    for (int r = 1; r <= Records; r += 40) {
        f.grid->setActiveCell(1, r);
        ui::renderImage(f);
    }
    ui::GridModel& model = f.grid->model();
    EXPECT_GE(model.storedRows(), Records - 40);
    EXPECT_LT(model.storedRows() - model.runRows(), 4000);
    for (int r : {1, 299, 301, 5000, 12345, Records}) EXPECT_EQ(f.grid->text(1, r), code(r));
    EXPECT_EQ(f.grid->text(2, 300), QStringLiteral("9.000"));
    EXPECT_TRUE(f.grid->rowHidden(400));
    EXPECT_EQ(f.grid->text(4, 5000), QStringLiteral("0.00"));  // data fill ran again
    EXPECT_EQ(columnTexts(*f.grid, 1).at(7776), code(7777));
}

// A list read through twice from top to bottom (a total, then a print or an
// export) shows every record the second time as well, whatever its source:
// rows let go on the way are read again from their own records, also when
// the set cannot pass over records (grouped or worked-out columns).
TEST_F(GridBoundTest, a_long_list_read_through_twice_shows_every_record_each_time_whatever_its_source) {
    constexpr int Records = 3000;
    onlyArticles(Records);
    const auto code = [](int n) { return QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0')); };
    QStringList codes, quantities;
    for (int r = 1; r <= Records; ++r) codes.append(code(r)), quantities.append(QStringLiteral("%1.000").arg(r));
    struct Case {
        const char* what;
        const char* source;
    };
    const Case cases[] = {
        {"a table's fields", "select * from TARTI order by TARTI_CODART"},
        {"a grouped query", "select TARTI_CODART, Sum(TARTI_QTEDISP) as TARTI_QTEDISP, Max(TARTI_PMP) as TARTI_PMP "
                            "from TARTI group by TARTI_CODART order by TARTI_CODART"},
        {"a worked-out column", "select TARTI_CODART, TARTI_QTEDISP + 0 as TARTI_QTEDISP, TARTI_PMP from TARTI "
                                "order by TARTI_CODART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLISTE f(path);
        f.data->setRecordSource(QString::fromLatin1(c.source));
        f.open();
        ASSERT_EQ(f.grid->maxRows(), Records);
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(columnTexts(*f.grid, 1), codes);
            EXPECT_EQ(columnTexts(*f.grid, 2), quantities);
        }
        EXPECT_EQ(f.grid->text(4, 1), QStringLiteral("0.00"));  // data fill ran again on a row read again
    }
}

// A set that reads all its records with its first batch gives their number
// itself; a longer one is counted. Either way the grid holds one row for
// each record, the last one included, and no more.
TEST_F(GridBoundTest, a_list_that_cannot_pass_over_records_has_as_many_rows_as_records_whether_short_or_long) {
    struct Case {
        const char* what;
        const char* source;
        bool readOnly;
    };
    const Case sources[] = {
        {"a read-only list", "select * from TARTI order by TARTI_CODART", true},
        {"a grouped query", "select TARTI_CODART, Sum(TARTI_QTEDISP) as TARTI_QTEDISP from TARTI group by TARTI_CODART "
                            "order by TARTI_CODART",
         false},
    };
    for (const int records : {0, 1, 63, 64, 65, 300}) {
        onlyArticles(records);
        for (const Case& c : sources) {
            SCOPED_TRACE(QStringLiteral("%1, %2 records").arg(QString::fromLatin1(c.what)).arg(records).toStdString());
            FLISTE f(path);
            f.data->setReadOnly(c.readOnly);
            f.data->setRecordSource(QString::fromLatin1(c.source));
            f.open();
            ASSERT_NE(f.data->recordset(), nullptr);
            EXPECT_FALSE(f.data->recordset()->canSkipRows());
            EXPECT_EQ(f.grid->view()->model()->rowCount(), records);
            EXPECT_EQ(f.grid->maxRows(), records);
            if (records > 0) EXPECT_EQ(f.grid->text(1, records), QStringLiteral("A%1").arg(records, 6, 10, QLatin1Char('0')));
            EXPECT_EQ(f.grid->text(1, records + 1), QString());
        }
    }
}

// A column is never drawn narrower than its header's text: each time a list
// is refreshed after its header's text, its own font, the window's font or
// its style sheet changed, each column is as wide as in a list opened
// afresh in that state, and the changed column follows its header.
TEST_F(GridBoundTest, a_refreshed_list_draws_its_columns_as_wide_as_their_headers_need_whatever_changed) {
    struct Step {
        const char* what;
        std::function<void(FLISTE&)> change;
        int col;    // the column that follows the change:
        int wider;  // 1 wider than before, -1 narrower
    };
    const auto title = [](int col, const char* text) {
        return [col, text](FLISTE& f) { f.grid->setText(col, 0, QString::fromUtf8(text)); };
    };
    const Step steps[] = {
        {"a longer title", title(2, "Quantité disponible en stock"), 2, 1},
        {"another one", title(3, "Prix moyen pondéré"), 3, 1},
        {"that one in bold",
         [](FLISTE& f) {
             f.grid->setRow(0);
             f.grid->setCol(3);
             f.grid->setFontBold(true);
         },
         3, 1},
        {"the window's font larger",
         [](FLISTE& f) {
             QFont larger = f.font();
             larger.setPointSizeF(larger.pointSizeF() * 1.5);
             f.setFont(larger);
         },
         2, 1},
        {"a style sheet giving the headers a larger font",
         [](FLISTE& f) { f.setStyleSheet(QStringLiteral("QHeaderView { font-size: 40px; }")); }, 2, 1},
        {"a shorter title", title(2, "Qté"), 2, -1},
    };
    const auto widths = [](FLISTE& f) {
        std::vector<int> out;
        for (int c = 0; c < f.grid->maxCols(); ++c) out.push_back(f.grid->view()->horizontalHeader()->sectionSize(c));
        return out;
    };
    // One list through every step, refreshed after each; then, one at a
    // time (a window exists once), a list opened afresh after each step.
    std::vector<std::vector<int>> refreshed, fresh;
    {
        FLISTE f(path);
        f.open();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const int before = widths(f)[step.col - 1];
            step.change(f);
            f.grid->setMaxRows(0);
            f.data->refresh();
            ui::renderImage(f);
            refreshed.push_back(widths(f));
            EXPECT_EQ(testsupport::cutHeaders(*f.grid).join(QLatin1String("; ")).toStdString(), "");
            if (step.wider > 0) EXPECT_GT(widths(f)[step.col - 1], before);
            else EXPECT_LT(widths(f)[step.col - 1], before);
        }
    }
    for (size_t n = 1; n <= std::size(steps); ++n) {
        FLISTE f(path);
        for (size_t i = 0; i < n; ++i) steps[i].change(f);
        f.open();
        fresh.push_back(widths(f));
    }
    for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(refreshed[i], fresh[i]) << steps[i].what;
}
