// The editable grids of the program driven only as the user drives them, by
// keys and clicks on their cells: a filled cell typed in and left by Down,
// Up, Tab, Shift+Tab, Enter or a click on another row and column keeps what
// it holds, and what is typed in the cell reached is what the window stores
// (or hands back), every other row as it was, with no box shown. A read-only
// window's grids take no typing, whatever key opens the editor.

#include "MainWindowFixture.h"
#include "ProgramWiring.h"
#include "ReadOnlyProfile.h"
#include "access/F_INIMDP.h"
#include "article/FARTI0.h"
#include "access/ProfileAdmin.h"
#include "access/MenuTree.h"
#include "bom/FLIEN.h"
#include "bom/FREPLCOMP.h"
#include "movements/FSAIINV.h"
#include "mrp/RequirementsWindow.h"
#include "platform/os/NumberSettings.h"
#include "settings/FFAM.h"
#include "services/FMACRO.h"
#include "settings/FSITE.h"
#include "stockops/FLSTRESERV2.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabStrip.h"
#include "shell/Globals.h"
#include "stock/FCHXLOTS.h"
#include "stock/G_STOCK.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

struct Cell {
    int col, row;
};

enum class Move { Down, Up, Tab, ShiftTab, Enter, Click };

const char* moveName(Move m) {
    switch (m) {
    case Move::Down: return "Down";
    case Move::Up: return "Up";
    case Move::Tab: return "Tab";
    case Move::ShiftTab: return "Shift+Tab";
    case Move::Enter: return "Enter";
    case Move::Click: return "click";
    }
    return "";
}

struct GridCase;

class GridTyping : public MainWindowTest {
protected:
    std::unique_ptr<ui::Script> script;

    void TearDown() override {
        putBack();
        MainWindowTest::TearDown();
    }

    // What a case leaves program-wide, put back before the next one.
    void putBack() {
        script.reset();
        stock::resetStockTables();
        stock::MvtParams = {};
        stock::Lots_Choix.clear();
        os::overrideNumberSettings(std::nullopt);
    }

    void nextRun() {
        putBack();
        nextCase();
    }

