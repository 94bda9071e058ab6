// The explosion and where-used windows on the synthetic firm (50 000
// articles, 200 000 links over 10 levels, 1 000 000 movements), run as the
// user runs them: Exécuter clicked, the grid and the totals painted,
// offscreen.
// - The deep bills: the first 20 top articles, every level shown, valued at
//   the average price (P) and at the last entry price (D).
// - One bill of 1 800 lines added to the firm: a root with 8 assemblies, each
//   with 4 sub-assemblies, each with 5 more, each with 10 bought components
//   (average price, overhead, weight, two entries each), all links valid today.
// - The where-used of 20 bought articles of the last level.
// The floor, in the same run: the same depth-first walks straight from
// SQLite inside one read transaction (one prepared statement run per bill,
// articles by key, the same valuation), rows into a plain vector.
// Targets: at most twice the floor on the deep bills and the where-used; the
// 1 800-line bill under 50 ms at P and well under 100 ms at D (each the mean
// of three runs after a first one); no memory kept from run to run beyond
// the grid's rows. The walks alone (without the window) are shown too.
#include "MainWindowStart.h"
#include "OwnBoxes.h"
#include "BenchmarkMain.h"
#include "RawSqlite.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "bom/FAPPART.h"
#include "bom/FEXPL.h"
#include "bom/WhereUsed.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Script.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using benchsupport::bindText;
using benchsupport::columnText;
using benchsupport::Raw;

// These must agree with the size createSyntheticFirm builds by default, since the code ranges
// below come from them: 50000 / 10 gives 5 000 codes a level, so the tops are sought in 0 to 4999
// and the last level in 45000 to 49999.
constexpr int kArticles = 50000, kLevels = 10, kTops = 20, kLeaves = 20;
const QString kBig = QStringLiteral("BIGROOT");

// The zero padding makes text order the same as number order (42 gives SYN00000042), which the >=
// and < ranges on article codes in Firm rely on.
QString articleCode(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }
double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }
QString productPath() { return shell::Path_Stock + shell::Nom_Base_Stock; }

