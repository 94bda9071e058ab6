// A read-only window writes nothing to shared data by itself: its bound
// controls, data controls, bound grids, declared write commands and write
// keys refuse, while its local work stays usable. The same paths write in a
// window that is not read-only.

#include "DataFixture.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>

namespace {

// A record window over the shared article table, with the window's own
// work beside it: a criteria grid bound to nothing and a list over a local
// work table.
class FRECORD : public ui::Form {
public:
    FRECORD() : ui::Form(QStringLiteral("FRECORD")) {
        setCaption(QStringLiteral("Articles"));
        data = make<ui::DataControl>("DBD_ARTI");
        CTX_LIB = make<ui::BoundTextBox>("CTX_LIB");
        CTX_LIB->setDataField(QStringLiteral("TARTI_LIBART"));
        CTX_LIB->setDataSource(data);
        CHK_LOTS = make<ui::BoundCheckBox>("CHK_LOTS");
        CHK_LOTS->setDataField(QStringLiteral("TARTI_GESTLOTS"));
        CHK_LOTS->setDataSource(data);
        DBG_ARTI = grid("DBG_ARTI", {"TARTI_CODART", "TARTI_LIBART"});
        DBG_ARTI->setDataSource(data);
        // With no fields and no data source, this grid has no records to give it rows, so the row
        // count is set by hand.
        DBG_CRIT = grid("DBG_CRIT", {});
        DBG_CRIT->setMaxRows(3);
        local = make<ui::DataControl>("DBD_LOC");
        // Both data controls open the same database in open(). This mark, not the place of the
        // table, is what keeps the local list writable in a read-only window.
        ui::markLocalWork(local);
        DBG_LOC = grid("DBG_LOC", {"TSITE_Code", "TSITE_Lib"});
        DBG_LOC->setDataSource(local);

        auto* save = make<QPushButton>("Cmd_Update");
        auto* add = make<QPushButton>("Cmd_ADD");
        Cmd_Quitter = make<QPushButton>("Cmd_Quitter");
        connect(save, &QPushButton::clicked, this, [this] { saveRecord(); });
        // The order matters: addNew() starts the record, the two values fill it, and
        // updateRecord() writes it. The label goes through its bound box, while the code has no
        // text box and is set on the recordset.
        connect(add, &QPushButton::clicked, this, [this] {
            data->addNew();
            CTX_LIB->setText(QStringLiteral("Nouveau"));
            data->recordset()->setValue(QStringLiteral("TARTI_CODART"), QStringLiteral("NEW"));
            data->updateRecord();
        });
        connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
        // The key is passed by reference: the handler sets it to 0 before deleting the record, and
        // leaves other keys untouched.
        connect(DBG_ARTI, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Delete) return;
            key = 0;
            data->deleteRecord();
        });
        // Declared buttons are disabled when the window is read-only. Cmd_Quitter is deliberately
        // left undeclared, because the user must still be able to leave. A new button that writes
        // shared data needs its own declaration.
        declareWriteCommand(save);
        declareWriteCommand(add);
        // F10 is declared for the whole window, where keyPressEvent() handles it; Delete is
        // declared together with the grid whose keyDown handler deletes the record.
        declareWriteKey(Qt::Key_F10);
        declareWriteKey(Qt::Key_Delete, DBG_ARTI);
    }

    void saveRecord() { data->updateRecord(); }

    // The controls are created with the window as parent, so these pointers are valid only as long
    // as the window exists.
    ui::DataControl* data;
    ui::DataControl* local;
    ui::BoundTextBox* CTX_LIB;
    ui::BoundCheckBox* CHK_LOTS;
    ui::Grid* DBG_ARTI;
    ui::Grid* DBG_CRIT;
    ui::Grid* DBG_LOC;
    QPushButton* Cmd_Quitter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Saves first, then hands the same key to the base class. Nothing here checks for
        // read-only: that is left to the declared key and to the data control.
        if (event->key() == Qt::Key_F10) saveRecord();
        ui::Form::keyPressEvent(event);
    }

private:
    template <class W>
    W* make(const char* name) {
        auto* w = new W(this);
        // The control name is what click() and control<>() look up, so it must match the strings
        // used in the tests.
        ui::setControlName(w, QString::fromLatin1(name));
        return w;
    }
    ui::Grid* grid(const char* name, std::initializer_list<const char*> fields) {
        auto* g = make<ui::Grid>(name);
        g->setMaxCols(2);
        // Grid columns count from 1: for DBG_ARTI, column 1 is the code and column 2 the label. An
        // empty field list leaves both columns unbound.
        int col = 1;
        for (const char* f : fields) g->setDataField(col++, QString::fromLatin1(f));
        return g;
    }
};

}  // namespace