    // The program started on a fresh suite, every box failing the test.
    void begin() {
        app::wireSubsystems();
        startProgram();
        script.reset();  // one script at a time
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

public:
    const ui::Form* mainMenu() const { return menu; }
    static void wait() { settle(); }

    // The window that a menu item opens, shown and active.
    template <class F>
    F* open(const char* item, int code) {
        menu->click(QString::fromLatin1(item), code);
        settle();
        F* f = ui::forms().existing<F>();
        EXPECT_NE(f, nullptr) << item;
        if (f) {
            f->activateWindow();
            GridTyping::wait();
        }
        return f;
    }

    static ui::Grid* gridOf(ui::Form* f, const char* name) {
        ui::Grid* g = f ? f->control<ui::Grid>(QString::fromLatin1(name)) : nullptr;
        if (!g && f) g = f->findChild<ui::Grid*>(QString::fromLatin1(name));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }

    static void type(const QString& keys) {
        ui::sendKeys(keys);
        settle();
    }

    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(k), modifiers);
        settle();
    }

    static void click(ui::Grid* g, Cell c) {
        QTableView* view = g->view();
        const QRect rect = view->visualRect(view->model()->index(c.row - 1, c.col - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        settle();
    }

    // A click on a button of the window.
    static void press(ui::Form* f, const char* name) {
        auto* button = f->control<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    static void empty(db::Database& db, std::initializer_list<const char*> tables) {
        for (const char* t : tables) db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }

    static void articles(const QStringList& codes, const QString& type = QStringLiteral("A")) {
        for (const QString& code : codes)
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) "
                                                   "VALUES (?, ?, ?, 'U')"),
                                    {code, QStringLiteral("Article ") + code, type}, db::Exec::FailOnError);
    }

    // The rows of a query, the fields of each joined by '|'.
    static QStringList rows(db::Database& db, const QString& sql, const db::Params& params = {}) {
        QStringList out;
        for (const auto& r : db.rows(sql, params)) {
            QStringList fields;
            for (const auto& v : r) fields << v.str();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    void runCase(const GridCase& c, Move move);
};

// One editable grid: how its window is opened and filled, the filled cell
// left, the cell clicked, what each column takes, how the window saves and
// what it stored.
struct Entry {
    QString keys;    // typed in the cell; null: the cell takes no typing
    QString stored;  // as it is stored
};

Entry same(const char* text) { return {QString::fromUtf8(text), QString::fromUtf8(text)}; }

struct GridCase {
    const char* name;
    std::function<ui::Grid*(GridTyping&)> open;  // the data written, the window opened, the grid filled
    Cell from;                                   // a filled cell
    Entry fill;                                  // what it is typed first
    Cell clicked;                                // on another row and column
    std::vector<int> cols;                       // the grid columns of each stored row, in their order
    std::function<Entry(int col)> typed;         // what a cell of the column is typed
    std::function<void(GridTyping&)> save;       // as the window saves
    std::function<QStringList()> stored;         // the stored rows, in the grid's order
    std::vector<Move> moves = {Move::Down, Move::Up, Move::Tab, Move::ShiftTab, Move::Enter, Move::Click};
    QStringList initial = {};   // the stored rows the filled grid stands for, when the grid is not read from them
    QStringList boxes = {};     // the questions the save asks, answered OK
    // A list that takes no typing: what the window shows for the row reached.
    std::function<QStringList(ui::Grid*, Cell reached)> shownFor = {};
};

void GridTyping::runCase(const GridCase& c, Move move) {
    begin();
    ui::Grid* g = c.open(*this);
    ASSERT_NE(g, nullptr);
    settle();
    QStringList expected = c.initial.isEmpty() ? c.stored() : c.initial;
    // What typing a cell changes in the stored rows.
    const auto typeIn = [&](Cell at, const Entry& e) {
        if (e.keys.isNull()) return;
        type(e.keys);
        const auto field = std::find(c.cols.begin(), c.cols.end(), at.col);
        if (field == c.cols.end() || at.row < 1 || at.row > expected.size()) return;
        QStringList fields = expected[at.row - 1].split(QLatin1Char('|'));
        fields[int(field - c.cols.begin())] = e.stored;
        expected[at.row - 1] = fields.join(QLatin1Char('|'));
    };

    click(g, c.from);
    ASSERT_TRUE(g->activeCol() == c.from.col && g->activeRow() == c.from.row);
    typeIn(c.from, c.fill);
    switch (move) {
    case Move::Down: key(Qt::Key_Down); break;
    case Move::Up: key(Qt::Key_Up); break;
    case Move::Tab: key(Qt::Key_Tab); break;
    case Move::ShiftTab: key(Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Move::Enter: key(Qt::Key_Return); break;
    case Move::Click: click(g, c.clicked); break;
    }
    const Cell to{g->activeCol(), g->activeRow()};
    EXPECT_FALSE(to.col == c.from.col && to.row == c.from.row) << "the cell was not left";
    if (move == Move::Click) EXPECT_TRUE(to.col == c.clicked.col && to.row == c.clicked.row);
    typeIn(to, c.typed(to.col));
    for (int i = 0; i < c.boxes.size(); ++i) script->answer(ui::vbOK);
    c.save(*this);

    if (c.shownFor) expected = c.shownFor(g, to);
    EXPECT_EQ(c.stored(), expected) << "reached " << to.col << "," << to.row;
    EXPECT_EQ(script->texts(), c.boxes);
}

// ---- The grids ------------------------------------------------------------------------------------

// Bill entry: P1 with C1, C2, C3; the stored bill as component, variant, quantity, mark.
GridCase billEntry() {
    return {
        "bill entry",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TARTI", "TLIEN"});
            t.articles({"P1"}, QStringLiteral("F"));
            t.articles({"C1", "C2", "C3", "C4"});
            for (int i = 1; i <= 3; ++i)
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                                       "TLIEN_QTEUNI, TLIEN_NUMORD, TLIEN_REPERE) VALUES ('P1', '00', ?, '00', ?, ?, ?)"),
                                        {QStringLiteral("C%1").arg(i), i, i, i * 10});
            ui::Form* w = t.open<bom::FLIEN>("M_LIEN", 2100);
            if (!w) return nullptr;
            // The parent typed, then Enter through the variant.
            t.type(QStringLiteral("P1{ENTER}"));
            if (auto* variant = w->control<QLineEdit>(QStringLiteral("CTX_VARPERE")); variant && variant->hasFocus())
                t.type(QStringLiteral("{ENTER}"));
            return GridTyping::gridOf(w, "DBG_SaisieLien");
        },
        {1, 2},
        same("C2"),  // its own component typed again
        {3, 3},
        {1, 2, 3, 12},
        [](int col) -> Entry {
            switch (col) {
            case 1: return same("C4");
            case 2: return same("01");
            case 3: return same("7");
            case 12: return same("5");
            default: return {};
            }
        },
        [](GridTyping& t) { t.key(Qt::Key_F10); },
        [] {
            return GridTyping::rows(shell::DB_Stock,
                                    QStringLiteral("SELECT TLIEN_FILS, TLIEN_VARFILS, printf('%g', TLIEN_QTEUNI), TLIEN_REPERE "
                                                   "FROM TLIEN WHERE TLIEN_PERE = 'P1' ORDER BY TLIEN_NUMORD"));
        },
    };
}