// The 1 800-line bill, its articles and two entries for each bought component.
void addBigBill(const QString& path) {
    Raw raw(path);
    // One transaction holds every insert: 1 + 8 + 32 + 160 + 1 600 = 1 801 articles, 1 800 links
    // and 3 200 entries, instead of one commit per row.
    raw.exec("BEGIN");
    sqlite3_stmt* art = raw.prepare("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB, TARTI_PMP, "
                                    "TARTI_COEFFRG, TARTI_POIDS) VALUES (?, ?, ?, 'U', ?, ?, ?)");
    sqlite3_stmt* link = raw.prepare("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                                     "TLIEN_DebApplic, TLIEN_FinApplic, TLIEN_NUMORD, TLIEN_POSTE) "
                                     "VALUES (?, '00', ?, '00', ?, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ?, 'P1')");
    // Code 'E' and a filled TMVTS_IMP1 are what lastEntryPrice looks for; without them the D
    // valuation of these components would fall back to the average price.
    sqlite3_stmt* entry = raw.prepare("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                      "TMVTS_IMP1, TMVTS_Nature) VALUES (?, 'E', ?, 10, ?, 'Réception', 'AC')");
    // A failed insert is only printed and the filling goes on. The reset keeps the old bindings,
    // so each caller binds all of its parameters again before stepping.
    auto step = [&raw](sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(raw.h));
        sqlite3_reset(s);
    };
    int made = 0;
    // The running number `made` sets price and weight, so the figures repeat from one firm to the
    // next. The first component, BIGD0, is article 5: average price 1.25 + 5 = 6.25, overhead 8 %,
    // weight 0.125 * (1 + 0) = 0.125.
    auto article = [&](const QString& code, bool bought) {
        bindText(art, 1, code);
        bindText(art, 2, QStringLiteral("Article de la grande nomenclature %1").arg(++made));
        bindText(art, 3, bought ? QStringLiteral("A") : QStringLiteral("F"));
        sqlite3_bind_double(art, 4, bought ? 1.25 + made % 17 : 0);
        sqlite3_bind_double(art, 5, bought ? 8 : 0);
        sqlite3_bind_double(art, 6, bought ? 0.125 * (1 + made % 5) : 0);
        step(art);
        if (!bought) return;
        // The two entries fall on 15 January and 15 February 2026, the later one dearer by 1. For
        // BIGD0 they cost 6.5 and 7.5, so the newest gives 7.5, and the P and D valuations differ.
        for (int e = 0; e < 2; ++e) {
            bindText(entry, 1, code);
            bindText(entry, 2, QStringLiteral("2026-0%1-15 10:00:00").arg(e + 1));
            sqlite3_bind_double(entry, 3, 1.5 + made % 13 + e);
            step(entry);
        }
    };
    auto addLink = [&](const QString& pere, const QString& fils, double qte, int numOrd) {
        bindText(link, 1, pere);
        bindText(link, 2, fils);
        sqlite3_bind_double(link, 3, qte);
        sqlite3_bind_int(link, 4, numOrd);
        step(link);
    };
    article(kBig, false);
    // These counters run over the whole bill and do not restart in each loop, so every code is
    // made once: BIGB0 to BIGB31, BIGC0 to BIGC159, BIGD0 to BIGD1599.
    int sub = 0, subSub = 0, bought = 0;
    for (int a = 0; a < 8; ++a) {
        const QString assembly = QStringLiteral("BIGA%1").arg(a);
        article(assembly, false);
        addLink(kBig, assembly, 1, a + 1);
        for (int b = 0; b < 4; ++b) {
            const QString s = QStringLiteral("BIGB%1").arg(sub++);
            article(s, false);
            // The 2 here makes the quantities multiply down the levels: a component with 1.5 per
            // sub-assembly comes to 1 * 2 * 1 * 1.5 = 3 for one root.
            addLink(assembly, s, 2, b + 1);
            for (int c = 0; c < 5; ++c) {
                const QString ss = QStringLiteral("BIGC%1").arg(subSub++);
                article(ss, false);
                addLink(s, ss, 1, c + 1);
                for (int d = 0; d < 10; ++d) {
                    const QString component = QStringLiteral("BIGD%1").arg(bought++);
                    article(component, true);
                    addLink(ss, component, 0.5 * (1 + d % 4), d + 1);
                }
            }
        }
    }
    raw.exec("COMMIT");
    // The statements belong to the connection `raw`, so they are finalized here, before it goes
    // out of scope.
    for (sqlite3_stmt* s : {art, link, entry}) sqlite3_finalize(s);
}

// The firm, made once, the 1 800-line bill added, the program started on it.
struct Firm {
    // Declared first, so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    std::vector<QString> tops, leaves;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{});  // 50 000 articles, 10 levels
        std::printf("synthetic firm: %lld articles, %lld links, %lld movements\n", made.articles, made.links, made.movements);
        // Made before the main window opens, so that `ready` below can also check what was shown
        // during the start.
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        addBigBill(productPath());
        // Only codes that are the parent of some link are taken, lowest first. The BIG codes sort
        // before SYN, so the added bill never gets among the tops.
        for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT DISTINCT TLIEN_PERE FROM TLIEN WHERE TLIEN_PERE >= ? "
                                                                 "AND TLIEN_PERE < ? ORDER BY TLIEN_PERE LIMIT %1").arg(kTops),
                                                  {articleCode(0), articleCode(kArticles / kLevels)}))
            tops.push_back(r[0].str());
        // Bought articles of the last level, spread over it.
        const auto used = shell::DB_Stock.rows(
            QStringLiteral("SELECT DISTINCT TLIEN_FILS FROM TLIEN WHERE TLIEN_FILS >= ? AND TLIEN_FILS < ? ORDER BY TLIEN_FILS"),
            {articleCode(kArticles - kArticles / kLevels), articleCode(kArticles)});
        // The index steps evenly through the list: with 1 000 codes it takes 0, 50, 100 up to 950.
        // The multiplication must come before the division, or the index would be 0 each time.
        // With fewer than 20 codes some repeat; with none, the loop does not index at all.
        for (int i = 0; i < kLeaves && !used.empty(); ++i) leaves.push_back(used[used.size() * size_t(i) / kLeaves][0].str());
        // A short list or a message box during the start leaves this false, and Explosion then
        // gives up with an error instead of timing less work than the report announces.
        ready = tops.size() == size_t(kTops) && leaves.size() == size_t(kLeaves) && script->shown().empty();
    }
};

