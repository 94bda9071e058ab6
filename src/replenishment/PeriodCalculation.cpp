/*
 * Computes stock-management figures for the articles that match the criteria and stores them in
 * TARTI. runPeriodCalculation reads the ordering cost, the holding rate and the protection
 * factors, sums the period's movements per article, then selects the articles. compute handles one
 * article at a time; classify runs after it on the whole selection, since a class depends on an
 * article's rank and on cumulated values. Writing comes last, in one transaction, so the two early
 * exits, Cancelled and NoArticle, leave TARTI as it was.
 */
#include "replenishment/PeriodCalculation.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "replenishment/ProtectionFactors.h"
#include "services/Numbers.h"
#include "shell/ParamG.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace replenishment {

namespace {

// The period's exits and entries of one article.
struct Movements {
    double sumS = 0, sumE = 0, receiptValue = 0;
    std::int64_t nS = 0, nE = 0;
};

// Makes the map ignore case, so that an article finds its movements even when TMVTS spells its
// code with other capitals than TARTI.
struct NoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return db::compareNoCase(a, b) < 0; }
};
using MovementsByArticle = std::map<QString, Movements, NoCaseLess>;

// One selected article: what is read, then what is computed.
struct Article {
    QString code;
    double value = 0;  // stock value, TARTI_QTEDISP x TARTI_PMP
    double S = 0, U = 0, receiptValue = 0, T = 0, stkMin = 0, qteEco = 0;
    char abc = 'B';
};

// The first value of the first row of a worksheet table, 0 without a row
// (an empty field counts as 0 too).
double worksheetValue(db::Database& stock, const QString& table, const QString& field) {
    const auto rows = stock.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1").arg(field, table));
    return rows.empty() ? 0.0 : rows.front().front().num();
}

// The protection factors in stored order; the delivered ones when the table is empty.
std::vector<ProtectionFactor> readFactors(db::Database& stock) {
    std::vector<ProtectionFactor> factors;
    for (const auto& row : stock.rows(QStringLiteral("SELECT TGAUSS_COUVERT, TGAUSS_FACPRO FROM TGAUSS ORDER BY rowid"))) {
        if (row[0].isNull()) continue;  // a row without coverage is never reached
        factors.push_back({row[0].toDouble(), row[1].toDouble()});
    }
    // factorFor reads the last element without a test, so the list returned here must never be
    // empty.
    if (factors.empty()) factors = protectionFactors();
    return factors;
}

// The first factor whose coverage reaches the one asked; the last one above them all.
double factorFor(const std::vector<ProtectionFactor>& factors, double coverage) {
    // Relies on ascending coverage. With the delivered rows 97.5 takes the factor of 98, and a
    // coverage of 0 takes the row of 50, whose factor is 0, which gives no protection stock.
    for (const ProtectionFactor& f : factors)
        if (f.couvert >= coverage) return f.facpro;
    return factors.back().facpro;
}

// std::sqrt would turn a negative number into a NaN that spreads through the results. Throwing
// instead, for example on a negative lead time, ends the whole run before its first write.
double checkedSqrt(double x) {
    if (x < 0 || std::isnan(x)) throw db::Error::make(db::err::InvalidCall);
    return std::sqrt(x);
}

MovementsByArticle readMovements(db::Database& stock, const db::Value& from, const db::Value& until) {
    MovementsByArticle byArticle;
    const auto rows = stock.rows(
        QStringLiteral("SELECT TMVTS_CODART, upper(TMVTS_CODMVT), TOTAL(TMVTS_QTE), COUNT(*), "
                       "TOTAL(TMVTS_QTE * TMVTS_PU) FROM TMVTS "
                       "WHERE TMVTS_DATE >= ? AND TMVTS_DATE < ? AND TMVTS_CODMVT IN ('S', 'E') "
                       "GROUP BY TMVTS_CODART, upper(TMVTS_CODMVT)"),
        {from, until});
    for (const auto& row : rows) {
        // Codes that differ only in case can come as separate rows but share one entry here, hence
        // the additions instead of assignments.
        Movements& m = byArticle[row[0].str()];
        if (row[1].str() == QLatin1String("S")) {
            m.sumS += row[2].num();
            m.nS += row[3].toInt64();
        } else {
            m.sumE += row[2].num();
            m.nE += row[3].toInt64();
            m.receiptValue += row[4].num();
        }
    }
    return byArticle;
}