// The demand grid of the gross requirements: three rows typed; what the window computes from.
GridCase demandGrid() {
    static mrp::RequirementsWindow* window = nullptr;
    return {
        "demand grid",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TARTI", "TLIEN"});
            t.articles({"A1", "A2", "A3", "A4"});
            window = t.open<mrp::RequirementsWindow>("M_BESBRUT", 2400);
            ui::Grid* g = window ? GridTyping::gridOf(window, "DBG_LIST") : nullptr;
            if (!g) return nullptr;
            for (int r = 1; r <= 3; ++r) {
                g->setText(1, r, QStringLiteral("A%1").arg(r));
                g->setValue(2, r, r);
                g->setText(3, r, QStringLiteral("U"));
            }
            return g;
        },
        {1, 2},
        same("A2"),
        {2, 3},
        {1, 2},
        [](int col) -> Entry {
            if (col == 1) return same("A4");
            if (col == 2) return same("3");
            return {};
        },
        [](GridTyping& t) { t.key(Qt::Key_Return); },
        [] {
            QStringList out;
            if (window)
                for (const mrp::DemandRow& r : window->demand()) out << r.code + QLatin1Char('|') + QString::number(r.quantity);
            return out;
        },
    };
}

// Inventory entry: a sheet of three articles; the counts saved with "Sauvegarder saisie en cours".
GridCase inventoryEntry() {
    static ui::Form* window = nullptr;
    return {
        "inventory entry",
        [](GridTyping& t) -> ui::Grid* {
            os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
            t.empty(shell::DB_Stock, {"TARTI", "TARTI_LOC", "TARTIS", "TMVTS", "TSAVEINV"});
            t.articles({"A1", "A2", "A3"});
            window = t.open<movements::FSAIINV>("M_SAIINV", 1400);
            if (!window) return nullptr;
            window->control<QLineEdit>(QStringLiteral("CTX_DATINVENT"))->setText(QStringLiteral("01/01/2026"));
            window->click(QStringLiteral("CMD_REFRESH"));
            GridTyping::wait();
            return GridTyping::gridOf(window, "DBG_Liste");
        },
        {8, 2},
        {"4", "4,000"},
        {8, 3},
        {1, 8},
        [](int col) -> Entry {
            if (col == 8) return {"5", "5,000"};
            return {};
        },
        [](GridTyping& t) { t.press(window, "CMD_SaveInvent"); },
        [] {
            return GridTyping::rows(shell::DB_Local,
                                    QStringLiteral("SELECT Codart, IFNULL(QTENEW, '') FROM TMP_SAIINV ORDER BY Codart, Allee, Poste, LOT"));
        },
        // Enter stays in the count cell.
        {Move::Down, Move::Up, Move::Tab, Move::ShiftTab, Move::Click},
    };
}