Firm& firm() {
    // Built on the first call and kept until the program ends, so the costly filling happens once.
    static Firm f;
    return f;
}

// ---- The window side --------------------------------------------------------------------------

struct Run {
    // `ms` adds up over all the calls given the same Run, and line() or the counters divide it
    // afterwards; `slowestMs` is the longest single call.
    double ms = 0, slowestMs = 0;
    long long rows = 0;
    double value = 0, weight = 0;  // the totals the window shows, read back as numbers
};

struct Figures {
    Run deepP, deepD, bigP, bigD, whereUsed;
    // Filled on the window side only: the first after all the P runs, the second after all the D
    // runs. Both passes explode the same bills, so the grid should not account for a difference.
    long rssWarmKb = 0, rssEndKb = 0;
};
// Kept outside the benchmark function because report() prints them later; they hold the last
// iteration.
Figures g_window, g_floor;

// This switches the program's own setting only. The floor does not read it, so Explosion must set
// `lastEntry` to match, or the two sides would value differently.
void useValuation(const char* type) {
    shell::ParamG.Par_TYPVALO = QString::fromLatin1(type);
    shell::ParamG.Par_VALOCDE = false;
}

bom::FEXPL& explosionWindow() {
    auto& w = ui::form<bom::FEXPL>();
    // The options are set only when the window opens. click() toggles a box, so doing this at
    // every call would switch value and weight off again on the second one.
    if (!w.isVisible()) {
        w.show();
        ui::DoEvents();
        w.control<QCheckBox>(QStringLiteral("BXK_Valeur"))->click();
        w.control<QCheckBox>(QStringLiteral("BXK_Poids"))->click();
        // 32 is more than the firm's 10 levels, so the limit cuts nothing off.
        w.control<QLineEdit>(QStringLiteral("CTX_NIVMAX"))->setText(QStringLiteral("32"));
    }
    return w;
}

void explodeInWindow(const QString& code, Run& run) {
    bom::FEXPL& w = explosionWindow();
    w.control<QLineEdit>(QStringLiteral("CTX_CODART"))->setText(code);
    w.control<QLineEdit>(QStringLiteral("CTX_VARPERE"))->setText(QStringLiteral("00"));
    QElapsedTimer t;
    // The clock starts once the fields are filled, so typing the code is not counted, nor is
    // opening the window.
    t.start();
    w.control<QPushButton>(QStringLiteral("Cmd_OK"))->click();
    ui::DoEvents();  // the grid and totals painted as the user sees them
    const double ms = msSince(t);
    run.ms += ms;
    run.slowestMs = std::max(run.slowestMs, ms);
    // The row count and totals are read after the time was taken, so parsing the texts back into
    // numbers costs the window nothing.
    run.rows += w.grid()->maxRows();
    run.value += services::Val_Num(w.control<QLineEdit>(QStringLiteral("CTX_TotValeur"))->text());
    run.weight += services::Val_Num(w.control<QLineEdit>(QStringLiteral("CTX_TotPoids"))->text());
}

void whereUsedInWindow(const QString& code, Run& run) {
    auto& w = ui::form<bom::FAPPART>();
    if (!w.isVisible()) {
        w.show();
        ui::DoEvents();
    }
    w.control<QLineEdit>(QStringLiteral("CTX_CODART"))->setText(code);
    QElapsedTimer t;
    t.start();
    w.control<QPushButton>(QStringLiteral("Cmd_OK"))->click();
    ui::DoEvents();
    const double ms = msSince(t);
    run.ms += ms;
    run.slowestMs = std::max(run.slowestMs, ms);
    // Counts from grid row 1 up to the first row whose first column is empty, because maxRows()
    // can be larger than the number of filled rows.
    int rows = 0;
    while (rows < w.grid()->maxRows() && !w.grid()->text(1, rows + 1).isEmpty()) ++rows;
    run.rows += rows - 1;  // the searched article's own row
}

// ---- The floor --------------------------------------------------------------------------------

