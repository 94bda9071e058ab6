// The tool bar of the article list: select, search, sort, print and export,
// what the information label shows meanwhile, the queries it remembers and
// the offer to open the exported workbook.

#include "SaveFixture.h"
#include "TempDir.h"

#include "PdfText.h"
#include "ReadOnlyProfile.h"
#include "platform/os/OpenWith.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/GridPrint.h"
#include "services/ListOperations.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>

using namespace cardtest;

namespace {

// The texts the information label shows while a tool works, as painted.
class LabelWatch : public QObject {
public:
    // Qt hands an installed filter the label's events before the label itself sees them. Nothing
    // is owned here: the tests keep a watch on the stack around press(), so it records just what
    // is painted during that step.
    explicit LabelWatch(QLabel* label) : label_(label) { label->installEventFilter(this); }
    ~LabelWatch() override {
        // The QPointer turns null when the label is destroyed, so a watch that outlives the window
        // skips the removal instead of calling into a deleted widget.
        if (label_) label_->removeEventFilter(this);
    }
    QStringList shown;

protected:
    // A text enters the list when it is painted and differs from the last one recorded. Repeated
    // paints of "120 Fiches" therefore give one entry, and a text replaced before it was painted
    // gives none. The sequences the tests compare thus prove that the label was repainted while
    // the tool worked, not merely assigned.
    bool eventFilter(QObject*, QEvent* event) override {
        // The isEmpty() test has to come first, because last() may not be called on an empty list.
        if (event->type() == QEvent::Paint && (shown.isEmpty() || shown.last() != label_->text()))
            shown << label_->text();
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }

private:
    QPointer<QLabel> label_;  // the window may be gone first
};

// The printer dialog answered by writing a PDF file; how often it was asked.
struct PdfPrinter {
    QString path;
    int asked = 0;
    // The hook captures this and counts into the object's own field, so a PdfPrinter must stay
    // where it was built while the hook is set. Returning true is its answer to the dialog, with
    // the printer already redirected to the PDF path.
    explicit PdfPrinter(QString file) : path(std::move(file)) {
        ui::setPrinterDialog([this](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
    }
    // An empty function takes the hook out before the object that it points to disappears.
    ~PdfPrinter() { ui::setPrinterDialog({}); }
};

// The desktop's opener replaced: the files it was given, and its answer.
struct Opener {
    QStringList opened;
    bool existed = false;  // the file was on disk when it was opened
    // The captured this ties the hook to this object's address, while starts is copied into it. On
    // a call the path is noted, existed is overwritten with what the disk says at that moment, and
    // starts is returned as the result of the opening.
    explicit Opener(bool starts) {
        os::setAssociatedProgramOpener([this, starts](const QString& path) {
            opened << path;
            existed = QFile::exists(path);
            return starts;
        });
    }
    ~Opener() { os::setAssociatedProgramOpener({}); }
};

const QString kConfirm = QStringLiteral("Confirmez-vous la création du fichier Excel ?");
const QString kOpen = QStringLiteral("Désirez-vous ouvrir ce fichier ???");

}  // namespace

// A test opens the list with openList(), runs a tool with press() and then looks at the label, the
// list, the query stack and the files written. Boxes are answered from the script, so answers and
// modal handlers must be queued before press().
class CardToolBar : public SaveTest {
protected:
    // The hooks are set through free functions and do not belong to the fixture, so they are
    // emptied here as well as in the helpers' destructors, before the base class takes down the
    // rest.
    void TearDown() override {
        os::setAssociatedProgramOpener({});
        ui::setPrinterDialog({});
        SaveTest::TearDown();
    }

    // Articles A001 .. A<n>, in one transaction.
    static void addNumbered(int n) {
        db::Transaction tx;
        // The number is padded to three digits, so 7 becomes A007 and the order by code equals the
        // numeric order up to 999. The tests count on this when they name the first and last
        // article.
        for (int i = 1; i <= n; ++i)
            addSaveable(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                        {{"TARTI_LIBART", QStringLiteral("Article n° %1").arg(i)}});
        tx.commit();
    }

