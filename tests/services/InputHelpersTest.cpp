#include "platform/db/Database.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <functional>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace services;

namespace {

// A shown window holding one focused text box; each test runs once with a
// comma and once with a point as the user's decimal symbol.
class InputHelpers : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        os::overrideNumberSettings(os::NumberSettings{QString(QLatin1Char(GetParam())), QStringLiteral(" ")});
        form = std::make_unique<ui::Form>(QStringLiteral("FTEST"));
        box = new QLineEdit(form.get());
        ui::setControlName(box, QStringLiteral("Txt"));
        button = new QPushButton(form.get());
        ui::setControlName(button, QStringLiteral("Cmd"));
        button->move(0, 40);
        form->show();
        form->activateWindow();
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
    }
    void TearDown() override {
        form.reset();
        os::overrideNumberSettings(std::nullopt);
    }
    // The user's separator for 'S', the other one for 'O'.
    QString local(const char* text) const {
        QString s = QString::fromUtf8(text);
        s.replace(QLatin1Char('S'), QLatin1Char(sep())).replace(QLatin1Char('O'), QLatin1Char(other()));
        return s;
    }
    char sep() const { return GetParam(); }
    char other() const { return GetParam() == ',' ? '.' : ','; }
    // Text in the box, then the caret at start with length characters selected.
    void typingState(const QString& text, int start, int length) {
        box->setText(text);
        if (length > 0) box->setSelection(start, length);
        else box->setCursorPosition(start);
    }

    std::unique_ptr<ui::Form> form;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
};

short code(char c) { return static_cast<short>(static_cast<unsigned char>(c)); }

}  // namespace

TEST_P(InputHelpers, NumericFilterOnEachKeyAndSelection) {
    struct Case {
        const char* text;  // 'S': the user's separator, 'O': the other one
        int start, length;
        char key;          // 'S' / 'O' as in text
        int decimals;
        bool passes;
    };
    const Case cases[] = {
        // empty box: signs, blank, digits and the separator (only with decimals)
        {"", 0, 0, '-', 1, true},   {"", 0, 0, '+', 1, true},    {"", 0, 0, ' ', 1, true},
        {"", 0, 0, '7', 1, true},   {"", 0, 0, 'S', 1, true},    {"", 0, 0, 'S', 0, false},
        {"", 0, 0, 'O', 1, false},  {"", 0, 0, 'a', 1, false},   {"", 0, 0, 'e', 1, false},
        // a sign already there, caret at the start, nothing selected
        {"-5", 0, 0, '-', 1, false}, {"-5", 0, 0, '+', 1, false}, {"+5", 0, 0, '-', 1, false},
        {"-5", 0, 0, '3', 1, true},
        // the whole text selected, or a selection starting at 0: a sign passes
        {"-5", 0, 2, '-', 1, true},  {"-5", 0, 1, '+', 1, true},
        // a sign elsewhere than at the start
        {"12", 2, 0, '-', 1, false}, {"12", 0, 0, '-', 1, true}, {"12", 1, 1, '+', 1, false},
        {"12", 2, 0, ' ', 1, true},
        // one separator only, even inside a selection the typing would replace
        {"12S5", 4, 0, 'S', 1, false}, {"12S5", 4, 0, 'O', 1, false}, {"12S5", 2, 1, 'S', 1, false},
        {"12S5", 0, 4, 'S', 1, false}, {"12O5", 4, 0, 'S', 1, true},  {"125", 3, 0, 'S', 2, true},
        {"125", 3, 0, 'S', 0, false},
    };
    for (const Case& c : cases) {
        typingState(local(c.text), c.start, c.length);
        const short key = code(local(QByteArray(1, c.key).constData()).at(0).toLatin1());
        ui::Script script;
        const short kept = Filtre_Numerique(key, c.decimals);
        const QString what = QStringLiteral("%1 [%2,%3] key %4").arg(local(c.text)).arg(c.start).arg(c.length).arg(QChar(key));
        EXPECT_EQ(kept, c.passes ? key : 0) << what.toStdString();
        EXPECT_EQ(script.beeps(), c.passes ? 0 : 1) << what.toStdString();
        EXPECT_EQ(box->text(), local(c.text)) << "the filter changes nothing in the box";
    }
}

