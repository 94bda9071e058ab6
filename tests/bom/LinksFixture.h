#pragma once
// The program started on a suite folder with its real main window, the link
// entry window opened from its menu item, articles and links of our own, the
// shipped templates in the program folder and a PDF file standing in for the
// printer. A box that a test did not script for fails it.

#include "MainWindowFixture.h"
#include "TempDir.h"
#include "bom/FLIEN.h"
#include "platform/report/Printing.h"
#include "platform/ui/Grid.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace linkstest {

using bom::FLIEN;

// An article: code, type, sub-type (Null unless given), label, stock unit, plan number.
struct Article {
    const char* code;
    const char* type = "A";
    const char* sousType = nullptr;
    const char* label = "Article";
    const char* unit = "U";
    const char* plan = "";
};

class LinksTest : public MainWindowTest {
public:
    FLIEN* w = nullptr;
    std::unique_ptr<ui::Script> script;
    testsupport::TempDir programDir;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<FLIEN>(); });
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        report::setPrinterFile(programDir.file(QStringLiteral("imprimante.pdf")));
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPLIENS.rpt"), programDir.file(QStringLiteral("IMPLIENS.rpt")));
    }

    void TearDown() override {
        script.reset();
        w = nullptr;
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        MainWindowTest::TearDown();
    }

    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        newScript();
    }

    void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        // The viewer closes once it has printed; a preview is closed as the user would.
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
            if (f.isVisible()) f.close();
        });
    }

    // A fixture row that breaks a rule of its table (a field too long, a key
    // already there) fails with its error instead of being passed over.
    static void addArticles(std::initializer_list<Article> articles) {
        for (const Article& a : articles)
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                                                   "TARTI_UNST_LIB, TARTI_NUMPLAN) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {QString::fromUtf8(a.code), QString::fromUtf8(a.label), QString::fromUtf8(a.type),
                                     a.sousType ? db::Value(QString::fromUtf8(a.sousType)) : db::Value::null(),
                                     QString::fromUtf8(a.unit), QString::fromUtf8(a.plan)},
                                    db::Exec::FailOnError);
    }

    static void addLink(const QString& pere, const QString& fils, double qte = 1, int numOrd = 1,
                        const QString& varPere = QStringLiteral("00"), const QString& varFils = QStringLiteral("00")) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                               "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES (?, ?, ?, ?, ?, ?)"),
                                {pere, varPere, fils, varFils, qte, numOrd}, db::Exec::FailOnError);
    }

    // The stored bill: "component/variant@position" in position order.
    static QStringList bill(const QString& pere, const QString& varPere = QStringLiteral("00")) {
        QStringList out;
        for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT TLIEN_FILS, TLIEN_VARFILS, TLIEN_NUMORD FROM TLIEN "
                                                                 "WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? "
                                                                 "ORDER BY TLIEN_NUMORD, TLIEN_FILS"),
                                                  {pere, varPere}))
            out << r[0].toString() + QLatin1Char('/') + r[1].toString() + QLatin1Char('@') + r[2].toString();
        return out;
    }

    // The window opened from the main menu, as the user opens it.
    void open() {
        menu->click(QStringLiteral("M_LIEN"), 2100);
        settle();
        w = ui::forms().existing<FLIEN>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
    }

    template <class T = QWidget>
    T* ctl(const char* name, int index = -1) const {
        T* found = w->control<T>(QString::fromLatin1(name), index);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ui::Grid* grid() const { return w->grid(); }

    // Types keys where the focus is and lets them run.
    static void type(const QString& keys) {
        ui::sendKeys(keys);
        settle();
    }

    // Another window, active, shows this one modal while it is open from the menu (the article card does).
    void cardAsks() {
        menu->activateWindow();
        settle();
        if (ui::Form* links = shell::openWindowInstance(QStringLiteral("FLIEN"))) links->showModal();
        for (int i = 0; i < 5 && !w->isActiveWindow(); ++i) settle();
        settle();
    }

    // Gives the focus to a control of the window, the window being the active one.
    void focus(QWidget* control) {
        w->activateWindow();
        settle();
        control->setFocus();
        settle();
    }

    // Types the parent code and variant and leaves both boxes, as the user does.
    void loadBill(const QString& pere, const QString& var = QStringLiteral("00")) {
        auto* box = ctl<QLineEdit>("CTX_CODART_Pere");
        focus(box);
        box->setText(pere);
        type(QStringLiteral("{ENTER}"));
        auto* variant = ctl<QLineEdit>("CTX_VARPERE");
        if (variant->hasFocus()) {
            variant->setText(var);
            type(QStringLiteral("{ENTER}"));
        }
        settle();
    }

    // Makes (col, row) the active cell and types the text into it (nothing
    // typed when it is null), without leaving it.
    void typeIn(int col, int row, const QString& text) {
        ui::Grid* g = grid();
        focus(g);
        g->setActiveCell(col, row);
        g->setEditMode(true);
        settle();
        if (!text.isNull()) {
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) editor->selectAll();
            type(text);
        }
    }

    // The texts of column col, rows 1 to the last.
    QStringList column(int col = FLIEN::cFils) const {
        QStringList out;
        for (int r = 1; r <= grid()->maxRows(); ++r) out << grid()->text(col, r);
        return out;
    }
};

}  // namespace linkstest