    // The card on its list page, the list's current article moved to `code`.
    void openList(const QString& code = {}) {
        // The ASSERT inside leaves this helper but not the test that called it. With no code
        // given, the current article stays where opening put it.
        openCard();
        card->onglets()->setTab(0);
        settle();
        if (!code.isEmpty()) ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {code}));
        settle();
    }

    // The tool is the index within the Cmd_ToolBar buttons, so the services::Op constants serve
    // directly as button numbers.
    void press(int tool) {
        card->click(QStringLiteral("Cmd_ToolBar"), tool);
        settle();
    }

    // This reads the label as it stands after the work, whereas LabelWatch keeps the texts painted
    // on the way.
    QString info() const { return card->control<QLabel>(QStringLiteral("CTL_Infos"))->text(); }
    QString workbook() const { return QDir::current().filePath(QStringLiteral("Liste des articles.XLS")); }
};

// The list starts on A077, so ending on A001 shows a real move. The counter and the watch are
// attached after the list is open, which keeps the refresh and the paints of the opening out of
// the expected values.
TEST_F(CardToolBar, printing_reads_the_whole_list_prints_it_and_goes_back_to_the_first_article) {
    start();
    addNumbered(120);
    openList(QStringLiteral("A077"));
    PdfPrinter printer(QDir::current().filePath(QStringLiteral("liste.pdf")));
    int refreshed = 0;
    QObject::connect(card->data(), &ui::DataControl::refreshed, card, [&] { ++refreshed; });
    LabelWatch watch(card->control<QLabel>(QStringLiteral("CTL_Infos")));
    press(services::OpPrint);

    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    // The closing empty string means that the label was painted blank at the end, after both
    // working texts.
    EXPECT_EQ(watch.shown, (QStringList{QStringLiteral("120 Fiches"), QStringLiteral("Impression de la liste ..."),
                                        QStringLiteral("Traitement en cours ..."), QString()}));
    EXPECT_EQ(printer.asked, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(card->list()->maxRows(), 120);
    const QString printed = testsupport::pdfText(printer.path);
    // Codes from the beginning, the middle and the end show that the print went through all 120
    // rows, beyond those visible at A077.
    for (const char* code : {"A001", "A060", "A120"}) EXPECT_TRUE(printed.contains(QLatin1String(code))) << code;
    EXPECT_TRUE(printed.contains(QStringLiteral("Article n° 120")));
    EXPECT_EQ(currentCode(), QStringLiteral("A001"));
    EXPECT_EQ(info(), QString());
    EXPECT_TRUE(card->list()->redraw());
    // Printing refreshes the list but puts no query on the stack.
    EXPECT_EQ(card->Niveau_Pile, 0);
}

// The list's redraw flag decides whether the export refreshes the list first. With it on there is
// one refresh and 120 rows are loaded; with it off the row count stays at what it was before. The
// flag itself must come out unchanged, and both cases end on A001.
TEST_F(CardToolBar, the_export_reads_the_whole_list_only_when_repainting_was_on) {
    struct Case {
        const char* name;
        bool redraw;
        int refreshes;
    };
    for (const Case& c : {Case{"repainting on", true, 1}, Case{"repainting off", false, 0}}) {
        SCOPED_TRACE(c.name);
        start();
        addNumbered(120);
        openList(QStringLiteral("A050"));
        card->list()->setRedraw(c.redraw);
        const int rowsBefore = card->list()->maxRows();
        int refreshed = 0;
        QObject::connect(card->data(), &ui::DataControl::refreshed, card, [&] { ++refreshed; });
        LabelWatch watch(card->control<QLabel>(QStringLiteral("CTL_Infos")));
        // The answers are used in order: Yes to creating the file, OK to the box that follows, No
        // to opening it.
        script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbNo);
        press(services::OpExport);

        EXPECT_EQ(refreshed, c.refreshes);
        EXPECT_EQ(card->list()->maxRows(), c.redraw ? 120 : rowsBefore);
        EXPECT_EQ(card->list()->redraw(), c.redraw);
        EXPECT_EQ(watch.shown, (QStringList{QStringLiteral("120 Fiches"), QStringLiteral("Export de la liste vers Excel ..."),
                                            QStringLiteral("Traitement en cours ..."), QString()}));
        EXPECT_EQ(info(), QString());
        EXPECT_EQ(currentCode(), QStringLiteral("A001"));
        ASSERT_TRUE(QFile::exists(workbook()));
        const sheet::Workbook book = sheet::readWorkbook(workbook());
        // The row count of the workbook is checked for the full read alone; without the refresh it
        // is left open here. Row 0 holds the headers, so 120 articles make 121 rows and A120
        // stands in row 120.
        if (c.redraw) {
            ASSERT_EQ(book.rowCount(), 121);  // the headers and every article
            EXPECT_EQ(book.cell(120, 0), QVariant(QStringLiteral("A120")));
        }
        EXPECT_EQ(book.cell(0, 1), QVariant(QStringLiteral("Libellé")));
        // The case ends while the watch is still alive, so its label can be gone before it.
        endCase();
    }
}