TEST_P(InputHelpers, FiltersOnEditingKeys) {
    struct Case { short key; short numeric; short date; int beeps; };
    const Case cases[] = {
        {13, 0, 0, 1},                                   // Enter: silent for numbers, a beep for dates
        {8, 8, 8, 0},   {1, 1, 1, 0},   {6, 6, 6, 0},    // Backspace, Ctrl+A, Ctrl+F
        {7, 7, 7, 0},   {22, 22, 22, 0}, {27, 27, 27, 0}, // Ctrl+G, Ctrl+V, Esc
        {3, 0, 0, 2},   {24, 0, 0, 2},  {26, 0, 0, 2},   // Ctrl+C, Ctrl+X, Ctrl+Z
        {'/', 0, '/', 1}, {'-', '-', 0, 1}, {'.', short(sep() == '.' ? '.' : 0), 0, sep() == '.' ? 1 : 2},
        {',', short(sep() == ',' ? ',' : 0), 0, sep() == ',' ? 1 : 2},
        {'0', '0', '0', 0}, {'9', '9', '9', 0}, {' ', ' ', 0, 1}, {233, 0, 0, 2}, {0, 0, 0, 2},
    };
    typingState(QString(), 0, 0);
    for (const Case& c : cases) {
        ui::Script script;
        EXPECT_EQ(Filtre_Numerique(c.key), c.numeric) << c.key;
        EXPECT_EQ(Filtre_Date(c.key), c.date) << c.key;
        EXPECT_EQ(script.beeps(), c.beeps) << c.key;
    }
}

TEST_P(InputHelpers, NumericFilterTakesFiguresTypedAsTheProgramShowsThem) {
    for (const char* thousands : {" ", "\u00A0", "\u202F"}) {
        os::overrideNumberSettings(os::NumberSettings{QString(QLatin1Char(sep())), QString::fromUtf8(thousands)});
        db::Value amount = -1234567.5;
        const QString figures[] = {Format_Qte(-12.5, 3).toString(), Format_Qte(-1234.5, 3).toString(),
                                   Format_Qte(1234567, 0).toString(), Format_Montant(amount)};
        for (const QString& figure : figures) {
            box->clear();
            ui::Script script;
            for (const QChar c : figure) {
                const short key = short(c.unicode());
                EXPECT_EQ(Filtre_Numerique(key, 3), key) << figure.toStdString() << " at " << box->text().size();
                box->insert(QString(c));
            }
            EXPECT_EQ(script.beeps(), 0);
            EXPECT_EQ(box->text(), figure);
        }
        ui::Script script;
        EXPECT_EQ(Filtre_Date(short(0x00A0)), 0);  // dates take no blank
        EXPECT_EQ(script.beeps(), 1);
    }
}

TEST_P(InputHelpers, SelectionTexteSelectsOnlyTextBoxes) {
    box->setText(local("1 234S5"));
    box->setCursorPosition(2);
    Selection_Texte();
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectedText(), box->text());

    box->deselect();
    button->setFocus();
    QApplication::processEvents();
    Selection_Texte();  // a button: nothing to select, nothing fails
    EXPECT_FALSE(box->hasSelectedText());
}

INSTANTIATE_TEST_SUITE_P(Separators, InputHelpers, ::testing::Values(',', '.'));

namespace {

// The same window, the user's number settings taken from each language setting in turn.
class LocaleTyping : public InputHelpers {};

}  // namespace

