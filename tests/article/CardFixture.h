#pragma once
// The program started on a suite folder with its real main window, and the
// article card opened from its menu item, with a few articles of our own.
// A box that a test did not script for fails it.

#include "MainWindowFixture.h"
#include "article/FARTI0.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabStrip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace cardtest {

using article::FARTI0;

// An article row: code, label, type, available, reserved, PMP, two sales prices.
struct Article {
    const char* code;
    const char* label = "Article";
    const char* type = "A";
    double available = 0, reserved = 0, pmp = 0, pvu1 = 0, pvu2 = 0;
};

class CardTest : public MainWindowTest {
public:
    FARTI0* card = nullptr;
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FARTI0"), []() -> ui::Form& { return ui::form<FARTI0>(); });
    }

    void TearDown() override {
        script.reset();
        card = nullptr;
        MainWindowTest::TearDown();
    }

    // Starts the program on a new suite folder; boxes are scripted from then on.
    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        newScript();
    }

    void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    // The card opened from the main menu, as the user opens it.
    void openCard() {
        menu->click(QStringLiteral("M_ARTI"), 1100);
        settle();
        card = ui::forms().existing<FARTI0>();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
    }

    static void addArticles(std::initializer_list<Article> articles) {
        for (const Article& a : articles)
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                               "TARTI_QTERES, TARTI_PMP, TARTI_PVU1, TARTI_PVU2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(a.code), QString::fromUtf8(a.label), QString::fromUtf8(a.type), a.available,
                 a.reserved, a.pmp, a.pvu1, a.pvu2});
    }

    template <class T = QWidget>
    T* ctl(const char* name, int index = -1) const {
        T* found = card->control<T>(QString::fromLatin1(name), index);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A floating panel opened on the card tab as the record side opens it:
    // its data control reads the query, then the panel shows. Returns its grid.
    ui::Grid* openPanel(const char* panel, int page, const char* dataControl, const QString& sql,
                        const db::Params& params, const char* grid) {
        card->onglets()->setTab(1);
        card->details()->setTab(page);
        settle();
        auto* data = ctl<ui::DataControl>(dataControl);
        data->setDatabase(shell::DB_Stock);
        data->setRecordSource(sql, params);
        data->refresh();
        ctl(panel)->show();
        return ctl<ui::Grid>(grid);
    }

    // The plan-number history of an article, in its panel on page 3.
    ui::Grid* openPlanHistory(const QString& code) {
        return openPanel("Frm_HistNP", 3, "DBD_HISTNP",
                         QStringLiteral("select * from THISTNP where THISTNP_CODART = ? order by THISTNP_DATE desc"),
                         {code}, "DBG_HISTNP");
    }

    // The card's current article.
    QString currentCode() const {
        db::Recordset* rs = card->data()->recordset();
        return rs && rs->hasCurrent() ? rs->value(QStringLiteral("TARTI_CODART")).str() : QString();
    }

    // The codes the list shows, top to bottom.
    QStringList listCodes() const {
        QStringList out;
        for (int r = 1; r <= card->list()->maxRows(); ++r) out << card->list()->text(1, r);
        return out;
    }

    // A key typed into a widget of the card, as the keyboard sends it.
    void typeKeys(QWidget* target, const QString& keys) {
        card->activateWindow();
        target->setFocus();
        settle();
        ui::sendKeys(keys);
        settle();
    }

    // An article with the fields given (the others take their defaults).
    static void addArticle(const char* code, std::initializer_list<std::pair<const char*, db::Value>> fields) {
        QStringList names{QStringLiteral("TARTI_CODART")}, marks{QStringLiteral("?")};
        db::Params values{QString::fromLatin1(code)};
        for (const auto& [name, value] : fields) {
            names << QString::fromLatin1(name);
            marks << QStringLiteral("?");
            values.push_back(value);
        }
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (%1) VALUES (%2)")
                                    .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                values);
    }

    // The focus put into a box of the card, its page shown first.
    void enterBox(QWidget* box) {
        card->onglets()->setTab(1);
        for (int page = 0; page < 5; ++page)
            if (card->details()->page(page)->isAncestorOf(box)) card->details()->setTab(page);
        settle();
        typeKeys(box, QString());
    }

    // The box that has the focus left for the code box, which has no rule of its own.
    void leaveBox() { typeKeys(ctl("CTX_TARTI_CODART"), QString()); }

    static long long count(const QString& sql, const db::Params& params = {}) {
        return shell::DB_Stock.scalar(sql, params).toInt64();
    }
};

}  // namespace cardtest
