// The data control and its bound text boxes, check boxes and combos, on a
// real database file: what the controls show, what the user's edits write,
// and how validate and reposition let a window have its say.

#include "DataFixture.h"
#include "platform/db/Error.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <functional>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// An article card: code, label, quantity, lot flag and a site chosen in a
// list read from the site table through a second data control.
class FCARTE : public ui::Form {
public:
    explicit FCARTE(const QString& file) : ui::Form(QStringLiteral("FCARTE")) {
        auto* layout = new QVBoxLayout(this);
        data = new ui::DataControl(this);
        data->setObjectName(QStringLiteral("DBD_TARTI"));
        sites = new ui::DataControl(this);
        sites->setObjectName(QStringLiteral("DBD_SITE"));
        data->setDatabaseName(file);
        sites->setDatabaseName(file);
        data->setRecordSource(QStringLiteral("select * from TARTI order by TARTI_CODART"));
        sites->setRecordSource(QStringLiteral("select * from TSITE order by TSITE_Code"));
        code = box(QStringLiteral("CTX_TARTI_CODART"), QStringLiteral("TARTI_CODART"));
        label = box(QStringLiteral("CTX_TARTI_LIBART"), QStringLiteral("TARTI_LIBART"));
        quantity = box(QStringLiteral("CTX_TARTI_QTEDISP"), QStringLiteral("TARTI_QTEDISP"));
        lots = new ui::BoundCheckBox(this);
        lots->setObjectName(QStringLiteral("CHK_TARTI_GESTLOTS"));
        lots->setDataField(QStringLiteral("TARTI_GESTLOTS"));
        lots->setDataSource(data);
        site = new ui::BoundComboBox(this);
        site->setObjectName(QStringLiteral("DBC_TARTI_SITE"));
        site->setListField(QStringLiteral("TSITE_Lib"));
        site->setBoundColumn(QStringLiteral("TSITE_Code"));
        site->setListColumns({QStringLiteral("TSITE_Code"), QStringLiteral("TSITE_Lib")});
        site->setRowSource(sites);
        site->setDataField(QStringLiteral("TARTI_SITE"));
        site->setDataSource(data);
        for (QWidget* w : std::initializer_list<QWidget*>{data, code, label, quantity, lots, site}) layout->addWidget(w);

        QObject::connect(data, &ui::DataControl::validate, this, [this](int& action, bool& save) {
            validations.append(QStringLiteral("%1/%2").arg(action).arg(save));
            if (refuseMoves) action = ui::vbDataActionCancel;
            if (dropEdits) save = false;
        });
        QObject::connect(data, &ui::DataControl::reposition, this, [this] { shownCodes.append(code->text()); });
    }

    ui::BoundTextBox* box(const QString& name, const QString& field) {
        auto* b = new ui::BoundTextBox(this);
        b->setObjectName(name);
        b->setDataField(field);
        b->setDataSource(data);
        return b;
    }

    // The user types over the whole text of a box (the keys arrive once the events run).
    void typeInto(QWidget* w, const QString& keys) {
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        ui::sendKeys(keys);
    }

    ui::DataControl* data;
    ui::DataControl* sites;
    ui::BoundTextBox *code, *label, *quantity;
    ui::BoundCheckBox* lots;
    ui::BoundComboBox* site;
    QStringList validations;
    QStringList shownCodes;
    bool refuseMoves = false;
    bool dropEdits = false;

protected:
    void onLoad() override {
        sites->refresh();
        data->refresh();
    }
};

class DataControlTest : public uitest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        addArticle(QStringLiteral("A1"), QStringLiteral("Vis"), 10, 2.5, false, QStringLiteral("S1"));
        addArticle(QStringLiteral("A2"), QStringLiteral("Ecrou"), 5, 1, true, QStringLiteral("S2"));
        addArticle(QStringLiteral("A3"), QStringLiteral("Rondelle"), 0, 0.1, false, QStringLiteral("S9"));
    }

    std::unique_ptr<FCARTE> openCard() {
        auto f = std::make_unique<FCARTE>(path);
        f->show();
        settle();
        return f;
    }
};

}  // namespace