// Every figure the program shows under a setting is typed through the
// filter key by key, with no beep: the setting's own thousands separator and
// decimal symbol, and its own digits typed in place of 0 to 9. A point or a
// comma between thousands is left out: the decimal separator's rule refuses
// the one that is not the decimal symbol.
TEST_P(LocaleTyping, figures_shown_under_any_language_setting_pass_the_numeric_filter) {
    std::vector<std::string> failures;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.groupSeparator() == QLatin1String(".") || locale.groupSeparator() == QLatin1String(",")) continue;
        os::overrideNumberSettings(os::numberSettingsOf(locale));
        db::Value amount = -1234567.5;
        QStringList figures = {Format_Qte(-12.5, 3).toString(), Format_Qte(1234567, 0).toString(),
                               Format_Montant(amount)};
        const QString zero = locale.zeroDigit();
        if (zero.size() == 1 && zero != QLatin1String("0")) {
            QString own = figures.last();
            for (QChar& c : own)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = QChar(char16_t(zero.front().unicode() + (c.unicode() - '0')));
            figures << own;
        }
        for (const QString& figure : figures) {
            box->clear();
            ui::Script script;
            for (const QChar c : figure) {
                if (Filtre_Numerique(short(c.unicode()), 3) != short(c.unicode())) break;
                box->insert(QString(c));
            }
            if (box->text() != figure || script.beeps() != 0)
                failures.push_back(locale.name().toStdString() + " '" + figure.toStdString() + "' typed '" +
                                   box->text().toStdString() + "'");
        }
    }
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 20; ++i) report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " figures refused:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(AnySetting, LocaleTyping, ::testing::Values(','));

namespace {

void type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// A window like the article card: a tab strip whose pages hold bound and
// unbound boxes and a grid.
struct Card {
    Card() : form(QStringLiteral("FCARD")) {
        strip = new ui::TabStrip(QStringLiteral("SST_Onglet"), &form);
        strip->addTab(QStringLiteral("Liste"));
        strip->addTab(QStringLiteral("Fiche"));
        unbound = new QLineEdit(strip->page(1));
        ui::setControlName(unbound, QStringLiteral("Txt_Recherche"));
        bound = new ui::BoundTextBox(strip->page(1));
        ui::setControlName(bound, QStringLiteral("Txt_Designation"));
        bound->setDataField(QStringLiteral("TARTI_DESIGN"));
        check = new ui::BoundCheckBox(strip->page(1));
        ui::setControlName(check, QStringLiteral("Chk_Actif"));
        check->setDataField(QStringLiteral("TARTI_ACTIF"));
        combo = new ui::BoundComboBox(strip->page(1));
        ui::setControlName(combo, QStringLiteral("Cmb_Famille"));
        combo->setDataField(QStringLiteral("TARTI_FAM"));
        grid = new ui::Grid(strip->page(1));
        ui::setControlName(grid, QStringLiteral("SPR_Plans"));
        strip->setTab(1);
        form.show();
    }
    ui::Form form;
    ui::TabStrip* strip;
    QLineEdit* unbound;
    ui::BoundTextBox* bound;
    ui::BoundCheckBox* check;
    ui::BoundComboBox* combo;
    ui::Grid* grid;
};

}  // namespace

TEST(SaisieModifiee, FindsUnsavedEditsOnlyInBoundControlsAndGrids) {
    Card card;
    EXPECT_FALSE(Saisie_Modifiee(card.form));

    type(card.unbound, QStringLiteral("abc"));  // typed, but bound to nothing
    EXPECT_EQ(card.unbound->text(), QStringLiteral("abc"));
    EXPECT_FALSE(Saisie_Modifiee(card.form));

    type(card.bound, QStringLiteral("Vis"));  // typed by the user into a bound box
    ASSERT_TRUE(card.bound->dataChanged());
    EXPECT_TRUE(Saisie_Modifiee(card.form));
    card.bound->setDataChanged(false);
    EXPECT_FALSE(Saisie_Modifiee(card.form));

    card.check->setDataChanged(true);
    EXPECT_TRUE(Saisie_Modifiee(card.form));
    card.check->setDataField(QString());  // the same mark on a control bound to nothing
    EXPECT_FALSE(Saisie_Modifiee(card.form));

    card.combo->setDataChanged(true);
    EXPECT_TRUE(Saisie_Modifiee(card.form));
    card.combo->setDataChanged(false);

    card.grid->setChangeMade(true);  // a changed cell, inside a tab page
    EXPECT_TRUE(Saisie_Modifiee(card.form));
    card.grid->setChangeMade(false);
    EXPECT_FALSE(Saisie_Modifiee(card.form));
}