struct RawRow {
    // Shared by both floor walks; the where-used leaves the quantity, price, value and weight at
    // 0.
    int level = 0;
    QString code, libelle, variante, unite, poste, deb, fin;
    double qte = 0, prix = 0, valeur = 0, poids = 0;
};

struct RawLink {
    QString fils, varFils, deb, fin, poste;
    double qte = 0;
};

struct RawExplosion {
    // Must stay the first member: the statements below are prepared on it, in declaration order,
    // and the destructor finalizes them before this connection goes.
    Raw raw{productPath()};
    sqlite3_stmt* bill = raw.prepare("SELECT TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                                     "TLIEN_DebApplic, TLIEN_FinApplic, TLIEN_POSTE FROM TLIEN "
                                     "WHERE TLIEN_PERE = ? AND TLIEN_VARPERE = ? ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD");
    sqlite3_stmt* article = raw.prepare("SELECT TARTI_CODART, TARTI_TYPE, TARTI_LIBART, TARTI_UNST_LIB, TARTI_PMP, "
                                        "TARTI_COEFFRG, TARTI_POIDS FROM TARTI WHERE TARTI_CODART = ?");
    // Newest first, with the movement number deciding between entries of the same date, so
    // lastEntryPrice can stop at the first one that fits.
    sqlite3_stmt* entries = raw.prepare("SELECT TMVTS_CODART, TMVTS_CODMVT, TMVTS_IMP1, TMVTS_PU FROM TMVTS WHERE TMVTS_CODART = ? "
                                        "ORDER BY TMVTS_CODART, TMVTS_DATE DESC, TMVTS_NUM DESC");
    // The date as yyyy-MM-dd text, which compares in date order with the first ten characters of
    // the link dates. It and the two settings below are read once, when the object is made.
    QString today = QDate::currentDate().toString(Qt::ISODate);
    QString inventory = shell::ParamG.Par_LIBIMPINV1;
    int decimals = shell::ParamG.Par_NBRDEC;
    bool lastEntry = false;
    std::vector<RawRow> rows;

    ~RawExplosion() {
        for (sqlite3_stmt* s : {bill, article, entries}) sqlite3_finalize(s);
    }

    // Reads the whole bill into a vector before returning. walk() calls itself for each
    // sub-assembly and all levels share this one statement, so a bill left half read would be lost
    // at the next binding.
    std::vector<RawLink> billOf(const QString& pere) {
        std::vector<RawLink> links;
        bindText(bill, 1, pere);
        bindText(bill, 2, QStringLiteral("00"));
        while (sqlite3_step(bill) == SQLITE_ROW) {
            // SQL equality follows the column's collation, which may hold different spellings
            // equal; this keeps only exact matches.
            if (columnText(bill, 0) != pere || columnText(bill, 1) != QLatin1String("00")) continue;
            links.push_back({columnText(bill, 2), columnText(bill, 3), columnText(bill, 5), columnText(bill, 6),
                             columnText(bill, 7), sqlite3_column_double(bill, 4)});
        }
        sqlite3_reset(bill);
        return links;
    }

    // Returns the price of the newest entry that is not an inventory one, or the `price` passed in
    // when there is none or when it is 0. For BIGD0 the average 6.25 becomes 7.5.
    double lastEntryPrice(const QString& code, double price) {
        bindText(entries, 1, code);
        while (sqlite3_step(entries) == SQLITE_ROW) {
            if (columnText(entries, 0) != code) break;
            // The null test comes before the text is read, since SQLite no longer guarantees a
            // column's type once the value has been converted.
            if (columnText(entries, 1) == QLatin1String("E") && sqlite3_column_type(entries, 2) != SQLITE_NULL &&
                columnText(entries, 2) != inventory) {
                const double found = sqlite3_column_double(entries, 3);
                if (found != 0) price = found;
                break;
            }
        }
        sqlite3_reset(entries);
        return price;
    }