// Each case lists the answers in the order the boxes appear, then what must follow. A failed
// opening adds a fourth box, which is why those two cases carry one more vbOK.
TEST_F(CardToolBar, the_exported_workbook_is_offered_for_opening) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool written, asked;
        std::optional<bool> opener;  // empty: the desktop's own, with no program on the path
        int opens;        // how often the replaced opener was called
        QString failure;  // the last box, when opening failed
    };
    // This is only the start of the message; the expected text is completed below with the
    // workbook's path in native separators.
    const QString none = QStringLiteral("Fichier Excel : aucun programme n'a pu ouvrir ");
    const Case cases[] = {
        {"export declined", {ui::vbNo}, false, false, true, 0, {}},
        {"No to opening", {ui::vbYes, ui::vbOK, ui::vbNo}, true, true, true, 0, {}},
        {"Yes to opening", {ui::vbYes, ui::vbOK, ui::vbYes}, true, true, true, 1, {}},
        {"no program for it", {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK}, true, true, false, 1, none},
        {"no desktop opener", {ui::vbYes, ui::vbOK, ui::vbYes, ui::vbOK}, true, true, std::nullopt, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addNumbered(3);
        openList(QStringLiteral("A002"));
        std::optional<Opener> opener;
        // The opener is built in place inside the optional, since its hook keeps the object's
        // address and a moved copy would leave that address behind.
        if (c.opener) opener.emplace(*c.opener);
        testsupport::TempDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // PATH points to an empty directory during the press, so no opening program can be found
        // through it. It is put back right after, ahead of the first ASSERT, because an early
        // return would otherwise leave it changed for later tests.
        if (!c.opener) qputenv("PATH", emptyPath.path().toLocal8Bit());
        for (int a : c.answers) script->answer(a);
        press(services::OpExport);
        qputenv("PATH", path);

        ASSERT_FALSE(script->shown().empty());
        EXPECT_EQ(script->shown().front(), ui::ShownBox::message(kConfirm, ui::vbYesNo + ui::vbQuestion));
        const auto asked = std::find_if(script->shown().begin(), script->shown().end(),
                                        [&](const ui::ShownBox& b) { return b.text == kOpen; });
        EXPECT_EQ(asked != script->shown().end(), c.asked);
        if (c.asked) EXPECT_EQ(*asked, ui::ShownBox::message(kOpen, ui::vbYesNo));
        if (opener) {
            EXPECT_EQ(opener->opened.size(), c.opens);
            if (!opener->opened.isEmpty()) {
                EXPECT_EQ(opener->opened.front(), workbook());
                EXPECT_TRUE(opener->existed);
            }
        }
        // On failure the message must be the last box shown. Otherwise the last box must not be
        // such a message, whichever box it is.
        if (!c.failure.isEmpty())
            EXPECT_EQ(script->texts().back(), c.failure + QDir::toNativeSeparators(workbook()));
        else
            EXPECT_FALSE(script->texts().back().startsWith(QStringLiteral("Fichier Excel")));
        EXPECT_EQ(QFile::exists(workbook()), c.written);  // left on disk, opened or not
        EXPECT_EQ(currentCode(), QStringLiteral("A001"));  // the list was read whole in any case
        endCase();
    }
}