// Component replacement: OLD in P1 replaced by the three rows typed; the stored bill of P1.
GridCase replacement() {
    static ui::Form* window = nullptr;
    return {
        "replacement",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TARTI", "TLIEN"});
            t.articles({"P1"}, QStringLiteral("F"));
            t.articles({"OLD", "N1", "N2", "N3", "N4"});
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                                   "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES ('P1', '00', 'OLD', '00', 1, 1)"));
            window = t.open<bom::FREPLCOMP>("M_REMPLCMP", 2200);
            if (!window) return nullptr;
            window->control<QLineEdit>(QStringLiteral("CTX_CODART_Avant"))->setText(QStringLiteral("OLD"));
            ui::Grid* g = GridTyping::gridOf(window, "DBG_NOUVEAUX");
            g->setMaxRows(3);
            for (int r = 1; r <= 3; ++r) {
                g->setText(1, r, QStringLiteral("N%1").arg(r));
                g->setValue(2, r, r);
            }
            return g;
        },
        {1, 2},
        same("N2"),
        {2, 3},
        {1, 2},
        [](int col) -> Entry {
            if (col == 1) return same("N4");
            if (col == 2) return same("4");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_OK"); },
        [] {
            return GridTyping::rows(shell::DB_Stock, QStringLiteral("SELECT TLIEN_FILS, printf('%g', TLIEN_QTEUNI) FROM TLIEN "
                                                                    "WHERE TLIEN_PERE = 'P1' ORDER BY TLIEN_NUMORD, rowid"));
        },
        {Move::Down, Move::Up, Move::Tab, Move::ShiftTab, Move::Enter, Move::Click},
        {"N1|1", "N2|2", "N3|3"},
        {"Confirmer le remplacement ?", "Traitement terminé.\n\r 1 remplacement(s) effectué(s)"},
    };
}

// Families: the segments of FAM, saved with "Enregistrer".
GridCase families() {
    static ui::Form* window = nullptr;
    return {
        "families",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TFAM", "TFAM_DETAIL"});
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('FAM', 'Famille')"));
            for (int i = 1; i <= 3; ++i)
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, "
                                                       "TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) VALUES ('FAM', ?, ?, 'C', 3, 0)"),
                                        {i, QStringLiteral("Champ %1").arg(i)});
            window = t.open<settings::FFAM>("M_FAM", 4100);
            return window ? GridTyping::gridOf(window, "DBG_DETAIL") : nullptr;
        },
        {3, 2},
        same("Nom B"),
        {5, 3},
        {2, 3, 4, 5, 6},
        [](int col) -> Entry {
            switch (col) {
            case 2: return same("7");
            case 3: return same("Nouveau");
            case 4: return same("N");
            case 5: return same("6");
            case 6: return same("2");
            default: return {};
            }
        },
        [](GridTyping& t) { t.press(window, "Cmd_Update"); },
        [] {
            return GridTyping::rows(shell::DB_Stock,
                                    QStringLiteral("SELECT printf('%g', TFAM_DETAIL_NUMSEQ), TFAM_DETAIL_TITRE, TFAM_DETAIL_TYPE, "
                                                   "printf('%g', TFAM_DETAIL_LONG), printf('%g', TFAM_DETAIL_NBRDEC) FROM TFAM_DETAIL "
                                                   "WHERE TFAM_DETAIL_CODE = 'FAM' ORDER BY rowid"));
        },
    };
}