    // `above` is the quantity of `pere` needed for one root, and `path` holds the articles from
    // the root down to `pere`. Rows come out parent first, then its whole sub-bill, then the next
    // link.
    void walk(const QString& pere, int level, double above, std::vector<QString>& path) {
        for (const RawLink& l : billOf(pere)) {
            // An empty date means no limit on that side. The time is cut off, so a link ending on
            // 2026-03-01 00:00:00 still counts for all of that day.
            if ((!l.deb.isEmpty() && l.deb.left(10) > today) || (!l.fin.isEmpty() && l.fin.left(10) < today)) continue;
            RawRow row;
            row.level = level;
            row.code = l.fils;
            row.variante = l.varFils;
            row.qte = l.qte * above;
            row.deb = l.deb;
            row.fin = l.fin;
            row.poste = l.poste;
            QString type;
            double pmp = 0, coeff = 0, poids = 0;
            bindText(article, 1, l.fils);
            // An article that is not found keeps an empty type, so its row is still listed,
            // without label, price or weight.
            if (sqlite3_step(article) == SQLITE_ROW && columnText(article, 0) == l.fils) {
                type = columnText(article, 1);
                row.libelle = columnText(article, 2);
                row.unite = columnText(article, 3);
                pmp = sqlite3_column_double(article, 4);
                coeff = sqlite3_column_double(article, 5);
                poids = sqlite3_column_double(article, 6);
            }
            // Needed before going deeper, as the recursive call binds this same statement.
            sqlite3_reset(article);
            if (type == QLatin1String("F")) {
                // Tested before the row is added, so the repeated article is not listed. The
                // return leaves this bill only; the levels above go on with their next links.
                if (std::find(path.begin(), path.end(), l.fils) != path.end()) return;  // a loop: the walk stops
                rows.push_back(row);
                path.push_back(l.fils);
                walk(l.fils, level + 1, row.qte, path);
                // Taken off again so that the same sub-assembly may appear in another branch
                // without passing for a loop.
                path.pop_back();
                continue;
            }
            if (type == QLatin1String("A")) {
                // The unit price is rounded before it is multiplied. BIGD2 at P: 8.25 * 1.08 =
                // 8.91, times 3 gives 26.73, and the weight is 0.375 * 3 = 1.125 before rounding.
                // Only type A gets a price, so the totals do not count an assembly on top of its
                // components.
                const double price = (lastEntry ? lastEntryPrice(l.fils, pmp) : pmp) * (1 + coeff / 100);
                row.prix = services::Arrondi(price, 2);
                row.valeur = services::Arrondi(row.prix * row.qte, 2);
                row.poids = services::Arrondi(poids * row.qte, decimals);
            }
            rows.push_back(row);
        }
    }

    void explode(const QString& root, Run& run) {
        QElapsedTimer t;
        t.start();
        // clear() keeps the vector's capacity, so later runs mostly do without new allocations.
        rows.clear();
        raw.exec("BEGIN");
        // The root is a row of its own at level 0, so the added bill gives 1 801 rows for 1 800
        // links.
        RawRow top;
        top.code = root;
        rows.push_back(top);
        // The root starts on the path, so a bill that leads back to it is caught too.
        std::vector<QString> path{root};
        walk(root, 1, 1, path);
        raw.exec("COMMIT");
        for (const RawRow& r : rows) {
            run.value += r.valeur;
            run.weight += r.poids;
        }
        const double ms = msSince(t);
        run.ms += ms;
        run.slowestMs = std::max(run.slowestMs, ms);
        run.rows += qint64(rows.size());
    }
};

struct RawWhereUsed {
    Raw raw{productPath()};
    sqlite3_stmt* uses = raw.prepare("SELECT TLIEN_FILS, TLIEN_PERE, TLIEN_DebApplic, TLIEN_FinApplic FROM TLIEN "
                                     "WHERE TLIEN_FILS = ? ORDER BY TLIEN_FILS, TLIEN_VARFILS, rowid");
    sqlite3_stmt* article = raw.prepare("SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI WHERE TARTI_CODART = ?");
    std::vector<RawRow> rows;

    ~RawWhereUsed() {
        for (sqlite3_stmt* s : {uses, article}) sqlite3_finalize(s);
    }

    struct Use {
        QString pere, deb, fin;
    };

    // As with billOf, all the rows are read before the recursion binds the statement again.
    std::vector<Use> usesOf(const QString& code) {
        std::vector<Use> out;
        bindText(uses, 1, code);
        while (sqlite3_step(uses) == SQLITE_ROW)
            if (columnText(uses, 0) == code) out.push_back({columnText(uses, 1), columnText(uses, 2), columnText(uses, 3)});
        sqlite3_reset(uses);
        return out;
    }

