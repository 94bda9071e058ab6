// The reorder suggestions on the default synthetic firm, whose 5 000 bought
// articles are put 10 units under their minimum stock, with a purchasing
// database holding two open order lines and one request per bought article,
// 100 account prefixes and one tariff each: Calcul_Suggestions (trigger 2,
// target "Stock mini", both deductions), a transfer creating every suggested
// request and a second one updating them, each against the same reads and
// writes in raw SQLite in the same process. Targets: each at most twice as
// long; resident memory growing less than 16 MB over the three.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "platform/ui/Script.h"
#include "replenishment/SuggestionTransfer.h"
#include "replenishment/Suggestions.h"
#include "shell/Globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Times the calculation of the reorder suggestions and their transfer into purchase requests, each
// beside a hand-written SQLite counterpart working on the same database files. One firm is built
// before any timing and shared by all the benchmarks, so each of them first puts requests, and
// where needed minimum stocks, back to a known state. A transfer needs a freshly calculated list,
// which is made outside its timed part. Each run stores its duration under a text key, and main
// prints the ratio of the medians of paired keys. The variable below keeps the highest memory
// growth seen after the library runs; the raw runs do not touch it.
long g_rssGrowthKb = 0;

// The steady clock cannot jump when the system time is set, so a difference is never negative.
double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A connection of its own beside the shell:: databases, closed with the object. Without the CREATE
// flag, opening a path that does not exist fails instead of leaving an empty database there.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    // An error is printed and the run goes on. On success err stays null, which sqlite3_free
    // accepts.
    void exec(const char* sql) const {
        char* err = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "exec: %s\n", err);
        sqlite3_free(err);
    }
    // The caller must finalize the statement. On an error the message is printed and null comes
    // back.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

// SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is gone when this function returns,
// while the statement is stepped later. The length is in bytes, so accented letters count for more
// than one.
void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
// Call it before the next step or reset of the statement: SQLite's buffer is only valid until
// then, and fromUtf8 copies it. A NULL column gives a null pointer with 0 bytes, hence an empty
// string.
QString textOf(sqlite3_stmt* s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)), sqlite3_column_bytes(s, col));
}

// Members are destroyed in reverse order, so the script goes before dir, whose destruction removes
// the folder with the databases.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    replenishment::SuggestionChoices choices;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{});
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        {
            Raw product(shell::Path_Stock + shell::Nom_Base_Stock);
            // An article with 25 available gets a minimum of 35, and one with rowid 123 gets
            // supplier F23 (123 % 50), so the articles are spread over F0 to F49.
            product.exec("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + 10, TARTI_FOURN = 'F' || (rowid % 50) "
                         "WHERE TARTI_TYPE = 'A'");
        }
        Raw buy(shell::Path_Achat + shell::Nom_Base_Achat);
        // One transaction for all the inserts below; without it each step would commit by itself.
        // With 5 000 articles that is 10 000 order lines, 5 000 requests, 5 000 tariffs and 100
        // prefixes.
        buy.exec("BEGIN");
        std::vector<QString> bought;
        // Code and supplier travel as one string, "code|supplier", split again in the loop below.
        // The split is at the first bar, so a code must not contain one.
        for (const auto& r : shell::DB_Stock.rows(
                 QStringLiteral("SELECT TARTI_CODART, TARTI_FOURN FROM TARTI WHERE TARTI_TYPE = 'A' ORDER BY TARTI_CODART")))
            bought.push_back(r[0].str() + QLatin1Char('|') + r[1].str());
        // 3 ordered and 1 delivered leave 2 open on a line, so 4 for the two lines of an article.
        sqlite3_stmt* line = buy.prepare("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                         "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) VALUES (?, ?, 3, 1, 0)");
        // Origin 'M' keeps these requests out of the deletions of origin 'S' between runs, so they
        // are deducted in each calculation.
        sqlite3_stmt* req = buy.prepare("INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_ORI) VALUES (?, 1, 'M')");
        sqlite3_stmt* trf = buy.prepare("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit, "
                                        "TTRF_maxtranche1, TTRF_Punit2, TTRF_maxtranche2, TTRF_Punit3, TTRF_DELAI) "
                                        "VALUES (?, ?, 'REF', 10, 100, 9, 500, 8, 12)");
        int n = 0;
        for (const QString& b : bought) {
            const QString code = b.section(QLatin1Char('|'), 0, 0), supplier = b.section(QLatin1Char('|'), 1);
            for (int k = 0; k < 2; ++k) {
                // n runs on across the articles, so every order line has its own order number: 1
                // and 2 for the first article, 3 and 4 for the second.
                sqlite3_bind_int(line, 1, ++n);
                bindText(line, 2, code);
                sqlite3_step(line);
                // A statement must be reset before it can be bound again; the bound values stay
                // until they are replaced.
                sqlite3_reset(line);
            }
            bindText(req, 1, code);
            sqlite3_step(req);
            sqlite3_reset(req);
            bindText(trf, 1, code);
            bindText(trf, 2, supplier);
            sqlite3_step(trf);
            sqlite3_reset(trf);
        }
        sqlite3_finalize(line);
        sqlite3_finalize(req);
        sqlite3_finalize(trf);
        sqlite3_stmt* pre = buy.prepare("INSERT INTO TARTI_IMPUT (TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE) VALUES (?, ?)");
        for (int i = 0; i < 100; ++i) {
            // For i = 7 this gives prefix P07 and account 601007; the range is P00 to P99 and
            // 601000 to 601099. The two-digit padding keeps text order equal to numeric order.
            bindText(pre, 1, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
            bindText(pre, 2, QStringLiteral("60%1").arg(i + 1000));
            sqlite3_step(pre);
            sqlite3_reset(pre);
        }
        sqlite3_finalize(pre);
        buy.exec("COMMIT");
        std::printf("bought articles: %zu\n", bought.size());
        choices.seuil = 2;
        choices.result = 0;
        choices.pecCdes = choices.pecDa = true;
    }
};

