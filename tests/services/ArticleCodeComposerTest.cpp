// The article-code composer: the checks of each kind of segment, the window
// built from a family's segments, and the hand-over of the composed code to
// the window that asked for it.

#include "OpenSuiteFixture.h"
#include "platform/ui/MsgBox.h"
#include "services/CodeSegments.h"
#include "services/FCOMPART.h"

#include <QLabel>
#include <QLineEdit>

using namespace services;

namespace {

// Code_Compose is a global that carries the family code into the composer and the composed code
// out of it. Emptying it both before and after each test keeps a code left by one test out of the
// next.
class Composer : public servicestest::OpenSuiteTest {
protected:
    void SetUp() override {
        openSuite(suite::SuiteOptions::noSiblings());
        Code_Compose.clear();
    }
    void TearDown() override {
        Code_Compose.clear();
        OpenSuiteTest::TearDown();
    }

    // For type "K" the title is the constant text itself, as in {"K", "V-", 2}. For "N" and "C" it
    // is the label shown beside the entry box.
    struct Segment {
        const char* type;
        const char* title;
        int length;
        db::Value decimals;
    };
    // Writes the family row first, with its code doubling as its label, then one detail row per
    // segment. An empty list leaves a family that exists but has no definition, which is how "NUE"
    // is made.
    static void family(const QString& code, const std::vector<Segment>& segments) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES (?, ?)"),
                                {code, code});
        // Sequence numbers start at 1 while the window's CTX_ARG boxes are indexed from 0, so the
        // segment numbered 1 appears in CTX_ARG 0.
        int seq = 1;
        for (const Segment& s : segments)
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, "
                               "TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) VALUES (?, ?, ?, ?, ?, ?)"),
                {code, seq++, QString::fromUtf8(s.title), QString::fromLatin1(s.type), s.length, s.decimals});
    }

    // The default index of -1 is for controls that stand alone, such as CTX_CODFAM. The segment
    // boxes share one name and need their index.
    static QLineEdit* box(ui::Form& f, const char* name, int index = -1) {
        return f.control<QLineEdit>(QString::fromLatin1(name), index);
    }

    // Opens the composer for `code` and lets `drive` work it; returns Code_Compose afterwards.
    static QString compose(ui::Script& script, const QString& code, std::function<void(ui::Form&)> drive) {
        // The driving function has to be registered before showModal, which does not return until
        // the window is closed. Each `drive` must therefore end by closing the window, and the
        // window is activated first so that typed keys reach it.
        script.onModal(QStringLiteral("FCOMPART"), [drive](ui::Form& f) {
            f.activateWindow();
            settle();
            drive(f);
        });
        // Code_Compose is both input and output here: the family code must be in it before the
        // window is shown, and the same variable is read back once the window has closed.
        Code_Compose = code;
        ui::form<FCOMPART>().showModal();
        settle();
        return Code_Compose;
    }
};

}  // namespace