    // Climbs from an article to its parents, one row for each way up, so a parent reached by two
    // branches is listed twice with everything above it. The validity dates are copied into the
    // row, not tested.
    void walk(const QString& code, int level, QHash<QString, std::pair<QString, QString>>& articles) {
        for (const Use& u : usesOf(code)) {
            auto it = articles.find(u.pere);
            if (it == articles.end()) {
                std::pair<QString, QString> a;
                bindText(article, 1, u.pere);
                if (sqlite3_step(article) == SQLITE_ROW && columnText(article, 0) == u.pere)
                    a = {columnText(article, 1), columnText(article, 2)};
                sqlite3_reset(article);
                // An article that is not found is stored with empty texts, so it is not looked up
                // again.
                it = articles.insert(u.pere, a);
            }
            RawRow row;
            row.level = level;
            row.code = u.pere;
            row.libelle = it->first;
            row.unite = it->second;
            row.deb = u.deb;
            row.fin = u.fin;
            rows.push_back(std::move(row));
            // `it` must not be used after this call: the recursion inserts into the same hash,
            // which can invalidate iterators.
            walk(u.pere, level + 1, articles);
        }
    }

    void search(const QString& code, Run& run) {
        QElapsedTimer t;
        t.start();
        rows.clear();
        raw.exec("BEGIN");
        // A new cache for each search, so no search profits from the articles read by the one
        // before.
        QHash<QString, std::pair<QString, QString>> articles;
        walk(code, 1, articles);
        raw.exec("COMMIT");
        const double ms = msSince(t);
        run.ms += ms;
        run.slowestMs = std::max(run.slowestMs, ms);
        run.rows += qint64(rows.size());
    }
};

// The walks alone, without the window: where the window's time goes.
void walkAlone(const QString& code, Run& run) {
    // Made afresh for each call and before the clock starts, so no prices are carried from one
    // walk to the next.
    bom::PriceSources prices;
    bom::ExplosionRequest request;
    request.code = code;
    QElapsedTimer t;
    t.start();
    const bom::Explosion e = bom::explode(shell::DB_Stock, request, prices);
    // Read while the result still exists, so freeing its rows is not counted. This side fills only
    // the time and the row count.
    run.ms += msSince(t);
    run.rows += qint64(e.rows.size());
}

void whereUsedAlone(const QString& code, Run& run) {
    QElapsedTimer t;
    t.start();
    const bom::WhereUsed w = bom::whereUsed(shell::DB_Stock, code, std::nullopt);
    run.ms += msSince(t);
    run.rows += qint64(w.rows.size());
}

Figures g_walk;
// Also the divisor for the mean times in the counters and in the report.
constexpr int kBigRuns = 3;

// Each bill and article in turn through the window, the walk alone and the
// floor, so that the load of the machine weighs on all three alike.
void Explosion(benchmark::State& state) {
    // Called before the timed loop, so making the firm and starting the program are not measured.
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm or too few articles were found");
    for (auto _ : state) {
        // Fresh sums for each iteration, copied to the globals only when all the runs are done.
        Figures window, walk, floor;
        RawExplosion x;
        for (const char* type : {"P", "D"}) {
            useValuation(type);
            x.lastEntry = type[0] == 'D';
            Run& bigWindow = x.lastEntry ? window.bigD : window.bigP;
            Run& bigWalk = x.lastEntry ? walk.bigD : walk.bigP;
            Run& bigFloor = x.lastEntry ? floor.bigD : floor.bigP;
            // The 1 800-line bill run again and again, as a user trying its variants would.
            Run first;
            // The run left out of the means: its figures go into a Run that nobody reads.
            explodeInWindow(kBig, first);
            for (int i = 0; i < kBigRuns; ++i) {
                explodeInWindow(kBig, bigWindow);
                walkAlone(kBig, bigWalk);
                x.explode(kBig, bigFloor);
            }
            for (const QString& top : f.tops) {
                explodeInWindow(top, x.lastEntry ? window.deepD : window.deepP);
                walkAlone(top, x.lastEntry ? walk.deepD : walk.deepP);
                x.explode(top, x.lastEntry ? floor.deepD : floor.deepP);
            }
            (x.lastEntry ? window.rssEndKb : window.rssWarmKb) = benchsupport::rssKb();
        }
        RawWhereUsed w;
        for (const QString& leaf : f.leaves) {
            whereUsedInWindow(leaf, window.whereUsed);
            whereUsedAlone(leaf, walk.whereUsed);
            w.search(leaf, floor.whereUsed);
        }
        g_window = window;
        g_walk = walk;
        g_floor = floor;
    }
    if (!f.script->shown().empty())
        state.SkipWithError(benchsupport::refusal("a message box was shown", *f.script).c_str());
    ui::form<bom::FEXPL>().unload();
    ui::form<bom::FAPPART>().unload();
    ui::DoEvents();
    // Both sides add up the same 20 bills, so the ratio of the sums needs no division by the
    // number of bills.
    state.counters["deep_P_ratio"] = g_window.deepP.ms / g_floor.deepP.ms;
    state.counters["deep_D_ratio"] = g_window.deepD.ms / g_floor.deepD.ms;
    state.counters["big_P_ms"] = g_window.bigP.ms / kBigRuns;
    state.counters["big_D_ms"] = g_window.bigD.ms / kBigRuns;
    state.counters["where_used_ratio"] = g_window.whereUsed.ms / g_floor.whereUsed.ms;
}

