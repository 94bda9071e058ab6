// Another workstation posting stock entries back to back, each its own
// transaction, as a long destocking does, while this one starts and works:
// the start-up (the databases opened, the lots table read), the card's
// stock-unit change and a sales-price update all go through, none refused for
// a lock waited for in vain (3260), and the other workstation loses none of
// its entries. No timing is asserted.

#include "ProgramWiring.h"
#include "SaveFixture.h"
#include "stock/G_STOCK.h"
#include "valuation/SalesPriceRun.h"

#include <QProcess>
#include <QThread>

namespace {

using cardtest::SaveTest;

// The posting workstation: the stock tests' peer, entries over C0 .. C9.
class Poster {
public:
    void start(const QString& product, int entries) {
        p_.start(QStringLiteral(STOCK_PEER), {product, QStringLiteral("1"), QString::number(entries)});
    }
    bool running() { return p_.state() != QProcess::NotRunning && !p_.waitForFinished(0); }
    // Waits for its end: the quantity it posted per article, empty when it failed.
    std::vector<double> finish(QString& messages) {
        if (p_.state() != QProcess::NotRunning) p_.waitForFinished(600000);
        messages = QString::fromLocal8Bit(p_.readAllStandardError());
        const QStringList words = QString::fromLatin1(p_.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (p_.exitCode() != 0 || words.size() != 12) return {};
        std::vector<double> sums;
        for (int i = 0; i < 10; ++i) sums.push_back(words[i].toDouble());
        return sums;
    }
    ~Poster() {
        if (p_.state() != QProcess::NotRunning) p_.waitForFinished(600000);
    }

private:
    QProcess p_;
};

// Whether the peer has posted an entry yet, read through a connection of its own.
bool posting(const QString& product) {
    try {
        db::Database d = db::Database::open(product);
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS")).toInt() > 0;
    } catch (const db::Error&) {
        return false;
    }
}

// The stock engine's tables opened afresh by the start-up, whatever a test
// before left open, and closed after.
class WorkstationTurn : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        stock::resetStockTables();
    }
    void TearDown() override {
        stock::resetStockTables();
        SaveTest::TearDown();
    }
};

}  // namespace

TEST_F(WorkstationTurn, the_start_up_a_unit_change_and_a_price_update_get_through_while_another_posts) {
    suite::SuiteOptions options;
    options.lots = true;
    makeSuite(options);
    const QString product = suite->pathOf(suite::DatabaseKind::Product);
    {
        db::Database d = db::Database::open(product);
        for (int i = 0; i < 10; ++i)
            d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_STKNEG) "
                                     "VALUES (?, 'Article', 'A', 1)"),
                      {QStringLiteral("C%1").arg(i)});
    }
    Poster poster;
    poster.start(product, 1000);
    for (int i = 0; i < 3000 && !posting(product); ++i) QThread::msleep(20);
    ASSERT_TRUE(poster.running());

    // The start-up as the entry point runs it.
    app::wireSubsystems();
    {
        ui::Script startup;
        ASSERT_FALSE(MainWindowTest::start());
        EXPECT_EQ(startup.texts(), QStringList());
    }
    ASSERT_TRUE(stock::RS_TARTIS) << "the lots table read";
    menu->show();
    settle();
    newScript();

    // The card's stock-unit change: KG to G, 20 G a sack.
    addInSacks("U1", {{"TARTI_QTEDISP", 6.0}, {"TARTI_PMP", 12.0}, {"TARTI_PVU1", 20.0}, {"TARTI_COEFU1", 0.0}});
    openCard();
    show(QStringLiteral("U1"));
    type("CTX_TARTI_UNST_LIB", QStringLiteral("G"));
    type("CTX_TARTI_UNACH_COEF", QStringLiteral("20"));
    script->answer(ui::vbYes);
    save();
    EXPECT_EQ(script->texts().size(), 1) << script->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(field(QStringLiteral("U1"), "TARTI_UNST_LIB").str(), QStringLiteral("G"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("U1"), "TARTI_QTEDISP").num(), 12);

    // A sales-price update: 10 % on the first price.
    valuation::SalesPriceOrder order;
    order.price[0].percentageOption = true;
    order.price[0].percentage = 10;
    const valuation::ArticleSelection selection{QStringLiteral("select * from TARTI where TARTI_CODART = ?"),
                                                {QStringLiteral("U1")}, {}};
    const double price = field(QStringLiteral("U1"), "TARTI_PVU1").num();
    try {
        EXPECT_EQ(valuation::updateSalesPrices(shell::DB_Stock, selection, order), valuation::SalesPriceOutcome::Done);
    } catch (const valuation::SalesPriceFailure& f) {
        ADD_FAILURE() << "sales-price update: " << f.error.number() << ' ' << f.error.description().toStdString();
    }
    EXPECT_DOUBLE_EQ(field(QStringLiteral("U1"), "TARTI_PVU1").num(), price * 1.1);

    const bool overlapped = poster.running();
    QString messages;
    const std::vector<double> posted = poster.finish(messages);
    ASSERT_EQ(posted.size(), 10u) << messages.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("3260"))) << messages.toStdString();
    // Every entry the other workstation posted is in the stock.
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(field(QStringLiteral("C%1").arg(i), "TARTI_QTEDISP").num(), posted[i]) << i;
    if (!overlapped) std::fprintf(stderr, "note: the other workstation ended before this one's last write\n");
}