class ReadOnlyForm : public uitest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Records are sorted by code, so A1 is the current record after open() and the one most
        // paths try to change.
        addArticle(QStringLiteral("A1"), QStringLiteral("Vis"), 10, 1.5);
        addArticle(QStringLiteral("A2"), QStringLiteral("Ecrou"), 20, 0.5);
    }

    // The window on its first article, read-only or not, as its opener leaves it.
    FRECORD& open(bool readOnly) {
        auto& f = ui::form<FRECORD>();
        // Made read-only before either data control has its database, so the records arrive in a
        // window that already refuses writes.
        if (readOnly) f.makeReadOnly();
        f.data->setDatabase(base);
        f.data->setRecordSource(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART"));
        // The database and the record source must both be set before refresh() opens the records.
        f.data->refresh();
        f.local->setDatabase(base);
        f.local->setRecordSource(QStringLiteral("TSITE"));
        f.local->refresh();
        f.show();
        settle();
        return f;
    }

    // Every row of the shared table, as text.
    QStringList articlesDump() {
        QStringList out;
        // The fixed order by rowid makes two dumps of an unchanged table equal, line by line.
        auto rs = base.openRecordset(QStringLiteral("SELECT * FROM TARTI ORDER BY rowid"), db::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int c = 0; c < rs->fieldCount(); ++c) row << rs->value(c).str();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    static void typeInGrid(ui::Grid* g, int col, int row, const QString& keys) {
        // Keys go to the control that has the focus, so the focus and the active cell are set
        // before any key is sent.
        g->setFocus();
        g->setActiveCell(col, row);
        ui::sendKeys(keys);
        settle();
    }
};

// Each path runs twice. The read-only run must leave the table as it was; the writable run must
// change it, which proves that the path really writes and that the first result isn't due to a
// path doing nothing.
TEST_F(ReadOnlyForm, every_write_path_writes_only_when_the_window_is_not_read_only) {
    struct Path {
        const char* name;
        std::function<void(FRECORD&)> run;
    };
    const Path paths[] = {
        {"text typed, then the save button",
         [](FRECORD& f) {
             f.CTX_LIB->setFocus();
             // {END} puts the caret after the existing text, so the label "Vis" becomes "Visx"
             // where typing is accepted.
             ui::sendKeys(QStringLiteral("{END}x"));
             settle();
             f.click(QStringLiteral("Cmd_Update"));
         }},
        {"text typed, then F10",
         [](FRECORD& f) {
             f.CTX_LIB->setFocus();
             ui::sendKeys(QStringLiteral("{END}x{F10}"));
             settle();
         }},
        {"text put by code, then a move",
         [](FRECORD& f) {
             // No save is asked for here: in the writable window, leaving the record is what
             // writes the changed label.
             f.CTX_LIB->setText(QStringLiteral("Changé"));
             f.data->moveNext();
         }},
        {"check box ticked, then a move",
         [](FRECORD& f) {
             // Qt ignores click() on a disabled button, so in the read-only window the box stays
             // as it was and the move has nothing to write.
             f.CHK_LOTS->click();
             f.data->moveNext();
         }},
        {"new record button", [](FRECORD& f) { f.click(QStringLiteral("Cmd_ADD")); }},
        {"Delete key in the list", [](FRECORD& f) { typeInGrid(f.DBG_ARTI, 1, 1, QStringLiteral("{DEL}")); }},
        {"cell typed in the bound grid, then another row",
         [](FRECORD& f) { typeInGrid(f.DBG_ARTI, 2, 1, QStringLiteral("Boulon{ENTER}{DOWN}")); }},
    };
    for (const Path& path : paths) {
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(path.name) + (readOnly ? " (read-only)" : " (read and write)"));
            // Taken before the window opens, so that a write made by opening it would show up too.
            const QStringList before = articlesDump();
            ui::Script script;  // no box may show
            FRECORD& f = open(readOnly);
            // A refusal may come as an error or pass silently, depending on the path. Both are
            // accepted in a read-only window, but an error in the writable one fails the test.
            try {
                path.run(f);
            } catch (const db::Error& e) {
                // What the program asks of a read-only data control is refused with 3027.
                EXPECT_TRUE(readOnly);
                EXPECT_EQ(e.number(), db::err::ReadOnly);
            }
            settle();
            EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
            if (readOnly)
                EXPECT_EQ(articlesDump(), before);
            else
                EXPECT_NE(articlesDump(), before);
            f.Cmd_Quitter->click();
            ui::forms().discardAll();
            // Carries out the deletions queued with deleteLater() now, without waiting for an
            // event loop. From here on f must not be used, and the next open() starts with a new
            // window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The writable runs leave the table changed, for instance with three articles after
            // Cmd_ADD, so the two starting rows are put back for the next run.
            base.execute(QStringLiteral("DELETE FROM TARTI"));
            addArticle(QStringLiteral("A1"), QStringLiteral("Vis"), 10, 1.5);
            addArticle(QStringLiteral("A2"), QStringLiteral("Ecrou"), 20, 0.5);
        }
    }
}