// Sites: three sites, their labels typed; saved with "Enregistrer".
GridCase sites() {
    static ui::Form* window = nullptr;
    return {
        "sites",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TSITE"});
            for (const char* code : {"S1", "S2", "S3"})
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES (?, ?)"),
                                        {QString::fromLatin1(code), QStringLiteral("Site ") + QString::fromLatin1(code)});
            // A modal window of the menu: shown as the menu shows it, without its own event loop.
            window = &ui::form<settings::FSITE>();
            window->show();
            window->activateWindow();
            GridTyping::wait();
            return GridTyping::gridOf(window, "DBG_SITE");
        },
        {2, 2},
        same("Depot B"),
        {2, 3},
        {1, 2},
        [](int col) -> Entry {
            if (col == 2) return same("Nouveau");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_Update"); },
        [] {
            return GridTyping::rows(shell::DB_Stock, QStringLiteral("SELECT TSITE_Code, TSITE_Libelle FROM TSITE ORDER BY TSITE_Code"));
        },
    };
}

// Profiles and rights: the rights of profile P on the menu items; a right is written as it is typed.
GridCase rights() {
    static ui::Form* window = nullptr;
    return {
        "profiles and rights",
        [](GridTyping& t) -> ui::Grid* {
            accessctl::createProfile(shell::DB_Stock, QStringLiteral("P"), QStringLiteral("ABCD"), accessctl::menuEntries(*t.mainMenu()));
            window = t.open<accessctl::F_INIMDP>("M_SECURITE", 5900);
            return window ? GridTyping::gridOf(window, "DBG_AUT") : nullptr;
        },
        // Items that stand alone, no item under them.
        {2, 6},
        same("1"),
        {2, 8},
        {3, 2},
        [](int col) -> Entry {
            if (col == 2) return same("0");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_Quitter"); },
        [] {
            return GridTyping::rows(shell::DB_Stock,
                                    QStringLiteral("SELECT TZMN_NOM, TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = 'P' ORDER BY rowid"));
        },
    };
}

// Macros: the list of macros; the macro shown follows the row reached.
GridCase macros() {
    static ui::Form* window = nullptr;
    return {
        "macros",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TMACRO"});
            for (const char* name : {"M1", "M2", "M3", "M4"})
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES (?, '*', 'X')"),
                                        {QString::fromLatin1(name)});
            // A modal window of the menu: shown as the menu shows it, without its own event loop.
            window = &ui::form<services::FMACRO>();
            window->show();
            window->activateWindow();
            GridTyping::wait();
            return GridTyping::gridOf(window, "DBG_LSTMAC");
        },
        {1, 2},
        {},
        {1, 4},
        {},
        [](int) -> Entry { return {}; },
        [](GridTyping&) {},
        [] { return QStringList{window->control<QLineEdit>(QStringLiteral("CTX_NOMMACRO"))->text()}; },
        {Move::Down, Move::Up, Move::Tab, Move::ShiftTab, Move::Click},
        {},
        {},
        [](ui::Grid* g, Cell to) { return QStringList{g->text(1, to.row)}; },
    };
}

// Reservations: the articles with reserved quantities; the article whose reservations show follows the row reached.
GridCase reservations() {
    static ui::Form* window = nullptr;
    return {
        "reservations",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TARTI"});
            for (const char* code : {"R1", "R2", "R3", "R4"})
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTERES) "
                                                       "VALUES (?, 'Article', 'A', 2)"),
                                        {QString::fromLatin1(code)});
            window = t.open<stockops::FLSTRESERV2>("M_LSTRESERV", -1);
            return window ? GridTyping::gridOf(window, "DBG_ARTICLES") : nullptr;
        },
        {1, 2},
        {},
        {2, 4},
        {},
        [](int) -> Entry { return {}; },
        [](GridTyping&) {},
        [] {
            db::Recordset* rs = window->control<ui::DataControl>(QStringLiteral("DBD_TARTI"))->recordset();
            return QStringList{rs && rs->hasCurrent() ? rs->value(QStringLiteral("TARTI_CODART")).str() : QString()};
        },
        {Move::Down, Move::Up, Move::Tab, Move::ShiftTab, Move::Enter, Move::Click},
        {},
        {},
        [](ui::Grid* g, Cell to) { return QStringList{g->text(1, to.row)}; },
    };
}