// One window goes through the tools in turn, and the stack level is followed throughout: 1 after
// the selection, 2 after the sort, still 2 after the search, and 4 at the end.
TEST_F(CardToolBar, select_and_sort_push_the_query_search_does_not_and_restore_goes_back) {
    start();
    addNumbered(12);
    openList();
    const QString initial = card->data()->recordSource();

    // A selection on the code, then a sort on the label.
    card->list()->setActiveCell(1, 1);
    // The handler has to be in place before press(), as it plays the user inside the modal form.
    // "A01" keeps A010, A011 and A012 out of twelve articles, since A001 to A009 begin with A00.
    script->onModal(QStringLiteral("FSELECT"), [](ui::Form& f) {
        f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(0);
        f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(QStringLiteral("A01"));
        f.click(QStringLiteral("Cmd_GoSelection"));
    });
    press(services::OpSelect);
    const QString selected = card->data()->recordSource();
    EXPECT_NE(selected, initial);
    EXPECT_EQ(listCodes(), (QStringList{QStringLiteral("A010"), QStringLiteral("A011"), QStringLiteral("A012")}));
    EXPECT_EQ(card->Niveau_Pile, 1);

    // The active cell tells the tool which column it works on; here it moves from the code to the
    // label.
    card->list()->setActiveCell(2, 1);
    script->onModal(QStringLiteral("FCLASSE"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_GoClasser")); });
    press(services::OpSort);
    EXPECT_NE(card->data()->recordSource(), selected);
    EXPECT_EQ(card->Niveau_Pile, 2);

    // A search moves the current article and pushes nothing.
    card->list()->setActiveCell(1, 1);
    script->onModal(QStringLiteral("FCHERCHE"), [](ui::Form& f) {
        f.control<QLineEdit>(QStringLiteral("CTX3_CHERCHE"))->setText(QStringLiteral("A011"));
        f.click(QStringLiteral("Cmd_GoCherche"));
        // The search form may stay open after a hit, so it is closed when still visible; otherwise
        // the modal form would not return.
        if (f.isVisible()) f.click(QStringLiteral("Cmd_FinCherche"));
    });
    press(services::OpSearch);
    EXPECT_EQ(currentCode(), QStringLiteral("A011"));
    EXPECT_EQ(card->Niveau_Pile, 2);

    // Back to the query before the sort.
    card->click(QStringLiteral("Cmd_RestaureSQL"));
    settle();
    EXPECT_EQ(card->data()->recordSource(), selected);
    EXPECT_EQ(listCodes().size(), 3);

    // Cancelled selections are pushed too, up to four queries.
    script->onModal(QStringLiteral("FSELECT"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_FinSelection")); });
    // A cancelled dialog leaves the query unchanged, and that same query is pushed again. The
    // restore brought the level back to 1, so three pushes fill levels 2 to 4 and the last two are
    // dropped. That is why the slots from 1 up all hold the selection.
    for (int i = 0; i < 5; ++i) press(services::OpSelect);
    EXPECT_EQ(card->Niveau_Pile, 4);
    for (int i = 1; i < card->kPileSize; ++i) EXPECT_EQ(card->Pile_SQL[i], selected) << i;
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(info(), QString());
}

TEST_F(CardToolBar, an_empty_list_is_neither_printed_nor_exported) {
    start();
    addNumbered(3);
    openList();
    // No code equals Z, so the list is open but without rows, which is a different state from a
    // query that fails.
    card->data()->setRecordSource(QStringLiteral("select * from TARTI where TARTI_CODART = 'Z' order by TARTI_CODART"));
    card->data()->refresh();
    settle();
    PdfPrinter printer(QDir::current().filePath(QStringLiteral("vide.pdf")));
    for (int tool : {int(services::OpPrint), int(services::OpExport)}) {
        SCOPED_TRACE(tool);
        LabelWatch watch(card->control<QLabel>(QStringLiteral("CTL_Infos")));
        press(tool);
        const QString working = tool == services::OpPrint ? QStringLiteral("Impression de la liste ...")
                                                          : QStringLiteral("Export de la liste vers Excel ...");
        // The label keeps the working text, as the tool stops before "Traitement en cours ..." and
        // before clearing it. In the second pass the label still holds the print's text at the
        // start, so "0 Fiches" coming first shows that the count is written by the tool itself.
        EXPECT_EQ(watch.shown, (QStringList{QStringLiteral("0 Fiches"), working}));
        EXPECT_EQ(info(), working);
    }
    EXPECT_EQ(printer.asked, 0);
    EXPECT_FALSE(QFile::exists(workbook()));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(card->list()->redraw());
}

TEST_F(CardToolBar, a_failing_step_is_told_and_the_others_still_run) {
    start();
    addNumbered(5);
    openList(QStringLiteral("A003"));
    // The list's query can no longer run: the refresh before the print fails.
    card->data()->setRecordSource(QStringLiteral("select * from TARTI order by TARTI_ABSENT"));
    PdfPrinter printer(QDir::current().filePath(QStringLiteral("liste.pdf")));
    script->answer(ui::vbOK).answer(ui::vbOK);
    press(services::OpPrint);
    // The refresh, then the move back to the first article of a list that is not open.
    ASSERT_EQ(script->texts().size(), 2);
    for (const QString& text : script->texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Outil liste: "))) << text.toStdString();
    EXPECT_TRUE(script->texts().front().contains(QStringLiteral("TARTI_ABSENT")));
    EXPECT_EQ(script->shown().front().style, ui::vbOKOnly);
    EXPECT_EQ(printer.asked, 1);  // the print still ran
    EXPECT_TRUE(card->list()->redraw());
    EXPECT_EQ(info(), QString());
}

TEST_F(CardToolBar, a_read_only_profile_prints_exports_and_selects) {
    start();
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_ARTI")});
    addNumbered(4);
    openList(QStringLiteral("A003"));
    // Without this the rest would prove nothing about a read-only profile.
    ASSERT_TRUE(card->readOnly());
    // The snapshot is compared at the end: printing, exporting and selecting must leave the data
    // as it was.
    const QStringList before = everything();
    PdfPrinter printer(QDir::current().filePath(QStringLiteral("liste.pdf")));
    Opener opener(true);
    press(services::OpPrint);
    // The opener reports success, so three answers are enough and no failure box follows.
    script->answer(ui::vbYes).answer(ui::vbOK).answer(ui::vbYes);
    press(services::OpExport);
    script->onModal(QStringLiteral("FSELECT"), [](ui::Form& f) {
        f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(QStringLiteral("A00"));
        f.click(QStringLiteral("Cmd_GoSelection"));
    });
    card->list()->setActiveCell(1, 1);
    press(services::OpSelect);
    EXPECT_EQ(printer.asked, 1);
    EXPECT_EQ(opener.opened, QStringList{workbook()});
    // The selection is pushed on the stack under a read-only profile too, and no beep signals a
    // refusal.
    EXPECT_EQ(card->Niveau_Pile, 1);
    EXPECT_EQ(script->beeps(), 0);
    EXPECT_EQ(everything(), before);
}