TEST_F(DataControlTest, a_bound_form_shows_the_current_record_and_writes_the_users_edits_when_it_moves) {
    auto f = openCard();
    EXPECT_EQ(f->code->text(), QStringLiteral("A1"));
    EXPECT_EQ(f->label->text(), QStringLiteral("Vis"));
    EXPECT_EQ(f->quantity->text(), QStringLiteral("10"));
    EXPECT_FALSE(f->lots->isChecked());
    EXPECT_EQ(f->site->currentText(), QStringLiteral("Lyon"));
    EXPECT_EQ(f->site->boundText(), QStringLiteral("S1"));
    EXPECT_EQ(f->site->model()->columnCount(), 2);  // code and name side by side in the list
    EXPECT_EQ(f->site->model()->rowCount(), 3);
    EXPECT_FALSE(f->data->boundDataChanged());

    // The user changes the label, ticks the lot box and picks the third site.
    f->typeInto(f->label, QStringLiteral("Vis inox"));
    settle();
    f->lots->click();
    f->site->setFocus();
    ui::sendKeys(QStringLiteral("{DOWN}{DOWN}"));
    settle();
    EXPECT_EQ(f->site->boundText(), QStringLiteral("S3"));
    for (QObject* c : std::initializer_list<QObject*>{f->label, f->lots, f->site}) EXPECT_TRUE(ui::dataChangedOf(c)) << c->objectName().toStdString();
    EXPECT_FALSE(ui::dataChangedOf(f->quantity));
    EXPECT_EQ(ui::dataFieldOf(f->quantity), QStringLiteral("TARTI_QTEDISP"));
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QStringLiteral("Vis"));  // nothing written yet

    ASSERT_TRUE(f->data->moveNext());
    EXPECT_EQ(f->validations, QStringList({QStringLiteral("3/1")}));
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QStringLiteral("Vis inox"));
    EXPECT_TRUE(field(QStringLiteral("A1"), QStringLiteral("TARTI_GESTLOTS")).toBool());
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_SITE")).str(), QStringLiteral("S3"));
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_QTEDISP")).num(), 10.0);
    EXPECT_EQ(f->code->text(), QStringLiteral("A2"));
    EXPECT_TRUE(f->lots->isChecked());
    EXPECT_EQ(f->site->currentText(), QStringLiteral("Paris"));
    EXPECT_FALSE(ui::dataChangedOf(f->label));

    // A site that the list does not hold shows as no choice.
    ASSERT_TRUE(f->data->moveNext());
    EXPECT_EQ(f->site->currentIndex(), -1);
    EXPECT_EQ(f->validations.last(), QStringLiteral("3/0"));
    EXPECT_EQ(f->shownCodes, QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
}

// Whatever the user's number settings, a bound box shows a figure with their
// decimal symbol, as every other figure of the program, and reads it back.
TEST_F(DataControlTest, a_bound_box_shows_and_reads_figures_with_the_users_decimal_symbol) {
    struct Restore {
        ~Restore() { os::overrideNumberSettings(std::nullopt); }
    } restore;
    addArticle(QStringLiteral("A4"), QStringLiteral("Clou"), 1234.5, 0.25);
    struct Case {
        const char* decimal;
        const char* thousands;
    };
    const Case cases[] = {{",", " "}, {",", "."}, {".", ","}, {".", "\u2019"}, {"\u066B", "\u066C"}};
    for (const Case& c : cases) {
        const QString mark = QString::fromUtf8(c.decimal);
        SCOPED_TRACE(mark.toStdString());
        os::overrideNumberSettings(os::NumberSettings{mark, QString::fromUtf8(c.thousands)});
        base.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 1234.5 WHERE TARTI_CODART = 'A4'"));
        auto f = openCard();
        ASSERT_TRUE(f->data->moveLast());
        EXPECT_EQ(f->code->text(), QStringLiteral("A4"));
        EXPECT_EQ(f->quantity->text(), QStringLiteral("1234") + mark + QStringLiteral("5"));
        // The user types a new quantity with that symbol; moving on writes it.
        f->typeInto(f->quantity, QStringLiteral("2") + mark + QStringLiteral("75"));
        settle();
        EXPECT_EQ(f->quantity->text(), QStringLiteral("2") + mark + QStringLiteral("75"));
        ASSERT_TRUE(f->data->moveFirst());
        EXPECT_EQ(field(QStringLiteral("A4"), QStringLiteral("TARTI_QTEDISP")).num(), 2.75);
    }
}

TEST_F(DataControlTest, validate_can_refuse_the_move_or_drop_the_edits) {
    struct Case {
        bool refuse, drop;
        bool moved;
        const char* labelAfter;  // in the box
        const char* stored;      // in the table
    };
    const Case cases[] = {
        {true, false, false, "Vis longue", "Vis"},
        {false, true, true, "Ecrou", "Vis"},
        {false, false, true, "Ecrou", "Vis longue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelAfter);
        base.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Vis' WHERE TARTI_CODART = 'A1'"));
        auto f = openCard();
        f->refuseMoves = c.refuse;
        f->dropEdits = c.drop;
        f->typeInto(f->label, QStringLiteral("Vis longue"));
        settle();
        EXPECT_EQ(f->data->moveNext(), c.moved);
        EXPECT_EQ(f->label->text(), QString::fromUtf8(c.labelAfter));
        EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QString::fromUtf8(c.stored));
        EXPECT_EQ(f->data->editMode(), db::EditMode::None);
        f->unload();
    }
}