// One line of figures; `runs` runs of each side make up the run.
void line(const char* what, const Run& window, const Run& walk, const Run& floor, int runs, const char* target) {
    // Times and rows are divided by `runs`, the slowest call is not: three runs of the added bill
    // sum to 5 403 floor rows and print as 1801. The ratio needs no division, as `runs` would
    // cancel out.
    std::printf("%-24s window %9.1f ms (slowest %7.1f), walk alone %9.1f ms, floor %9.1f ms, %8lld rows; ratio %.2f %s\n",
                what, window.ms / runs, window.slowestMs, walk.ms / runs, floor.ms / runs, floor.rows / runs,
                floor.ms > 0 ? window.ms / floor.ms : 0.0, target);
}

void report() {
    // Nothing was measured if the benchmark was filtered out or gave up early, so nothing is
    // printed.
    if (g_window.deepP.ms <= 0 || g_floor.deepP.ms <= 0) return;
    line("deep bills, P (20)", g_window.deepP, g_walk.deepP, g_floor.deepP, 1, "(target <= 2)");
    line("deep bills, D (20)", g_window.deepD, g_walk.deepD, g_floor.deepD, 1, "(target <= 2)");
    line("1 800-line bill, P", g_window.bigP, g_walk.bigP, g_floor.bigP, kBigRuns, "(target < 50 ms)");
    line("1 800-line bill, D", g_window.bigD, g_walk.bigD, g_floor.bigD, kBigRuns, "(target well under 100 ms)");
    line("where-used (20 bought)", g_window.whereUsed, g_walk.whereUsed, g_floor.whereUsed, 1, "(target <= 2)");
    std::printf("rows: window %lld / %lld / %lld, floor %lld / %lld / %lld (deep P, deep D, where-used)\n", g_window.deepP.rows,
                g_window.deepD.rows, g_window.whereUsed.rows, g_floor.deepP.rows, g_floor.deepD.rows, g_floor.whereUsed.rows);
    // These are plain sums: the big D figures cover three runs on each side, not one. Printed side
    // by side, they show whether both sides worked out the same bills.
    std::printf("totals read back: deep D %.2f / %.3f, floor %.2f / %.3f; big D %.2f / %.3f, floor %.2f / %.3f\n",
                g_window.deepD.value, g_window.deepD.weight, g_floor.deepD.value, g_floor.deepD.weight, g_window.bigD.value,
                g_window.bigD.weight, g_floor.bigD.value, g_floor.bigD.weight);
    std::printf("memory from the P runs to the D runs of the same bills: %+ld kB\n", g_window.rssEndKb - g_window.rssWarmKb);
}

}  // namespace

BENCHMARK(Explosion)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, {.rawCollation = true}, [] {
        // Comes first because it needs the figures Explosion left in the globals. The forms are
        // then discarded before main returns, while the static Firm and its folder still exist.
        report();
        ui::forms().discardAll();
    });
}