// Calls checkSegment directly, with no window. The text is compared on refusals too, because
// completion can come before the refusal: "12.5" with length 4 and 2 decimals becomes "12.50", and
// those five characters are then too long. "1.234" with 2 decimals is refused earlier and comes
// back as typed.
TEST_F(Composer, SegmentChecks) {
    const struct {
        const char* type;
        // Length and decimals are passed as text so that a blank one can be tried. With no length,
        // a number is neither limited nor filled with zeros; with no decimals it is treated as a
        // whole number, so an empty entry of length 4 gives "0000".
        const char* length;
        const char* decimals;
        const char* entry;
        bool ok;
        const char* text;     // the entry box afterwards
        const char* message;  // when refused
    } cases[] = {
        {"N", "5", "2", "3.5", true, "03.50", ""},
        {"N", "5", "2", " 3.5 ", true, "03.50", ""},
        {"N", "5", "2", "1.234", false, "1.234", "Maximum 2 décimales"},
        {"N", "5", "2", "3", true, "03.00", ""},  // a whole number is given its decimals
        {"N", "4", "0", "12", true, "0012", ""},
        {"N", "4", "", "", true, "0000", ""},
        {"N", "4", "0", "1.5", false, "1.5", "Un nombre entier est attendu"},
        {"N", "4", "0", "12345", false, "12345", "Longueur limitée à 4 (chiffres ou .)"},
        {"N", "4", "2", "12.5", false, "12.50", "Longueur limitée à 4 (chiffres ou .)"},
        {"N", "5", "2", "-1", false, "-1", "Champ numérique (chiffres ou .)"},
        {"N", "5", "2", "1,5", false, "1,5", "Champ numérique (chiffres ou .)"},
        {"N", "5", "2", "1a", false, "1a", "Champ numérique (chiffres ou .)"},
        {"N", "6", "1", "1.2.3", true, "01.2.3", ""},
        {"N", "", "0", "123456", true, "123456", ""},  // no length given: not tested
        {"C", "3", "", "abc", true, "abc", ""},
        {"C", "3", "", " abc ", true, " abc ", ""},
        {"C", "3", "", "ab", false, "ab", "Longueur obligatoire : 3 caractères"},
        {"C", "3", "", "abcd", false, "abcd", "Longueur obligatoire : 3 caractères"},
        {"C", "3", "", " ab ", false, " ab ", "Longueur obligatoire : 3 caractères"},
        {"X", "3", "", "n'importe", true, "n'importe", ""},
    };
    for (const auto& c : cases) {
        // The quotes around the entry make leading and trailing blanks visible when a row fails.
        SCOPED_TRACE(QStringLiteral("%1 %2,%3 «%4»").arg(c.type, c.length, c.decimals, QString::fromUtf8(c.entry)).toStdString());
        const SegmentCheck check = checkSegment(QString::fromLatin1(c.type), QString::fromLatin1(c.length),
                                                QString::fromLatin1(c.decimals), QString::fromUtf8(c.entry));
        EXPECT_EQ(check.ok, c.ok);
        EXPECT_EQ(check.text, QString::fromUtf8(c.text));
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    }
}

