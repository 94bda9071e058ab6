/*
 * Gives the list tests something real to work on: a database file in a temporary directory with
 * one table of six rows, and a window whose hidden data control feeds a grid from that file. SetUp
 * builds the table first and the window after it, then makes the temporary directory the current
 * one. A test calls open with a query to show the window and load the rows, then moves the active
 * cell to the column the tested operation should use. TearDown restores the directory and clears
 * the state that tests share, so the order in which they run does not matter.
 */
#pragma once
// Fixture of the list operations: a movement-like table in a real database
// file, and a list window whose grid is bound to a data control reading it.
// Columns: 1 code (text edit), 2 label (text edit), 3 quantity (decimal),
// 4 date, 5 flag (check box), 6 number (number cell), 7 no data field,
// 8 amount (a Currency field shown as text), 9 the same amount (decimal),
// 10 the date shown as text.

#include "TempDir.h"
#include "platform/db/Database.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/Liste_Op.h"
#include "shell/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Stands in the global namespace beside QString because GoogleTest looks for PrintTo by
// argument-dependent lookup; inside listtest it would not be found for a QString.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace listtest {

class FLISTE : public ui::Form {
public:
    explicit FLISTE(const QString& file) : ui::Form(QStringLiteral("FLISTE")) {
        auto* layout = new QVBoxLayout(this);
        data = new ui::DataControl(this);
        ui::setControlName(data, QStringLiteral("DBD_Liste"));
        data->setDatabaseName(file);
        data->hide();
        grid = new ui::Grid(this);
        ui::setControlName(grid, QStringLiteral("DBG_Liste"));
        grid->setMaxCols(10);
        const char* headers[] = {"Code", "Libellé", "Qté", "Date", "Lot", "N°", "Valeur", "Montant", "Montant", "Le"};
        const char* fields[] = {"L_CODE", "L_LIB", "L_QTE", "L_DATE", "L_OK", "L_NUM", "", "L_MONT", "L_MONT", "L_DATE"};
        const ui::CellType types[] = {ui::CellType::Edit,       ui::CellType::Edit,   ui::CellType::Float,
                                      ui::CellType::Date,       ui::CellType::CheckBox, ui::CellType::Number,
                                      ui::CellType::StaticText, ui::CellType::StaticText, ui::CellType::Float,
                                      ui::CellType::StaticText};
        // Grid columns count from 1 and the arrays from 0, so column 3 takes headers[2], the field
        // L_QTE and a Float cell with two decimals. Row 0 holds the headers.
        for (int c = 1; c <= 10; ++c) {
            grid->setText(c, 0, QString::fromUtf8(headers[c - 1]));
            grid->setDataField(c, QString::fromUtf8(fields[c - 1]));
            grid->setRow(-1);
            grid->setCol(c);
            grid->setCellType(types[c - 1]);
            if (c == 3 || c == 9) grid->setDecimals(2);
        }
        layout->addWidget(data);
        layout->addWidget(grid);
        resize(700, 400);
        grid->setDataSource(data);
    }

    // The values in params fill the question marks of sql in order. Pending events are run before
    // returning, so a test can read the grid straight away.
    void open(const QString& sql, const db::Params& params = {}) {
        show();
        data->setRecordSource(sql, params);
        data->refresh();
        QCoreApplication::processEvents();
    }

    // The codes shown by the grid, top to bottom.
    QStringList codes() const {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r) out << grid->text(1, r);
        return out;
    }

    // Makes the cell of that column on row 1 the active one.
    void onColumn(int col, int row = 1) { grid->setActiveCell(col, row); }

    ui::DataControl* data;
    ui::Grid* grid;
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Done here and again in TearDown, so a test starts from the same state whatever ran
        // before it.
        services::resetListeOp();
        path = dir.file(QStringLiteral("NOLURANK.MDB"));
        base = db::Database::create(path);
        using db::FieldDef;
        base.createTable({QStringLiteral("TLISTE"),
                          {FieldDef::counter("L_ID"), FieldDef::text("L_CODE", 20), FieldDef::text("L_LIB", 40),
                           FieldDef::dbl("L_QTE"), FieldDef::dateTime("L_DATE"), FieldDef::boolean("L_OK"),
                           FieldDef::longInt("L_NUM"), FieldDef::currency("L_MONT")},
                          {db::IndexDef::primaryKey({{"L_ID"}})}});
        const auto day = [](int y, int m, int d) { return db::Value(db::makeDateTime(QDate(y, m, d))); };
        // The rows differ on purpose: a2 and C1 tie at 2.5, a2 and B_2 share a date, B1 has none,
        // and labels hold accents, a quote, a percent sign and an underscore. L_ID is a counter
        // left out of the INSERT, so it follows this order.
        add("A1", "Vis M6", 10, day(2024, 1, 15), true, 1, 1234.5);
        add("a2", "Écrou l'acier", 2.5, day(2024, 2, 1), false, 2, 2.5);
        add("B1", "Rondelle 50%", 0.5, db::Null, true, 3, 0.5);
        add("B_2", "Clé_plate", 7, day(2024, 2, 1), false, 4, 1234567.891);
        add("C1", "écrou laiton", 2.5, day(2023, 12, 31), false, 5, -3);
        add("C2", "Rondelle 500", 12, day(2024, 3, 1), false, 6, 1000);
        window.emplace(path);
        previousDir = QDir::currentPath();
        // Exports are looked for in the temporary directory, so it becomes the current one once
        // the old path is saved.
        QDir::setCurrent(dir.path());
    }

    void TearDown() override {
        QDir::setCurrent(previousDir);
        window.reset();
        ui::forms().discardAll();
        // Widgets released with deleteLater go when this event is delivered; sending it now
        // destroys them within the test that made them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        base.close();
        services::resetListeOp();
        shell::resetTranslation();
    }

    void add(const char* code, const char* lib, double qte, const db::Value& date, bool ok, int num, double amount) {
        base.execute(QStringLiteral("INSERT INTO TLISTE (L_CODE, L_LIB, L_QTE, L_DATE, L_OK, L_NUM, L_MONT) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(code), QString::fromUtf8(lib), qte, date, ok, num, db::Value(db::Currency::fromDouble(amount))},
                     db::Exec::FailOnError);
    }

    static QStringList list(std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* i : items) out << QString::fromUtf8(i);
        return out;
    }

    FLISTE& w() { return *window; }

    testsupport::TempDir dir;
    QString path, previousDir;
    db::Database base;
    // Optional because the window needs the path of a database that SetUp has yet to create, and
    // must be destroyed before the database is closed.
    std::optional<FLISTE> window;
    const QString kAll = QStringLiteral("select * from TLISTE order by L_ID");
};

}  // namespace listtest