TEST_F(DataControlTest, a_new_record_shows_the_defaults_and_becomes_current_once_written) {
    auto f = openCard();
    ASSERT_TRUE(f->data->addNew());
    EXPECT_EQ(f->data->editMode(), db::EditMode::Adding);
    EXPECT_EQ(f->code->text(), QString());
    EXPECT_EQ(f->quantity->text(), QStringLiteral("0"));
    EXPECT_FALSE(f->lots->isChecked());

    // A code that exists already is refused, the typed values stay.
    f->typeInto(f->code, QStringLiteral("A2"));
    settle();
    f->typeInto(f->quantity, QStringLiteral("12,5"));
    settle();
    try {
        f->data->updateRecord();
        ADD_FAILURE() << "a duplicate code was written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::err::DuplicateKey);
    }
    EXPECT_EQ(f->code->text(), QStringLiteral("A2"));
    EXPECT_EQ(articleCount(), 3);

    f->typeInto(f->code, QStringLiteral("A9"));
    settle();
    f->data->updateRecord();
    EXPECT_EQ(articleCount(), 4);
    EXPECT_EQ(field(QStringLiteral("A9"), QStringLiteral("TARTI_QTEDISP")).num(), 12.5);  // typed with a comma
    EXPECT_EQ(field(QStringLiteral("A9"), QStringLiteral("TARTI_TYPE")).str(), QStringLiteral("A"));  // default
    EXPECT_EQ(f->data->recordset()->value(QStringLiteral("TARTI_CODART")).str(), QStringLiteral("A9"));
    EXPECT_EQ(f->quantity->text(), QStringLiteral("12") + os::userNumberSettings().decimalSymbol + QStringLiteral("5"));
    EXPECT_FALSE(f->data->boundDataChanged());

    // Cancelling a new record writes nothing and shows the current one again.
    f->data->addNew();
    f->typeInto(f->code, QStringLiteral("A10"));
    settle();
    f->data->cancelUpdate();
    EXPECT_EQ(f->code->text(), QStringLiteral("A9"));
    EXPECT_EQ(articleCount(), 4);
}

TEST_F(DataControlTest, a_write_refused_while_moving_is_reported_and_keeps_the_record) {
    auto f = openCard();
    ui::Script script;
    script.answer(ui::vbOK);
    f->typeInto(f->code, QStringLiteral("A2"));  // the code of another article
    settle();
    EXPECT_FALSE(f->data->moveNext());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].style, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_EQ(f->code->text(), QStringLiteral("A2"));
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QStringLiteral("Vis"));

    // A handler of error() can take the report over.
    int reported = 0;
    QObject::connect(f->data, &ui::DataControl::error, f.get(), [&](int number, const QString&, bool& handled) {
        reported = number;
        handled = true;
    });
    EXPECT_FALSE(f->data->moveNext());
    EXPECT_EQ(reported, db::err::DuplicateKey);
    EXPECT_EQ(script.shown().size(), 1u);
    f->data->cancelUpdate();
    EXPECT_EQ(f->code->text(), QStringLiteral("A1"));
    EXPECT_TRUE(f->data->moveNext());
}

TEST_F(DataControlTest, a_record_source_takes_bound_parameters_and_lists_follow_their_source) {
    addArticle(QStringLiteral("B1"), QStringLiteral("l'écrou"), 1, 1);
    auto f = openCard();
    f->data->setRecordSource(QStringLiteral("select * from TARTI where TARTI_LIBART = ? or TARTI_CODART = ? order by TARTI_CODART;"),
                             {QStringLiteral("l'écrou"), QStringLiteral("A3")});
    f->data->refresh();
    EXPECT_EQ(f->data->countRecords(), 2);
    EXPECT_EQ(f->code->text(), QStringLiteral("A3"));
    ASSERT_TRUE(f->data->findFirst(QStringLiteral("TARTI_LIBART = ?"), {QStringLiteral("L'ÉCROU")}));
    EXPECT_EQ(f->code->text(), QStringLiteral("B1"));
    EXPECT_EQ(f->validations.last(), QStringLiteral("8/0"));

    // The list of sites is read again when its source is (the site of the
    // record shown again once the list holds it), and emptied when unbound.
    f->sites->close();
    EXPECT_EQ(f->site->count(), 0);
    base.execute(QStringLiteral("INSERT INTO TSITE VALUES ('S4', 'Brest')"));
    f->sites->refresh();
    EXPECT_EQ(f->site->model()->rowCount(), 4);
    EXPECT_EQ(f->site->currentText(), QStringLiteral("Lyon"));
    EXPECT_EQ(f->site->columnText(QStringLiteral("TSITE_Code")), QStringLiteral("S1"));
    EXPECT_FALSE(f->data->boundDataChanged());
    f->site->setRowSource(nullptr);
    EXPECT_EQ(f->site->count(), 0);
}