// The selected articles' statistics.
void compute(Article& a, const Movements* m, const std::vector<db::Value>& row, double A, double I, double days,
             const std::vector<ProtectionFactor>& factors, short nbrDec) {
    // row: code, type, launch cost, coverage, lead time, stock, cost
    const double Aa = row[1].str() == QLatin1String("F") ? row[2].num() : A;
    const double lead = row[4].num();
    // Without movements S, U and T stay 0, and so do the minimum stock and the economic quantity;
    // the article is still written with these zeros.
    if (m) {
        a.S = std::max(m->sumS, 0.0);
        if (m->nE != 0) {
            a.U = std::max(m->sumE, 0.0) / double(m->nE);
            a.receiptValue = m->receiptValue;
        }
        // The deviation is taken as a fifth of the mean exit and grows with the square root of the
        // lead time. With S = 500 over 20 exits, e is 5; a factor of 1.6449 and a lead time of 9
        // give T = 1.6449 x 5 x 3 = 24.6735. A positive S implies at least one exit, so nS is not
        // 0 here.
        if (a.S > 0 && a.U != 0) {
            const double e = 0.2 * a.S / double(m->nS);
            a.T = factorFor(factors, coverageOf(row[3].str())) * e * checkedSqrt(lead);
        }
    }
    // Protection stock plus the exits expected during the lead time; the two divisions by 22
    // cancel out. Continuing with S = 500, a lead time of 9 and a period of 90 days, 500 x 9 / 90
    // = 50 is added to T, giving 74.6735 before rounding.
    const double minimum = a.T + (a.S * (lead / 22)) / (days / 22);
    // The test avoids dividing by zero when there is no holding rate or no receipt. With S = 500,
    // Aa = 40, I = 0.25 and U = 16 the quantity is the root of 40000 / 4, so 100.
    const double q = I * a.U > 0 ? checkedSqrt(2 * a.S * Aa / (I * a.U)) : 0.0;
    a.stkMin = services::Arrondi(minimum, nbrDec);
    a.qteEco = services::Arrondi(q, nbrDec);
}

// C from the cheapest up to 5 % of the file's value, A from the dearest down
// to 80 %, B between; equal values in code order.
void classify(std::vector<Article>& articles, double fileValue) {
    std::vector<std::size_t> order(articles.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, leaving the articles in place; stability keeps equal values in the code order
    // of the selection. The article that crosses a limit still gets the class. For values 10, 20,
    // 30, 90, 100, 250 and 500 in a file worth 1000, the first three are C (50 is passed at 30),
    // the last three A (800 is passed at 100), and 90 stays B.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return articles[x].value < articles[y].value; });
    double budgetC = 0.05 * fileValue;
    for (std::size_t i = 0; i < order.size(); ++i) {
        articles[order[i]].abc = 'C';
        budgetC -= articles[order[i]].value;
        if (budgetC < 0) break;
    }
    double budgetA = 0.8 * fileValue;
    // Stops at the first C below, so the two classes do not overlap. The dearest article is marked
    // before that test and therefore ends as A, even when the first loop made it C, as with a
    // single selected article.
    for (std::size_t j = order.size(); j-- > 0;) {
        articles[order[j]].abc = 'A';
        budgetA -= articles[order[j]].value;
        if (budgetA < 0 || j == 0 || articles[order[j - 1]].abc == 'C') break;
    }
}

}  // namespace

