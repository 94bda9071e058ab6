#pragma once
// The article card opened from the main menu with its stock panels, on
// articles of our own, shown on its page of entries and exits.

#include "../article/CardFixture.h"

#include "shell/ProgramHooks.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"
#include "stockops/StockPanels.h"

#include <QCheckBox>

namespace panelstest {

class PanelsTest : public cardtest::CardTest {
public:
    void SetUp() override {
        CardTest::SetUp();
        shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
        stockops::installStockPanels();
    }

    void TearDown() override {
        CardTest::TearDown();
        article::FARTI0::buildStockPanels = nullptr;
        stock::resetStockTables();
        stock::resetMvtParams();
    }

    // Everything put back, then the program started again with `options`.
    void restart(const suite::SuiteOptions& options = {}) {
        stock::resetStockTables();
        script.reset();
        card = nullptr;
        nextCase();
        start(options);
    }

    // One article with its stock: available, reserved, then any other fields.
    static void addStock(const char* code, double available, double reserved = 0,
                         const std::vector<std::pair<const char*, db::Value>>& fields = {}) {
        addArticles({{code, "Article", "A", available, reserved, 2.5}});
        for (const auto& [field, value] : fields) set(code, field, value);
    }

    static void set(const char* code, const char* field, const db::Value& value) {
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(QLatin1String(field)),
                                {value, QString::fromLatin1(code)});
    }

    // Location rows: "(article, site, aisle, position, lot, quantity), ...".
    static void addPlaces(const QString& values) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, "
                                               "TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) "
                                               "VALUES ") +
                                values);
    }

    static db::Value stored(const char* code, const char* field) {
        return shell::DB_Stock.scalar(
            QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(QLatin1String(field)),
            {QString::fromLatin1(code)});
    }
    static double available(const char* code) { return stored(code, "TARTI_QTEDISP").num(); }
    static double reserved(const char* code) { return stored(code, "TARTI_QTERES").num(); }
    static double buffer(const char* code) { return stored(code, "TARTI_STKTAMP").num(); }
    static long long movements(const char* kind = nullptr) {
        return kind ? count(QStringLiteral("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODMVT = ?"),
                            {QString::fromLatin1(kind)})
                    : count(QStringLiteral("SELECT COUNT(*) FROM TMVTS"));
    }

    // The card opened on the article, on its page of entries and exits, as
    // the user gets there: its row chosen in the list, then the card tab.
    void showArticle(const char* code) {
        if (!card) openCard();
        const int row = static_cast<int>(listCodes().indexOf(QString::fromLatin1(code))) + 1;
        ASSERT_GT(row, 0) << code;
        card->onglets()->setTab(0);
        card->list()->setActiveCell(1, row);
        card->onglets()->setTab(1);
        card->details()->setTab(4);
        settle();
        ASSERT_EQ(currentCode(), QString::fromLatin1(code));
    }

    QLineEdit* box(const char* name) const { return ctl<QLineEdit>(name); }
    QString caption() const { return ctl<QLabel>("CTL2_MVTSEnCours")->text(); }
    bool shown(const char* name) const { return !ctl(name)->isHidden(); }

    // Opens a movement (Cmd_Entree or Cmd_Sortie) and types its quantity.
    void typeMovement(const char* button, const QString& quantity) {
        card->click(QString::fromLatin1(button));
        settle();
        box("CTX2_TMVTS_QTE")->setText(quantity);
    }

    void confirm() {
        card->click(QStringLiteral("Cmd_MvtsOK"));
        settle();
    }
};

}  // namespace panelstest