// The card's plan-number history: three rows of the article shown; a row is written when it is left.
GridCase planHistory() {
    static article::FARTI0* window = nullptr;
    return {
        "plan history",
        [](GridTyping& t) -> ui::Grid* {
            t.empty(shell::DB_Stock, {"TARTI", "THISTNP"});
            t.articles({"A1"});
            for (int month : {3, 2, 1})
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, "
                                                       "THISTNP_NOUVEAU) VALUES ('A1', ?, ?, ?)"),
                                        {QDate(2024, month, 1), QStringLiteral("AN%1").arg(month), QStringLiteral("NV%1").arg(month)});
            window = t.open<article::FARTI0>("M_ARTI", 1100);
            if (!window) return nullptr;
            window->onglets()->setTab(1);
            window->details()->setTab(3);
            GridTyping::wait();
            t.press(window, "Cmd_NumPlan");
            return GridTyping::gridOf(window, "DBG_HISTNP");
        },
        {2, 2},
        same("AN0"),
        {3, 3},
        {2, 3},
        [](int col) -> Entry {
            if (col == 2) return same("AN9");
            if (col == 3) return same("NV9");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_Fermer_HistNP"); },
        [] {
            return GridTyping::rows(shell::DB_Stock, QStringLiteral("SELECT THISTNP_ANCIEN, THISTNP_NOUVEAU FROM THISTNP "
                                                                    "WHERE THISTNP_CODART = 'A1' ORDER BY rowid"));
        },
    };
}

// Lot choice in an exit of 3 from three lots of 5: the quantities taken, handed back to the exit.
GridCase lotChoice() {
    static ui::Form* window = nullptr;
    return {
        "lot choice",
        [](GridTyping&) -> ui::Grid* {
            stock::MvtParams.Mvt_Codart = QStringLiteral("L1");
            stock::MvtParams.Mvt_Qte = 3;
            stock::Lots_Choix.assign(5, stock::LotChoix{});
            for (int i = 1; i <= 3; ++i) {
                stock::Lots_Choix[size_t(i)].Lot_Num = i;
                stock::Lots_Choix[size_t(i)].Lot_Qte = 5;
            }
            // A modal window of the exit: shown as the exit shows it, without its own event loop.
            window = &ui::form<stock::FCHXLOTS>();
            window->show();
            window->activateWindow();
            GridTyping::wait();
            return GridTyping::gridOf(window, "DBG_ChoixLot");
        },
        {6, 2},
        same("1"),
        {6, 3},
        {6},
        [](int col) -> Entry {
            if (col == 6) return same("2");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_Terminer"); },
        [] {
            QStringList out;
            for (int i = 1; i <= 3; ++i) out << QString::number(stock::Lots_Choix[size_t(i)].Lot_Qte);
            return out;
        },
        // Only the quantity taken is typed: Tab leads to cells that take nothing.
        {Move::Down, Move::Up, Move::Enter, Move::Click},
        {"0", "0", "0"},
    };
}

// Profiles and passwords: three passwords of profile P with their notes; a note is written as its row is left.
GridCase passwords() {
    static ui::Form* window = nullptr;
    return {
        "passwords",
        [](GridTyping& t) -> ui::Grid* {
            accessctl::createProfile(shell::DB_Stock, QStringLiteral("P"), QStringLiteral("ABCD"), accessctl::menuEntries(*t.mainMenu()));
            shell::DB_Stock.execute(QStringLiteral("UPDATE TZPR SET TZPR_NOTE = 'N1' WHERE TZPR_PROFIL = 'P'"));
            for (int i = 2; i <= 3; ++i)
                shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_HASH, TZPR_NOTE) "
                                                       "SELECT TZPR_PROFIL, TZPR_MDP + ?, TZPR_HASH, ? FROM TZPR "
                                                       "WHERE TZPR_PROFIL = 'P' AND TZPR_NOTE = 'N1'"),
                                        {i, QStringLiteral("N%1").arg(i)}, db::Exec::FailOnError);
            window = t.open<accessctl::F_INIMDP>("M_SECURITE", 5900);
            return window ? GridTyping::gridOf(window, "DBG_MDP") : nullptr;
        },
        {2, 2},
        same("Note B"),
        {2, 3},
        {2},
        [](int col) -> Entry {
            if (col == 2) return same("Nouvelle");
            return {};
        },
        [](GridTyping& t) { t.press(window, "Cmd_Quitter"); },
        [] {
            return GridTyping::rows(shell::DB_Stock,
                                    QStringLiteral("SELECT IFNULL(TZPR_NOTE, '') FROM TZPR WHERE TZPR_PROFIL = 'P' ORDER BY rowid"));
        },
    };
}

}  // namespace

