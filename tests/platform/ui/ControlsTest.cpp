// Controls found by name and index; the walk over a window's controls that the
// rights, the translation and the tests use.

#include "UiTest.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextEdit>
#include <stdexcept>

namespace {

// A window with a label, a text box, a frame holding an array of three option
// buttons, a button, and a menu whose items carry their menu code as index.
class FSAMPLE : public ui::Form {
public:
    // The order in which the parts are created matters: the walk test expects the menu bar first,
    // then the label, the text boxes, the frame and the button, so a control added or moved here
    // changes its expected list.
    FSAMPLE() : ui::Form(QStringLiteral("FSAMPLE")) {
        auto* bar = new QMenuBar(this);
        bar->setObjectName(QStringLiteral("BarreMenu"));
        auto* stock = bar->addMenu(QStringLiteral("Tenue du &stock"));
        stock->setObjectName(QStringLiteral("M_STOCK"));
        auto* articles = new QAction(QStringLiteral("Fichier &articles"), stock);
        // The name and the index are set together here; plain setObjectName, as used for the
        // single controls, gives no index. The walk then shows this item as M_ARTI(1100), and
        // click needs the same 1100 to reach it.
        ui::setControlName(articles, QStringLiteral("M_ARTI"), 1100);
        stock->addAction(articles);
        QObject::connect(articles, &QAction::triggered, [this] { ++menuChosen; });

        auto* label = new QLabel(QStringLiteral("Code :"), this);
        label->setObjectName(QStringLiteral("LBL_Code"));
        auto* code = new QLineEdit(this);
        code->setObjectName(QStringLiteral("CTX_CODART"));
        ui::setTag(code, QStringLiteral("Code article"));
        auto* memo = new QTextEdit(this);  // holds unnamed parts of its own
        memo->setObjectName(QStringLiteral("CTX_Memo"));

        auto* frame = new QGroupBox(QStringLiteral("Type"), this);
        frame->setObjectName(QStringLiteral("FRM_Type"));
        // The three buttons share one name and differ by their index, 0 to 2, which also ends
        // their text: index 1 reads "Type 1". The lookup test relies on that match to tell which
        // one it got.
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(QStringLiteral("Type %1").arg(i), frame);
            ui::setControlName(option, QStringLiteral("OPT_Type"), i);
        }
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("Cmd_OK"));
        ui::setTag(ok, QStringLiteral("valider"));
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicked; });
    }
    int okClicked = 0;
    int menuChosen = 0;
};

// Puts one control on one line so that a whole walk compares as a list of strings. An index shows
// from 0 up, so the first button of the array gives "QRadioButton OPT_Type(0)" while a control
// without an index (-1) shows its name alone; an empty tag adds nothing.
QString describe(const ui::ControlInfo& c) {
    QString s = c.kind + QLatin1Char(' ') + c.name;
    if (c.index >= 0) s += QStringLiteral("(%1)").arg(c.index);
    if (!c.tag.isEmpty()) s += QStringLiteral(" [%1]").arg(c.tag);
    return s;
}

}  // namespace

using ControlsTest = UiTest;

TEST_F(ControlsTest, the_walk_lists_every_named_control_in_order_with_kind_name_index_and_tag) {
    FSAMPLE f;
    QStringList walked;
    for (const ui::ControlInfo& c : f.controls()) walked.append(describe(c));
    // The whole list is compared, so a missing, extra or misplaced control fails. A parent comes
    // just before its own children: the frame, its three option buttons, and only then the OK
    // button.
    EXPECT_EQ(walked, QStringList({
                          "QMenuBar BarreMenu",
                          "QMenu M_STOCK",
                          "QAction M_ARTI(1100)",
                          "QLabel LBL_Code",
                          "QLineEdit CTX_CODART [Code article]",
                          "QTextEdit CTX_Memo",
                          "QGroupBox FRM_Type",
                          "QRadioButton OPT_Type(0)",
                          "QRadioButton OPT_Type(1)",
                          "QRadioButton OPT_Type(2)",
                          "QPushButton Cmd_OK [valider]",
                      }));
}

TEST_F(ControlsTest, controls_are_found_by_name_without_regard_to_case_and_by_index) {
    FSAMPLE f;
    EXPECT_NE(f.control<QLineEdit>(QStringLiteral("ctx_codart")), nullptr);
    // The type asked for filters the result: the name exists, but on a QLineEdit, so the lookup
    // gives null instead of a wrong cast.
    EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTX_CODART")), nullptr);  // not a label
    EXPECT_EQ(f.control(QStringLiteral("CTX_Inconnu")), nullptr);

    auto* second = f.control<QRadioButton>(QStringLiteral("OPT_Type"), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("Type 1"));
    EXPECT_EQ(ui::controlIndex(second), 1);
    // Asking for an array without an index gives its element 0; index 3, one past the last button,
    // gives null.
    EXPECT_EQ(f.control(QStringLiteral("OPT_Type")), f.control(QStringLiteral("OPT_Type"), 0));
    EXPECT_EQ(f.control(QStringLiteral("OPT_Type"), 3), nullptr);
    // A control that was never given an index reports -1, which is why describe tests for 0 or
    // more.
    EXPECT_EQ(ui::controlIndex(f.control(QStringLiteral("Cmd_OK"))), -1);
    EXPECT_EQ(ui::tagOf(f.control(QStringLiteral("Cmd_OK"))), QStringLiteral("valider"));
}

TEST_F(ControlsTest, click_presses_buttons_and_menu_items_and_refuses_anything_else) {
    FSAMPLE f;
    f.click(QStringLiteral("Cmd_OK"));
    f.click(QStringLiteral("M_ARTI"), 1100);
    f.click(QStringLiteral("OPT_Type"), 2);
    // Counters show that each click ran its handler exactly once, which a simple flag would not
    // tell.
    EXPECT_EQ(f.okClicked, 1);
    EXPECT_EQ(f.menuChosen, 1);
    EXPECT_TRUE(f.control<QRadioButton>(QStringLiteral("OPT_Type"), 2)->isChecked());

    // Three ways to fail, each raising the same exception: a name no control has, a text box that
    // cannot be pressed, and an index outside the array.
    EXPECT_THROW(f.click(QStringLiteral("Cmd_Absent")), std::invalid_argument);
    EXPECT_THROW(f.click(QStringLiteral("CTX_CODART")), std::invalid_argument);
    EXPECT_THROW(f.click(QStringLiteral("OPT_Type"), 7), std::invalid_argument);
}
