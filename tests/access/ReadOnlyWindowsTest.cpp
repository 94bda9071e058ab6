// The windows the main menu opens today, opened from their item by a profile
// whose right on it is read-only: every way of writing (buttons, keys, grid
// edits, a macro played) leaves every table as it was, no box shows, and the
// caption carries " (Lecture seule)" once. With the right to write, the same
// ways write.

#include "AdminFixture.h"
#include "services/FMACRO.h"
#include "services/Macros.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace accessctl;
using accesstest::AdminTest;

namespace {

// Every row of every table of a database, as text, table by table.
QStringList dumpOf(db::Database& base) {
    QStringList out;
    auto tables = base.openRecordset(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), db::RecordsetType::Snapshot);
    for (; !tables->eof(); tables->moveNext()) {
        const QString table = tables->value(0).str();
        out << QStringLiteral("== ") + table;
        auto rows = base.openRecordset(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table),
                                       db::RecordsetType::Snapshot);
        for (; !rows->eof(); rows->moveNext()) {
            QStringList row;
            for (int c = 0; c < rows->fieldCount(); ++c) row << rows->value(c).str();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

}  // namespace

class ReadOnlyWindows : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FMACRO"), []() -> ui::Form& { return ui::form<services::FMACRO>(); });
        addProfile(QStringLiteral("LECTEUR"), QStringLiteral("ABCD"));
        addProfile(QStringLiteral("AUTRE"), QStringLiteral("EFGH"));
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES (?, ?, ?)"),
            {QStringLiteral("Saisie"), QStringLiteral("*"), QStringLiteral("{END}x{F10}")});
    }

    // The profile's right on the two items, marked on the main window as the login marks it.
    void logIn(int right) {
        shell::DB_Stock.execute(
            QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM IN ('M_SECURITE', 'M_MACROS')"), {right});
        Profil_Courant = QStringLiteral("LECTEUR");
        applyMenuRights(shell::DB_Stock, Profil_Courant);
    }
};

TEST_F(ReadOnlyWindows, every_write_path_of_every_window_writes_only_with_the_right_to_write) {
    // One way of writing in a window: run on the window opened from its item,
    // with the answers a user would give when the window asks (only asked
    // with the right to write).
    struct Path {
        const char* window;
        const char* item;
        const char* name;
        std::function<void(ui::Form&, ui::Script&, bool readOnly)> run;
    };
    auto focusOn = [](ui::Form& f, const char* name) {
        auto* w = f.control<QWidget>(QString::fromLatin1(name));
        f.activateWindow();
        w->setFocus();
    };
    auto typeIn = [this](ui::Form& f, const char* gridName, int col, int row, const QString& keys) {
        auto* g = f.control<ui::Grid>(QString::fromLatin1(gridName));
        g->setFocus();
        g->setActiveCell(col, row);
        ui::sendKeys(keys);
        settle();
    };
    const Path paths[] = {
        {"FMACRO", "M_MACROS", "Nouveau, a name typed, Enregistrer",
         [&](ui::Form& f, ui::Script&, bool) {
             f.click(QStringLiteral("Cmd_ADD"));
             focusOn(f, "CTX_NOMMACRO");
             ui::sendKeys(QStringLiteral("Autre"));
             settle();
             f.click(QStringLiteral("Cmd_Update"));
         }},
        {"FMACRO", "M_MACROS", "text typed, then F10",
         [&](ui::Form& f, ui::Script&, bool) {
             focusOn(f, "CTX_DETMACRO");
             ui::sendKeys(QStringLiteral("{END}y{F10}"));
             settle();
         }},
        {"FMACRO", "M_MACROS", "a code of the key list put in, then F10 in the list",
         [&](ui::Form& f, ui::Script&, bool) {
             emit f.control<ui::Grid>(QStringLiteral("DBG_AIDE"))->dblClick(1, 4);
             typeIn(f, "DBG_AIDE", 1, 1, QStringLiteral("{F10}"));
         }},
        {"FMACRO", "M_MACROS", "Delete in the list of macros",
         [&](ui::Form& f, ui::Script& script, bool readOnly) {
             if (!readOnly) script.answer(ui::vbYes);
             typeIn(f, "DBG_LSTMAC", 1, 1, QStringLiteral("{DEL}"));
         }},
        {"FMACRO", "M_MACROS", "a macro played into the text",
         [&](ui::Form& f, ui::Script&, bool) {
             focusOn(f, "CTX_DETMACRO");
             services::Lancer_Macro();
             settle();
         }},
        {"F_INIMDP", "M_SECURITE", "Nouveau profil",
         [&](ui::Form& f, ui::Script& script, bool readOnly) {
             if (!readOnly) script.answerInput(QStringLiteral("NOUVEAU"));
             f.click(QStringLiteral("Cmd_ADD"));
             settle();
         }},
        {"F_INIMDP", "M_SECURITE", "Delete in the list of profiles",
         [&](ui::Form& f, ui::Script& script, bool readOnly) {
             if (!readOnly) script.answer(ui::vbYes);
             typeIn(f, "DBG_PRF", 1, 1, QStringLiteral("{DEL}"));
         }},
        {"F_INIMDP", "M_SECURITE", "a menu right typed in its grid",
         [&](ui::Form& f, ui::Script&, bool) { typeIn(f, "DBG_AUT", 2, 2, QStringLiteral("0{ENTER}")); }},
        {"F_INIMDP", "M_SECURITE", "a macro played into the menu rights",
         [&](ui::Form& f, ui::Script&, bool) {
             auto* g = f.control<ui::Grid>(QStringLiteral("DBG_AUT"));
             g->setFocus();
             g->setActiveCell(2, 2);
             services::Jouer_Macro(QStringLiteral("1{ENTER}"));
             settle();
         }},
    };

    for (const Path& path : paths) {
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(path.window) + ": " + path.name + (readOnly ? " (right 1)" : " (right 2)"));
            logIn(readOnly ? 1 : 2);
            const QStringList before = dumpOf(shell::DB_Stock);
            ui::Script script;
            QString caption;
            auto drive = [&](ui::Form& f) {
                caption = f.caption();
                path.run(f, script, readOnly);
                caption = f.caption();  // as it stands after the window's own changes
                f.unload();
            };
            script.onModal(QString::fromLatin1(path.window), drive);
            menu->click(QString::fromLatin1(path.item));
            settle();
            if (ui::Form* open = ui::forms().find(QString::fromLatin1(path.window))) drive(*open);  // modeless
            settle();

            // Read-only, nothing asks; with the right to write, only the questions answered above.
            if (readOnly) EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(script.unusedAnswers(), 0);
            EXPECT_EQ(caption.count(ui::kReadOnlyCaption), readOnly ? 1 : 0) << caption.toStdString();
            EXPECT_EQ(caption.endsWith(ui::kReadOnlyCaption), readOnly) << caption.toStdString();
            const QStringList after = dumpOf(shell::DB_Stock);
            if (readOnly)
                EXPECT_EQ(after, before);
            else
                EXPECT_NE(after, before);

            nextCase();  // the next case starts from a new suite folder
        }
    }
}