TEST_F(GridTyping, a_cell_left_by_a_key_or_a_click_keeps_what_it_holds_and_the_cell_reached_takes_what_is_typed) {
    const GridCase cases[] = {billEntry(), demandGrid(), inventoryEntry(), replacement(), families(), sites(),
                              rights(), passwords(), macros(), reservations(), planHistory(), lotChoice()};
    bool first = true;
    for (const GridCase& c : cases) {
        for (Move m : c.moves) {
            SCOPED_TRACE(std::string(c.name) + ", " + moveName(m));
            if (!first) nextRun();
            first = false;
            runCase(c, m);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(GridTyping, a_read_only_window_s_grid_takes_no_typing_whatever_key_opens_the_editor) {
    const GridCase cases[] = {billEntry(), families(), rights()};
    const char* items[] = {"M_LIEN", "M_FAM", "M_SECURITE"};
    const QString keys[] = {QStringLiteral("Z"), QStringLiteral("{F2}Z"), QStringLiteral("{BACKSPACE}"), QStringLiteral("{DEL}"),
                            QStringLiteral("{F2}{BACKSPACE}Z{ENTER}")};
    for (int i = 0; i < 3; ++i) {
        const GridCase& c = cases[i];
        SCOPED_TRACE(c.name);
        if (i > 0) nextRun();
        begin();
        testsupport::logInReadOnly(*menu, {QString::fromLatin1(items[i])});
        ui::Grid* g = c.open(*this);
        ASSERT_NE(g, nullptr);
        settle();
        const QStringList stored = c.stored();
        for (const QString& k : keys) {
            SCOPED_TRACE(k.toStdString());
            click(g, c.from);
            const QString held = g->text(c.from.col, c.from.row);
            type(k);
            EXPECT_EQ(g->text(c.from.col, c.from.row), held);
            EXPECT_FALSE(g->changeMade());
        }
        EXPECT_EQ(c.stored(), stored);
        EXPECT_EQ(script->texts(), QStringList());
    }
}

TEST_F(GridTyping, in_the_bill_entry_down_from_the_last_component_typed_takes_it_and_opens_a_row_for_the_next) {
    begin();
    empty(shell::DB_Stock, {"TARTI", "TLIEN"});
    articles({"P1"}, QStringLiteral("F"));
    articles({"C1", "C2"});
    auto* w = open<bom::FLIEN>("M_LIEN", 2100);
    ASSERT_NE(w, nullptr);
    type(QStringLiteral("P1{ENTER}"));
    if (auto* variant = w->control<QLineEdit>(QStringLiteral("CTX_VARPERE")); variant && variant->hasFocus()) type(QStringLiteral("{ENTER}"));
    ui::Grid* g = gridOf(w, "DBG_SaisieLien");
    ASSERT_NE(g, nullptr);
    click(g, {1, 1});
    type(QStringLiteral("C1"));
    key(Qt::Key_Down);
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->activeRow(), 2);
    type(QStringLiteral("C2"));
    key(Qt::Key_F10);
    EXPECT_EQ(rows(shell::DB_Stock, QStringLiteral("SELECT TLIEN_FILS, TLIEN_VARFILS FROM TLIEN WHERE TLIEN_PERE = 'P1' "
                                                   "ORDER BY TLIEN_NUMORD")),
              (QStringList{"C1|00", "C2|00"}));
    EXPECT_EQ(script->texts(), QStringList());
}