// Walks one window through refusal, completion, clearing and acceptance. The final code is the
// family code followed by the segments in order: VIS, V-, 0007, ab and 01.00.
TEST_F(Composer, EntriesAreCheckedAndJoinedAfterTheFamilyCode) {
    family(QStringLiteral("VIS"), {{"K", "V-", 2, db::Value()},
                                   {"N", "Diamètre", 4, 0},
                                   {"C", "Finition", 2, 0},
                                   {"N", "Longueur", 5, 2}});
    ui::Script script;
    const QString code = compose(script, QStringLiteral("VIS"), [&](ui::Form& f) {
        EXPECT_EQ(f.caption(), QStringLiteral("Composition du code article"));
        EXPECT_EQ(box(f, "CTX_CODFAM")->text(), QStringLiteral("VIS"));
        EXPECT_EQ(box(f, "CTX_ARG", 0)->text(), QStringLiteral("V-"));
        EXPECT_TRUE(box(f, "CTX_ARG", 0)->isReadOnly());
        // A constant has an empty label, since its text already stands in the box.
        EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_ARG"), 0)->text(), QString());
        EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_ARG"), 1)->text(), QStringLiteral("Diamètre"));
        // Four segments take the boxes 0 to 3, so box 4 is the first one left over and must be
        // hidden.
        EXPECT_FALSE(box(f, "CTX_ARG", 3)->isHidden());
        EXPECT_TRUE(box(f, "CTX_ARG", 4)->isHidden());
        // The constant is known already, but the suffix stays empty until an entry has been
        // accepted.
        EXPECT_EQ(box(f, "CTX_SUITE_CODE")->text(), QString());

        // The constant is passed over.
        box(f, "CTX_ARG", 0)->setFocus();
        settle();
        EXPECT_EQ(QApplication::focusWidget(), box(f, "CTX_ARG", 1));

        // A refused entry keeps the focus; an accepted one is completed and moves on.
        script.answer(ui::vbOK);
        // The tilde stands for Enter. This segment has no decimals, so "1.5" is refused, and the
        // answer to the message must already be queued because the box opens while the keys are
        // being handled.
        ui::sendKeys(QStringLiteral("1.5~"));
        settle();
        EXPECT_EQ(script.texts().value(0), QStringLiteral("Un nombre entier est attendu"));
        EXPECT_EQ(QApplication::focusWidget(), box(f, "CTX_ARG", 1));
        // The refused text is removed first, so that the next keys are not added to it.
        box(f, "CTX_ARG", 1)->clear();
        // Each accepted entry moves the focus on, so the three texts land in boxes 1, 2 and 3
        // without any setFocus. The events are settled after each one so that the move is done
        // before the next key.
        for (const char* entry : {"12~", " zn ~", "3.5~"}) {
            ui::sendKeys(QString::fromLatin1(entry));
            settle();
        }
        EXPECT_EQ(box(f, "CTX_ARG", 1)->text(), QStringLiteral("0012"));
        EXPECT_EQ(box(f, "CTX_ARG", 3)->text(), QStringLiteral("03.50"));
        // The blanks typed around "zn" pass the length check and are dropped when the suffix is
        // joined.
        EXPECT_EQ(box(f, "CTX_SUITE_CODE")->text(), QStringLiteral("V-0012zn03.50"));

        // Clearing empties the entries, not the constant, and not yet the suffix.
        f.click(QStringLiteral("Cmd_Annuler"));
        settle();
        EXPECT_EQ(box(f, "CTX_ARG", 0)->text(), QStringLiteral("V-"));
        EXPECT_EQ(box(f, "CTX_ARG", 1)->text(), QString());
        EXPECT_EQ(box(f, "CTX_SUITE_CODE")->text(), QStringLiteral("V-0012zn03.50"));
        // Focus returns to the first box that can be typed in, not to the constant, so the second
        // round of entries again fills boxes 1 to 3.
        EXPECT_EQ(QApplication::focusWidget(), box(f, "CTX_ARG", 1));
        for (const char* entry : {"7~", "ab~", "1~"}) {
            ui::sendKeys(QString::fromLatin1(entry));
            settle();
        }
        f.click(QStringLiteral("Cmd_OK"));
    });
    EXPECT_EQ(code, QStringLiteral("VISV-0007ab01.00"));
    // The single box is the refusal of "1.5". Accepting, clearing and closing show none.
    EXPECT_EQ(script.shown().size(), 1u);
}