double coverageOf(const QString& nru) {
    // Text after the number is ignored: "95 %" gives 95, and "97,5" gives 97 because only a point
    // is read as decimal separator.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto match = leading.match(nru);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

PeriodOutcome runPeriodCalculation(db::Database& stock, const QDate& first, const QDate& last,
                                   const PeriodCriteria& criteria, const PeriodOptions& options, short nbrDec,
                                   const std::function<bool()>& goOnWithoutMovements) {
    // Refusing equal dates also keeps the day count, a divisor in compute, at 1 or more.
    if (!first.isValid() || !last.isValid() || last <= first) throw db::Error::make(db::err::InvalidCall);
    PeriodOutcome outcome;
    const double A = worksheetValue(stock, QStringLiteral("TPASS"), QStringLiteral("TPASS_A"));
    // Both globals are set before the early exits, so they change even when the run ends as
    // Cancelled or NoArticle.
    shell::Cout_Passation = A;
    const double I = worksheetValue(stock, QStringLiteral("TTPEN"), QStringLiteral("TTPEN_I"));
    shell::Taux_Possession = I;
    const std::vector<ProtectionFactor> factors = readFactors(stock);

    // The last day counts whole: movements up to the start of the next one.
    const db::Value from(first), until(last.addDays(1));
    // Movements of any code count here, whereas readMovements keeps only S and E.
    const bool anyMovement =
        !stock.rows(QStringLiteral("SELECT 1 FROM TMVTS WHERE TMVTS_DATE >= ? AND TMVTS_DATE < ? LIMIT 1"), {from, until})
             .empty();
    if (!anyMovement && !goOnWithoutMovements()) {
        outcome.status = PeriodOutcome::Status::Cancelled;
        return outcome;
    }
    const MovementsByArticle movements = anyMovement ? readMovements(stock, from, until) : MovementsByArticle{};

    // Taken over the whole file, whatever the criteria: the class limits are shares of this total,
    // not of the selection's value.
    const auto file = stock.rows(QStringLiteral("SELECT COUNT(*), TOTAL(TARTI_QTEDISP * TARTI_PMP) FROM TARTI"));
    const std::int64_t fileCount = file.front()[0].toInt64();
    if (fileCount > INT32_MAX) throw db::Error::make(db::err::Overflow);
    outcome.fileCount = static_cast<std::int32_t>(fileCount);
    const double fileValue = file.front()[1].num();

    QStringList where;
    db::Params params;
    // Adds a condition and its parameter together, which keeps the question marks and the values
    // in the same order.
    auto condition = [&](const QString& text, const db::Value& value) {
        where << text;
        params.push_back(value);
    };
    if (!criteria.artiDeb.isEmpty()) condition(QStringLiteral("TARTI_CODART >= ?"), criteria.artiDeb);
    if (!criteria.artiFin.isEmpty()) condition(QStringLiteral("TARTI_CODART <= ?"), criteria.artiFin);
    if (!criteria.type.isEmpty()) condition(QStringLiteral("TARTI_TYPE = ?"), criteria.type.toUpper());
    if (!criteria.user1.isEmpty()) condition(QStringLiteral("TARTI_USER1 = ?"), criteria.user1);
    if (!criteria.user2.isEmpty()) condition(QStringLiteral("TARTI_USER2 = ?"), criteria.user2);
    if (criteria.dateCrea.isValid()) condition(QStringLiteral("TARTI_DATCREA >= ?"), criteria.dateCrea);
    const auto selected = stock.rows(
        QStringLiteral("SELECT TARTI_CODART, TARTI_TYPE, TARTI_COUT_LANC, TARTI_NRU, TARTI_DL, TARTI_QTEDISP, TARTI_PMP "
                       "FROM TARTI %1 ORDER BY TARTI_CODART")
            .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))),
        params);
    if (selected.empty()) {
        outcome.status = PeriodOutcome::Status::NoArticle;
        return outcome;
    }

    const double days = first.daysTo(last);
    std::vector<Article> articles(selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const auto& row = selected[i];
        Article& a = articles[i];
        a.code = row[0].str();
        a.value = row[5].num() * row[6].num();
        const auto found = movements.find(a.code);
        compute(a, found == movements.end() ? nullptr : &found->second, row, A, I, days, factors, nbrDec);
    }
    if (options.abc) classify(articles, fileValue);

    // The order of these assignments must match the order in which the values are pushed in the
    // loop below, with U taking two places. The list is never empty, as the two period dates are
    // always set.
    QStringList set;
    if (options.abc) set << QStringLiteral("TARTI_ABC = ?");
    if (options.s) set << QStringLiteral("TARTI_S = ?");
    if (options.u) set << QStringLiteral("TARTI_U = ?") << QStringLiteral("TARTI_VALU = ?");
    if (options.t) set << QStringLiteral("TARTI_T = ?");
    if (options.stkMin) set << QStringLiteral("TARTI_STKMIN = ?");
    if (options.qteEco) set << QStringLiteral("TARTI_QTEECO = ?");
    set << QStringLiteral("TARTI_Calcul_Datdeb = ?") << QStringLiteral("TARTI_Calcul_Datfin = ?");
    const QString update =
        QStringLiteral("UPDATE TARTI SET %1 WHERE TARTI_CODART = ?").arg(set.join(QStringLiteral(", ")));

    db::Transaction tx;
    db::Params values;
    for (const Article& a : articles) {
        values.clear();
        if (options.abc) values.push_back(QString(QLatin1Char(a.abc)));
        if (options.s) values.push_back(a.S);
        if (options.u) {
            values.push_back(a.U);
            values.push_back(a.receiptValue);
        }
        if (options.t) values.push_back(a.T);
        if (options.stkMin) values.push_back(a.stkMin);
        if (options.qteEco) values.push_back(a.qteEco);
        values.push_back(from);
        // The last day as asked for, not the exclusive bound used to read the movements.
        values.push_back(db::Value(last));
        values.push_back(a.code);
        stock.execute(update, values, db::Exec::FailOnError);
    }
    tx.commit();
    outcome.processed = static_cast<std::int32_t>(articles.size());
    return outcome;
}

}  // namespace replenishment