Firm& firm() {
    // Built on the first call and kept until the program ends. main makes that call ahead of the
    // benchmarks, so the cost of building falls outside the timings.
    static Firm f;
    return f;
}

long rss0 = 0;
// Keeps the peak, not the sum: growths of 3000, 5000 and 4000 kB leave 5000. Starting from 0, it
// never goes negative if memory shrinks.
void noteRss() { g_rssGrowthKb = std::max(g_rssGrowthKb, benchsupport::rssKb() - rss0); }

// The state the firm was made in: no request of origin "S", each bought
// article 10 units under its minimum stock. The transfers of a round leave
// their requests and needs behind; the next round starts from here again.
void backToTheMadeFirm() {
    // Both resets matter. The raw calculation sums requests of every origin, so leftover 'S' rows
    // would lower its next result, and an updating transfer leaves the minimum 30 above the stock
    // instead of 10.
    shell::DB_Achat.execute(QStringLiteral("DELETE FROM TDEM WHERE TDEM_ORI = 'S'"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + 10 WHERE TARTI_TYPE = 'A'"));
}

// ---- ours ---------------------------------------------------------------------

void Suggestions(benchmark::State& state) {
    backToTheMadeFirm();
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QString libelle;
        if (!replenishment::Calcul_Suggestions(firm().choices, libelle)) state.SkipWithError("no list");
        benchsupport::addSample("calc", seconds(t0));
        noteRss();
        // Counted after the sample is stored, so the query is not part of the "calc" figure.
        rows = shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM RREAPLST")).toInt64();
    }
    state.counters["suggestions"] = double(rows);
}

// With extraNeed 0 the timed transfer finds no 'S' request and creates them. Otherwise a first,
// untimed calculation and transfer create them, then the minimum is raised from 10 to 10 +
// extraNeed above the stock, so that the timed transfer meets existing requests with a changed
// need.
void transferRun(benchmark::State& state, const char* key, double extraNeed) {
    replenishment::TransferOutcome out;
    for (auto _ : state) {
        // The preparation is kept out of the framework's own time; the stored sample starts at t0
        // in any case.
        state.PauseTiming();
        // Start each run from the same requests: none of origin "S" for the first,
        // the first run's for the second, with a need grown meanwhile.
        shell::DB_Achat.execute(QStringLiteral("DELETE FROM TDEM WHERE TDEM_ORI = 'S'"));
        if (extraNeed != 0) {
            shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + 10 WHERE TARTI_TYPE = 'A'"));
            QString libelle;
            replenishment::Calcul_Suggestions(firm().choices, libelle);
            replenishment::transferSuggestions(QDate::currentDate(), 3);
            shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + ? WHERE TARTI_TYPE = 'A'"),
                                    {10 + extraNeed});
        }
        QString libelle;
        // Must follow the changes to requests and minimum stocks above, or the transfer would work
        // from the quantities of an earlier list.
        replenishment::Calcul_Suggestions(firm().choices, libelle);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        out = replenishment::transferSuggestions(QDate::currentDate(), 3);
        benchsupport::addSample(key, seconds(t0));
        noteRss();
    }
    // out holds the result of the last iteration, which is the only one since each benchmark is
    // registered with one.
    state.counters["created"] = out.creations;
    state.counters["updated"] = out.updates;
}
void TransferCreating(benchmark::State& state) { transferRun(state, "create", 0); }
void TransferUpdating(benchmark::State& state) { transferRun(state, "update", 20); }