// The marks count on the boxes the user types or ticks in, whatever their
// own class, and on nothing else: not on labels, buttons or spin boxes, nor
// on the box inside an editable combo.
TEST(SaisieModifiee, CountsTheMarksOfEditableBoxesOnlyWhateverTheirClass) {
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*)> make;
        const char* changeMark;
        bool counts;
    };
    const Case cases[] = {
        {"plain line edit", [](QWidget* p) { return new QLineEdit(p); }, "DataChanged", true},
        {"plain text edit", [](QWidget* p) { return new QPlainTextEdit(p); }, "DataChanged", true},
        {"plain check box", [](QWidget* p) { return new QCheckBox(p); }, "ChangeMade", true},
        {"plain combo", [](QWidget* p) { return new QComboBox(p); }, "DataChanged", true},
        {"label", [](QWidget* p) { return new QLabel(p); }, "DataChanged", false},
        {"button", [](QWidget* p) { return new QPushButton(p); }, "ChangeMade", false},
        {"spin box", [](QWidget* p) { return new QSpinBox(p); }, "DataChanged", false},
        {"box inside an editable combo",
         [](QWidget* p) {
             auto* combo = new QComboBox(p);
             combo->setEditable(true);
             return combo->lineEdit();
         },
         "DataChanged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Form form(QStringLiteral("FMARKS"));
        auto* frame = new QFrame(&form);
        ui::setControlName(frame, QStringLiteral("Fra_Cadre"));
        QWidget* control = c.make(frame);
        ui::setControlName(control, QStringLiteral("Ctl_Saisie"));
        control->setProperty("DataField", QStringLiteral("TARTI_DESIGN"));
        EXPECT_FALSE(Saisie_Modifiee(form));
        control->setProperty(c.changeMark, true);
        EXPECT_EQ(Saisie_Modifiee(form), c.counts);
        control->setProperty("DataField", QString());  // marked, but bound to nothing
        EXPECT_FALSE(Saisie_Modifiee(form));
    }
}

TEST(ControleOnglet, RefusesTheListTabWhileTheRecordIsNewOrEdited) {
    testsupport::TempDir dir;
    db::Database base = db::Database::create(dir.file(QStringLiteral("NOLURANK.MDB")));
    base.execute(QStringLiteral("CREATE TABLE TARTI (TARTI_CODART TEXT)"));
    auto rs = base.openRecordset(QStringLiteral("TARTI"));
    Card card;
    const QString message = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");

    {  // another tab than the list: nothing happens
        ui::Script script;
        rs->addNew();
        short tab = 1;
        EXPECT_EQ(Controle_Onglet(card.form, rs.get(), tab), 1);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(script.beeps(), 0);
        EXPECT_TRUE(script.shown().empty());
    }
    {  // a new record being created: back to the card tab, with the message
        ui::Script script;
        script.answer(ui::vbOK);
        card.strip->setTab(0);
        short tab = 0;
        EXPECT_EQ(Controle_Onglet(card.form, rs.get(), tab), 1);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(card.strip->tab(), 1);
        EXPECT_EQ(script.beeps(), 1);
        EXPECT_EQ(script.shown(), ui::Shown{ui::ShownBox::message(message, ui::vbOKOnly)});
    }
    rs->cancelUpdate();
    {  // nothing new, nothing changed: the list tab may show
        ui::Script script;
        short tab = 0;
        EXPECT_EQ(Controle_Onglet(card.form, rs.get(), tab), 0);
        EXPECT_EQ(Controle_Onglet(card.form, nullptr, tab), 0);
        EXPECT_EQ(script.beeps(), 0);
        EXPECT_TRUE(script.shown().empty());
    }
    {  // an unsaved edit in a bound control: refused too
        ui::Script script;
        script.answer(ui::vbOK);
        card.bound->setDataChanged(true);
        short tab = 0;
        EXPECT_EQ(Controle_Onglet(card.form, rs.get(), tab), 1);
        EXPECT_EQ(script.beeps(), 1);
        EXPECT_EQ(script.texts(), QStringList{message});
    }
}