TEST_F(DataControlTest, text_put_in_a_bound_box_by_code_is_written_unless_marked_unchanged) {
    auto f = openCard();
    f->label->setText(QStringLiteral("Par le programme"));
    EXPECT_FALSE(ui::dataChangedOf(f->label));  // not the user's doing
    EXPECT_TRUE(f->data->boundDataChanged());    // but not lost either
    ASSERT_TRUE(f->data->moveNext());
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QStringLiteral("Par le programme"));

    ASSERT_TRUE(f->data->movePrevious());
    f->label->setText(QStringLiteral("Affiché seulement"));
    f->label->setDataChanged(false);
    EXPECT_FALSE(f->data->boundDataChanged());
    ASSERT_TRUE(f->data->moveNext());
    EXPECT_EQ(field(QStringLiteral("A1"), QStringLiteral("TARTI_LIBART")).str(), QStringLiteral("Par le programme"));
}

// A record shown again over a box that already holds its text leaves the box
// as setting the text would: no selection, the cursor at the end, nothing to
// undo, not modified; the moved() signal comes before the boxes show it.
TEST_F(DataControlTest, a_record_shown_again_leaves_each_box_as_setting_its_text_would) {
    auto f = openCard();
    QStringList shownWhenMoved;
    QObject::connect(f->data, &ui::DataControl::moved, f.get(), [&] { shownWhenMoved.append(f->code->text()); });
    const std::function<void(ui::BoundTextBox*)> states[] = {
        [](ui::BoundTextBox* b) { b->setSelection(0, 2); },
        [](ui::BoundTextBox* b) { b->setCursorPosition(1); },
        [&f](ui::BoundTextBox* b) {  // the same text typed over: modified, with an undo step
            f->typeInto(b, b->text());
            settle();
        },
    };
    for (const auto& state : states) {
        state(f->label);
        f->data->updateControls();
        EXPECT_EQ(f->label->text(), QStringLiteral("Vis"));
        EXPECT_FALSE(f->label->hasSelectedText());
        EXPECT_EQ(f->label->cursorPosition(), 3);
        EXPECT_FALSE(f->label->isUndoAvailable());
        EXPECT_FALSE(f->label->isModified());
        EXPECT_FALSE(f->label->dataChanged());
    }
    ASSERT_TRUE(f->data->moveNext());
    EXPECT_EQ(shownWhenMoved, QStringList({QStringLiteral("A1")}));  // still the record left
    EXPECT_EQ(f->label->text(), QStringLiteral("Ecrou"));
}

// DataField, DataChanged and ChangeMade are read from the class's properties
// or, for any other control, from dynamic properties of the same names, one
// control of a class at a time.
TEST(ControlMarks, are_read_from_declared_or_dynamic_properties) {
    QLineEdit plain, marked, gridLike;
    marked.setProperty("DataField", QStringLiteral("TARTI_LIBART"));
    marked.setProperty("DataChanged", true);
    gridLike.setProperty("DataChanged", true);
    gridLike.setProperty("ChangeMade", false);  // ChangeMade, when there is one, is the mark
    ui::BoundTextBox bound;
    bound.setDataField(QStringLiteral("TARTI_CODART"));
    bound.setDataChanged(true);
    for (int pass = 0; pass < 2; ++pass) {  // the second time from what was looked up for each class
        EXPECT_EQ(ui::dataFieldOf(&plain), QString());
        EXPECT_FALSE(ui::dataChangedOf(&plain));
        EXPECT_EQ(ui::dataFieldOf(&marked), QStringLiteral("TARTI_LIBART"));
        EXPECT_TRUE(ui::dataChangedOf(&marked));
        EXPECT_FALSE(ui::dataChangedOf(&gridLike));
        EXPECT_EQ(ui::dataFieldOf(&bound), QStringLiteral("TARTI_CODART"));
        EXPECT_TRUE(ui::dataChangedOf(&bound));
    }
    ui::setDataChangedOf(&bound, false);
    ui::setDataChangedOf(&gridLike, true);
    EXPECT_FALSE(ui::dataChangedOf(&bound));
    EXPECT_TRUE(ui::dataChangedOf(&gridLike));
}