// ---- the same reads and writes in raw SQLite ----------------------------------

void RawSuggestions(benchmark::State& state) {
    backToTheMadeFirm();
    const QString product = shell::Path_Stock + shell::Nom_Base_Stock;
    Raw local(shell::DB_Local.path());
    Raw buy(shell::Path_Achat + shell::Nom_Base_Achat);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        local.exec("DELETE FROM TMP_REAPP0");
        const QByteArray path = product.toUtf8();
        // The path is bound as a value, so a quote or a space in it needs no escaping.
        sqlite3_stmt* att = local.prepare("ATTACH DATABASE ? AS PROD");
        sqlite3_bind_text(att, 1, path.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(att);
        sqlite3_finalize(att);
        struct Row {
            QString code;
            double sug, cde;
        };
        std::vector<Row> rows;
        sqlite3_stmt* s = local.prepare(
            "SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_STKMIN, TARTI_QteEnt, TARTI_UNACH_COEF FROM PROD.TARTI "
            "WHERE (TARTI_QTEDISP < TARTI_STKMIN) AND (TARTI_STKMIN <> 0) AND TARTI_TYPE = 'A' AND TARTI_Desactive = 0 "
            "ORDER BY TARTI_CODART");
        // Runs parallel to rows: coefs[i] belongs to rows[i], so both must be filled under the
        // same condition.
        std::vector<double> coefs;
        while (sqlite3_step(s) == SQLITE_ROW) {
            double need = std::max(0.0, sqlite3_column_double(s, 2) - sqlite3_column_double(s, 1));
            // Articles with a nonzero TARTI_QteEnt take whole quantities, rounded up so that the
            // need stays covered: 9.2 becomes 10.
            if (sqlite3_column_int(s, 3) && need != std::floor(need)) need = std::ceil(need);
            if (need > 0) {
                rows.push_back({textOf(s, 0), need, 0});
                // A coefficient of 0 counts as 1; otherwise the multiplications below would wipe
                // out the orders and requests.
                coefs.push_back(sqlite3_column_double(s, 4) != 0 ? sqlite3_column_double(s, 4) : 1);
            }
        }
        sqlite3_finalize(s);
        sqlite3_stmt* kits = local.prepare("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI FROM PROD.TLIEN LEFT JOIN PROD.TARTI "
                                           "ON TLIEN_PERE = TARTI_CODART WHERE TARTI_SOUS_TYPE = 'KIT'");
        // Stepping through the rows is what costs time here; nothing is kept from them.
        while (sqlite3_step(kits) == SQLITE_ROW) {
        }
        sqlite3_finalize(kits);
        sqlite3_stmt* coef = local.prepare("SELECT TARTI_UNACH_COEF FROM PROD.TARTI WHERE TARTI_CODART = ?");
        // TOTAL gives 0.0 when no line matches, where SUM would give NULL, so an article without
        // open orders needs no special case. Lines delivered in full or beyond are left out and
        // cannot reduce the sum.
        sqlite3_stmt* ord = buy.prepare("SELECT TOTAL(TCMD_DETAIL_QTE - TCMD_DETAIL_QTELIVR) FROM TCMD_DETAIL WHERE "
                                        "TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_SOLDE = 0 AND TCMD_DETAIL_QTE > TCMD_DETAIL_QTELIVR");
        sqlite3_stmt* dem = buy.prepare("SELECT TOTAL(TDEM_QTE) FROM TDEM WHERE TDEM_CODART = ?");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            bindText(coef, 1, rows[i].code);
            sqlite3_step(coef);
            sqlite3_reset(coef);
            bindText(ord, 1, rows[i].code);
            sqlite3_step(ord);
            // The column has to be read before the reset, which ends the current row.
            const double o = sqlite3_column_double(ord, 0) * coefs[i];
            sqlite3_reset(ord);
            bindText(dem, 1, rows[i].code);
            sqlite3_step(dem);
            const double d = sqlite3_column_double(dem, 0) * coefs[i];
            sqlite3_reset(dem);
            rows[i].cde = o;
            // With coefficient 1, a need of 10 less 4 on order and 1 requested leaves 5. With
            // coefficient 2 the deductions are 8 and 2, the result is 0, and the WHERE of the
            // final insert drops the article. max stops orders above the need from giving a
            // negative quantity.
            rows[i].sug = std::max(0.0, rows[i].sug - o - d);
        }
        sqlite3_finalize(coef);
        sqlite3_finalize(ord);
        sqlite3_finalize(dem);
        local.exec("BEGIN");
        sqlite3_stmt* ins = local.prepare("INSERT INTO TMP_REAPP0 (TARTI_CODART, QTESUG, QTECDE) VALUES (?, ?, ?)");
        for (const Row& r : rows) {
            bindText(ins, 1, r.code);
            sqlite3_bind_double(ins, 2, r.sug);
            sqlite3_bind_double(ins, 3, r.cde);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        // Emptied in the same transaction as the refill, so another connection sees the old list
        // or the new one, not an empty table in between.
        local.exec("DELETE FROM RREAPLST");
        // A nonzero TARTI_QTEECO turns the quantity into whole multiples of it: 5 with a multiple
        // of 4 gives CAST(1.25) + 1 = 2, so 8. With 0 the quantity stays as it is, which also
        // avoids the division.
        local.exec("INSERT INTO RREAPLST (TARTI_CODART, QTECDE, SUG, LIBART, FOURN, QTEPHYS, UNSTLIB, STKMIN, UNACHLIB, "
                   "QTEENT, UNACHCOEF, DELAI) SELECT W.TARTI_CODART, W.QTECDE, CASE WHEN A.TARTI_QTEECO = 0 THEN W.QTESUG "
                   "ELSE (CAST(W.QTESUG / A.TARTI_QTEECO AS INTEGER) + 1) * A.TARTI_QTEECO END, A.TARTI_LIBART, "
                   "A.TARTI_FOURN, A.TARTI_QTEDISP + A.TARTI_QTERES, A.TARTI_UNST_LIB, A.TARTI_STKMIN, A.TARTI_UNACH_LIB, "
                   "A.TARTI_QteEnt, A.TARTI_UNACH_COEF, A.TARTI_DL FROM TMP_REAPP0 W LEFT JOIN PROD.TARTI A ON "
                   "W.TARTI_CODART = A.TARTI_CODART WHERE W.QTESUG > 0");
        local.exec("COMMIT");
        // SQLite refuses to detach a database still used by a statement or transaction, so this
        // comes after the finalize calls and the COMMIT. It also frees the name PROD for the next
        // ATTACH on this connection.
        local.exec("DETACH DATABASE PROD");
        benchsupport::addSample("rawcalc", seconds(t0));
    }
}