// Covers the two ways a suffix can be missing from the result: no entry was ever accepted, or the
// window was left without Cmd_OK.
TEST_F(Composer, ConstantsAndLeavingWithoutAccepting) {
    // The constant " A " is trimmed when joined, so KK with " A " and "B" gives KKAB.
    family(QStringLiteral("KK"), {{"K", " A ", 3, db::Value()}, {"K", "B", 1, db::Value()}});
    family(QStringLiteral("KN"), {{"K", "Z", 1, db::Value()}, {"N", "Numéro", 3, 0}});
    ui::Script script;

    // Only constants: the suffix is there at once.
    EXPECT_EQ(compose(script, QStringLiteral("KK"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_OK")); }),
              QStringLiteral("KKAB"));
    // A constant before an entry that never changed: the family code alone.
    EXPECT_EQ(compose(script, QStringLiteral("KN"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_OK")); }),
              QStringLiteral("KN"));
    // Esc, or the close button, hands the family code back.
    for (const char* how : {"{ESC}", "button"}) {
        SCOPED_TRACE(how);
        EXPECT_EQ(compose(script, QStringLiteral("KN"),
                          [&](ui::Form& f) {
                              // "5" is accepted before leaving, so a suffix has been built by
                              // then. Getting plain "KN" back shows that it is discarded.
                              box(f, "CTX_ARG", 1)->setFocus();
                              ui::sendKeys(QStringLiteral("5~"));
                              settle();
                              if (QLatin1String(how) == QLatin1String("button"))
                                  f.click(QStringLiteral("Cmd_Fermer"));
                              else
                                  ui::sendKeys(QStringLiteral("{ESC}"));
                              settle();
                          }),
                  QStringLiteral("KN"));
    }
    EXPECT_TRUE(script.shown().empty());
}

// "vis" does not match the family VIS, and NUE has no segments. Both lead to the same message, an
// empty window and the code returned exactly as it was given.
TEST_F(Composer, FamilyWithoutSegmentsOrInAnotherCase) {
    family(QStringLiteral("VIS"), {{"C", "Finition", 2, 0}});
    family(QStringLiteral("NUE"), {});
    ui::Script script;
    for (const char* code : {"vis", "NUE"}) {
        SCOPED_TRACE(code);
        script.answer(ui::vbOK);
        // Starts false and is set inside the driving function, so the test also fails if the
        // window never opened.
        bool empty = false;
        EXPECT_EQ(compose(script, QString::fromLatin1(code),
                          [&](ui::Form& f) {
                              empty = box(f, "CTX_CODFAM")->text().isEmpty() && box(f, "CTX_ARG", 0)->isHidden();
                              ui::sendKeys(QStringLiteral("{ESC}"));
                              settle();
                          }),
                  QString::fromLatin1(code));
        EXPECT_TRUE(empty);
        // The script serves both passes, so the message of the current pass is the last one shown.
        EXPECT_EQ(script.shown().back(),
                  ui::ShownBox::message(QStringLiteral("La définition du code article n'a pas été saisie pour la famille ") +
                                        QString::fromLatin1(code)));
    }
}

// A window that takes an article code: Enter on a family code opens the
// composer; when the window has control again, the field takes the code
// handed back.
namespace {

class FCODE : public servicestest::FTEST {
public:
    FCODE() : FTEST(QStringLiteral("FCODE")) {}

protected:
    // The query stands last in the condition, so the database is asked only for Enter in the first
    // field. Returning true consumes that Enter; a code that is no family goes on to the base
    // class as an ordinary key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == first && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return &&
            shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TFAM WHERE TFAM_CODE = ?"), {first->text()})
                    .toLong() > 0) {
            Code_Compose = first->text();
            ui::form<FCOMPART>().showModal();
            takeComposedCode();
            return true;
        }
        return FTEST::eventFilter(watched, event);
    }
    void onActivate() override { takeComposedCode(); }

private:
    // Called both after showModal and on activation, whichever comes first. Emptying Code_Compose
    // makes the second call do nothing, and the early return keeps a plain activation from wiping
    // the field.
    void takeComposedCode() {
        if (Code_Compose.isEmpty()) return;
        first->setText(Code_Compose);
        Code_Compose.clear();
    }
};

}  // namespace

// The whole exchange: "RON" and Enter open the composer, "8" is completed to "008", and the field
// ends up with RON008.
TEST_F(Composer, ComposedCodeIsHandedToTheCallingWindow) {
    family(QStringLiteral("RON"), {{"N", "Diamètre", 3, 0}});
    FCODE window;
    window.open();
    ui::Script script;
    script.onModal(QStringLiteral("FCOMPART"), [](ui::Form& f) {
        f.activateWindow();
        settle();
        box(f, "CTX_ARG", 0)->setFocus();
        ui::sendKeys(QStringLiteral("8~"));
        settle();
        f.click(QStringLiteral("Cmd_OK"));
    });
    ui::sendKeys(QStringLiteral("RON~"));
    settle();
    EXPECT_EQ(window.first->text(), QStringLiteral("RON008"));
    EXPECT_TRUE(Code_Compose.isEmpty());
    // One opening in all: putting the composed code into the field does not start the composer
    // again.
    EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("FCOMPART")});
}