TEST_F(ReadOnlyForm, the_controls_say_so_and_the_local_work_stays_usable) {
    FRECORD& f = open(true);
    // A text box can be read-only while still enabled; a Qt check box has no such state, so it is
    // disabled instead.
    EXPECT_TRUE(f.CTX_LIB->isReadOnly());
    EXPECT_FALSE(f.CHK_LOTS->isEnabled());
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled());
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("Cmd_ADD"))->isEnabled());
    EXPECT_TRUE(f.Cmd_Quitter->isEnabled());
    EXPECT_TRUE(f.DBG_ARTI->writesRefused());

    // Code that enables them again changes nothing while the window is read-only.
    f.control<QPushButton>(QStringLiteral("Cmd_Update"))->setEnabled(true);
    f.CHK_LOTS->setEnabled(true);
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled());
    EXPECT_FALSE(f.CHK_LOTS->isEnabled());

    // Asked directly, the data control over shared data refuses with 3027.
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { f.data->addNew(); }, [&] { f.data->edit(); }, [&] { f.data->updateRecord(); },
             [&] { f.data->deleteRecord(); },
             [&] { f.data->writeRecord({}, {{QStringLiteral("TARTI_CODART"), QStringLiteral("Z")}}); },
             [&] { f.data->deleteRecordAt(f.DBG_ARTI->rowBookmark(1)); }}) {
        try {
            // Each of the six calls must throw. One that returns normally reaches the ADD_FAILURE
            // below, even if it wrote nothing.
            write();
            ADD_FAILURE() << "a write went through";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::err::ReadOnly);
        }
    }
    // Confirms that none of the refused calls added or removed an article before throwing.
    EXPECT_EQ(articleCount(), 2);

    // The criteria grid bound to nothing, and the list over the local work
    // table, take what is typed; the local table is written.
    typeInGrid(f.DBG_CRIT, 1, 1, QStringLiteral("A*{ENTER}"));
    EXPECT_EQ(f.DBG_CRIT->text(1, 1), QStringLiteral("A*"));
    EXPECT_FALSE(f.DBG_LOC->writesRefused());
    // Column 2 is TSITE_Lib. {ENTER} ends the typing in the cell and {DOWN} asks for the next row.
    typeInGrid(f.DBG_LOC, 2, 1, QStringLiteral("Lille{ENTER}{DOWN}"));
    // Asks for any change still held by the grid to be written, so that the query below doesn't
    // depend on the row having been left.
    f.DBG_LOC->saveChanges();
    // Read back from the table rather than from the grid, which would show the typed text even if
    // it had not been saved.
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT TSITE_Lib FROM TSITE WHERE TSITE_Code = 'S1'")).str(),
              QStringLiteral("Lille"));
}

TEST_F(ReadOnlyForm, the_caption_carries_the_mark_once_whatever_the_window_sets_later) {
    FRECORD& f = open(true);
    EXPECT_EQ(f.caption(), QStringLiteral("Articles (Lecture seule)"));
    EXPECT_EQ(f.ownCaption(), QStringLiteral("Articles"));
    // A second call must not add a second mark.
    f.makeReadOnly();
    EXPECT_EQ(f.caption(), QStringLiteral("Articles (Lecture seule)"));
    // caption() already includes the mark, so the text passed in has it in the middle: "Articles
    // (Lecture seule) (Profil...". The old mark has to be taken out and one put back at the end.
    f.setCaption(f.caption() + QStringLiteral(" (Profil actif: DUPONT)"));
    EXPECT_EQ(f.caption(), QStringLiteral("Articles (Profil actif: DUPONT) (Lecture seule)"));
    // The mark also has to survive a title set through Qt directly, without going through
    // setCaption().
    f.setWindowTitle(QStringLiteral("Article A1"));
    EXPECT_EQ(f.caption(), QStringLiteral("Article A1 (Lecture seule)"));
    f.setCaption(QString());
    // An empty caption leaves only the mark, including the space that separates it from a text.
    EXPECT_EQ(f.caption(), QStringLiteral(" (Lecture seule)"));

    // A window that is not read-only keeps its caption as it sets it.
    f.Cmd_Quitter->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // open(false) never undoes makeReadOnly(), so the old window has to be gone before this call
    // for the new one to be writable.
    FRECORD& g = open(false);
    EXPECT_EQ(g.caption(), QStringLiteral("Articles"));
    EXPECT_FALSE(g.CTX_LIB->isReadOnly());
    EXPECT_TRUE(g.control<QPushButton>(QStringLiteral("Cmd_Update"))->isEnabled());
}