// One transfer's reads and writes: the article, the request, the tariff, then
// the insert or the update, in one transaction of the purchasing database.
void rawTransfer(benchmark::State& state, const char* key, double extraNeed) {
    // The three connections are opened before the loop, so opening them is not in the samples.
    Raw local(shell::DB_Local.path());
    Raw buy(shell::Path_Achat + shell::Nom_Base_Achat);
    Raw product(shell::Path_Stock + shell::Nom_Base_Stock);
    for (auto _ : state) {
        state.PauseTiming();
        shell::DB_Achat.execute(QStringLiteral("DELETE FROM TDEM WHERE TDEM_ORI = 'S'"));
        // The same preparation as in transferRun, with the library's own calculation and transfer,
        // so both timed parts start from the same list and the same requests.
        if (extraNeed != 0) {
            shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + 10 WHERE TARTI_TYPE = 'A'"));
            QString libelle;
            replenishment::Calcul_Suggestions(firm().choices, libelle);
            replenishment::transferSuggestions(QDate::currentDate(), 3);
            shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_STKMIN = TARTI_QTEDISP + ? WHERE TARTI_TYPE = 'A'"),
                                    {10 + extraNeed});
        }
        QString libelle;
        replenishment::Calcul_Suggestions(firm().choices, libelle);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::pair<QString, QString>> prefixes;
        // The sort order is needed by the prefix search below, which stops early.
        sqlite3_stmt* s = buy.prepare("SELECT TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE FROM TARTI_IMPUT ORDER BY TARTI_IMPUT_CODART");
        while (sqlite3_step(s) == SQLITE_ROW) prefixes.emplace_back(textOf(s, 0), textOf(s, 1));
        sqlite3_finalize(s);
        // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here and
        // not in the middle of the transfer.
        buy.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* list = local.prepare("SELECT TARTI_CODART, FOURN, DELAI, SUG, UNACHCOEF FROM RREAPLST ORDER BY rowid");
        sqlite3_stmt* art = product.prepare("SELECT TARTI_InitOper, TARTI_QteEnt, TARTI_Site FROM TARTI WHERE TARTI_CODART = ?");
        // Only requests of origin 'S' are candidates for an update; the 'M' request of the article
        // is left alone. Of several, the one with the lowest rowid is taken.
        sqlite3_stmt* find = buy.prepare("SELECT rowid, TDEM_QTE FROM TDEM WHERE TDEM_CODART = ? AND TDEM_ORI = 'S' ORDER BY rowid LIMIT 1");
        sqlite3_stmt* tariff = buy.prepare("SELECT TTRF_Reffourn, TTRF_PUnit, TTRF_DELAI FROM TTRF WHERE TTRF_CODART = ? "
                                           "AND TTRF_CODFOURN = ? ORDER BY TTRF_Reffourn LIMIT 1");
        sqlite3_stmt* ins = buy.prepare("INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_ORI, TDEM_codFour, TDEM_Ref, TDEM_Pun, "
                                        "TDEM_Pcrem, TDEM_DatDem, TDEM_DatCmde, TDEM_DatLivrSouh, TDEM_Imput, TDEM_Emploi, "
                                        "TDEM_Initoper, TDEM_Site) VALUES (?, ?, 'S', ?, ?, ?, 0, ?, ?, ?, ?, '', ?, ?)");
        sqlite3_stmt* upd = buy.prepare("UPDATE TDEM SET TDEM_QTE = ?, TDEM_Pun = ?, TDEM_DatDem = ?, TDEM_DatLivrSouh = ?, "
                                        "TDEM_DatCmde = ? WHERE rowid = ?");
        const char* today = "2026-01-01 00:00:00";
        while (sqlite3_step(list) == SQLITE_ROW) {
            const QString code = textOf(list, 0), supplier = textOf(list, 1);
            bindText(art, 1, code);
            sqlite3_step(art);
            const QString manager = textOf(art, 0), site = textOf(art, 2);
            sqlite3_reset(art);
            // The account kept when no prefix fits.
            QString account = QStringLiteral("601000");
            for (const auto& p : prefixes) {
                // Compares the start of the code with each prefix in ascending order. A code
                // starting with P07 passes P00 to P06, matches P07, takes 601007 and stops. One
                // starting with ART sorts before P00, so the first comparison ends the search and
                // 601000 stays. Where one prefix begins another, the shorter comes first and wins.
                const int order = db::compareNoCase(code.left(p.first.size()), p.first);
                if (order == 0) account = p.second;
                if (order <= 0) break;
            }
            const double coef = sqlite3_column_double(list, 4) != 0 ? sqlite3_column_double(list, 4) : 1;
            // Divides by the coefficient and rounds to three decimals: 10 / 3 gives floor(3333.83)
            // / 1000 = 3.333. The comparison with the stored quantity below is exact, so unrounded
            // digits would make equal requests look changed.
            const double qty = std::floor(sqlite3_column_double(list, 3) / coef * 1000 + 0.5) / 1000;
            bindText(find, 1, code);
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            const sqlite3_int64 rowid = found ? sqlite3_column_int64(find, 0) : 0;
            const double old = found ? sqlite3_column_double(find, 1) : 0;
            sqlite3_reset(find);
            // An unchanged request is not written again, and its tariff is not read.
            if (found && old == qty) continue;
            // A quantity of 0 creates nothing, but an existing request does go on to be updated to
            // 0.
            if (!found && qty <= 0) continue;
            bindText(tariff, 1, code);
            bindText(tariff, 2, supplier);
            // Without a tariff for this article and supplier, the reference is empty and the price
            // 0; the request is still written.
            const bool priced = sqlite3_step(tariff) == SQLITE_ROW;
            const QString ref = priced ? textOf(tariff, 0) : QString();
            const double price = priced ? sqlite3_column_double(tariff, 1) : 0;
            sqlite3_reset(tariff);
            if (!found) {
                bindText(ins, 1, code);
                sqlite3_bind_double(ins, 2, qty);
                bindText(ins, 3, supplier);
                bindText(ins, 4, ref);
                sqlite3_bind_double(ins, 5, price);
                // Literals in the statement take no parameter number, so the three dates are 6 to
                // 8 and the account is 9. SQLITE_STATIC skips the copy, which is allowed because
                // today points to a string literal that lives as long as the program.
                for (int i : {6, 7, 8}) sqlite3_bind_text(ins, i, today, -1, SQLITE_STATIC);
                bindText(ins, 9, account);
                bindText(ins, 10, manager);
                bindText(ins, 11, site);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            } else {
                sqlite3_bind_double(upd, 1, qty);
                sqlite3_bind_double(upd, 2, price);
                for (int i : {3, 4, 5}) sqlite3_bind_text(upd, i, today, -1, SQLITE_STATIC);
                // Addresses the row found above by its rowid, so other requests for the same
                // article stay as they are.
                sqlite3_bind_int64(upd, 6, rowid);
                sqlite3_step(upd);
                sqlite3_reset(upd);
            }
        }
        for (sqlite3_stmt* st : {list, art, find, tariff, ins, upd}) sqlite3_finalize(st);
        buy.exec("COMMIT");
        // Taken after the COMMIT, so the cost of writing the transaction is included.
        benchsupport::addSample(key, seconds(t0));
    }
}
void RawTransferCreating(benchmark::State& state) { rawTransfer(state, "rawcreate", 0); }
void RawTransferUpdating(benchmark::State& state) { rawTransfer(state, "rawupdate", 20); }

}  // namespace

// One iteration each, in three rounds: each run and its floor measured in turn.
BENCHMARK(Suggestions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSuggestions)->Iterations(1)->Unit(benchmark::kMillisecond);
// The place in the order matters: with no extra need, the creating transfers do not set the
// minimum stock themselves. They rely on the suggestion benchmarks before them having put it back
// to 10 above the stock, since the updating transfers of the previous round leave it at 30.
BENCHMARK(TransferCreating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawTransferCreating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TransferUpdating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawTransferUpdating)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{
        .platform = benchsupport::Platform::OffscreenUnlessSet, .rawCollation = true, .rounds = 3};
    how.before = [] {
        firm();  // the data is made before anything is timed
        // Read after firm() so that the memory taken by building the data and opening the window
        // is not counted as growth.
        rss0 = benchsupport::rssKb();
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("reorder suggestions (medians of the rounds, in s)");
        // The keys must be spelled as in the addSample calls, since the text is the only link
        // between a benchmark and its line in the summary.
        benchsupport::printMedianRatio("Calcul_Suggestions / raw", "calc", "rawcalc");
        benchsupport::printMedianRatio("transfer creating / raw", "create", "rawcreate");
        benchsupport::printMedianRatio("transfer updating / raw", "update", "rawupdate");
        benchsupport::printMemoryLine("resident memory growth (MB)", g_rssGrowthKb, 16);
    });
}
