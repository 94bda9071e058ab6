#include "services/Achats.h"

#include "platform/db/Database.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include <memory>

namespace services {

namespace {

// The article file on its primary key, opened on the product database the
// first time a look-up needs it and kept while that database stays open.
struct ArticleTable {
    std::shared_ptr<db::detail::Connection> connection;
    std::unique_ptr<db::Recordset> rs;
};

ArticleTable& articleTable() {
    static ArticleTable table;
    return table;
}

// The article's row made current; nullptr when the product database is not
// open or the article is not in it.
db::Recordset* seekArticle(const QString& code) {
    if (!shell::DB_Stock.isOpen()) return nullptr;
    ArticleTable& t = articleTable();
    if (!t.rs || t.connection != shell::DB_Stock.connection()) {
        t.rs = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
        t.rs->setIndex(QStringLiteral("PrimaryKey"));
        t.connection = shell::DB_Stock.connection();
    }
    t.rs->seek(QStringLiteral("="), {code});
    db::idleFreeLocks();
    return t.rs->noMatch() ? nullptr : t.rs.get();
}

// Whether the current row of a record set belongs to the code, compared as
// the index compares it.
bool sameCode(db::Recordset& rs, const QString& field, const QString& code) {
    const db::Value v = rs.value(field);
    return !v.isNull() && db::equalNoCase(v.str(), code);
}

}  // namespace

void resetAchats() { articleTable() = ArticleTable{}; }

bool Controle_Base_Achats() {
    if (shell::Path_Achat.isEmpty()) return false;
    if (shell::DB_Achat.isOpen()) return true;
    try {
        shell::DB_Achat = db::Database::open(shell::Path_Achat + shell::Nom_Base_Achat);
        return true;
    } catch (const std::exception&) {
        shell::DB_Achat = db::Database();
        ui::MsgBox(shell::TRAD(QStringLiteral("La base NOLUSELD n'est pas accessible !")), ui::vbOKOnly);
        return false;
    }
}

double Qte_En_Commande(const QString& code) {
    if (code.isEmpty() || !Controle_Base_Achats()) return 0;
    // A quantity left empty counts 0.
    const double onOrder =
        shell::DB_Achat
            .scalar(QStringLiteral("SELECT SUM(CASE WHEN IFNULL(TCMD_DETAIL_QteLivr, 0) > IFNULL(TCMD_DETAIL_Qte, 0) "
                                   "THEN 0 ELSE IFNULL(TCMD_DETAIL_Qte, 0) - IFNULL(TCMD_DETAIL_QteLivr, 0) END) "
                                   "FROM TCMD_DETAIL WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_Solde = 0"),
                    {code})
            .num();
    double quantity = onOrder;
    if (quantity != 0) {
        if (db::Recordset* art = seekArticle(code)) {
            const double coef = art->value(QStringLiteral("TARTI_UNACH_COEF")).num();
            // Same unit for stock and purchase: a stored coefficient means nothing.
            if (art->value(QStringLiteral("TARTI_UNACH_LIB")).str() != art->value(QStringLiteral("TARTI_UNST_LIB")).str() &&
                coef != 0)
                quantity *= coef;
        }
    }
    return Arrondi(quantity, shell::ParamG.Par_NBRDEC);
}

void Tarif_Fournisseur(db::Recordset& tariffs, const QString& supplier, const QString& article, double quantity,
                       QString& reference, double& price, std::int16_t& delay) {
    if (article.isEmpty()) return;
    tariffs.seek(QStringLiteral(">="), {article, supplier, QString()});
    db::idleFreeLocks();
    if (!tariffs.noMatch() && sameCode(tariffs, QStringLiteral("TTRF_CODART"), article) &&
        sameCode(tariffs, QStringLiteral("TTRF_CODFOURN"), supplier)) {
        reference = tariffs.value(QStringLiteral("TTRF_Reffourn")).str();
        price = tariffs.value(QStringLiteral("TTRF_PUnit")).num();
        // A quantity equal to a break's maximum keeps the lower price; an
        // empty maximum is no break.
        const double max1 = tariffs.value(QStringLiteral("TTRF_maxtranche1")).num();
        if (max1 != 0 && quantity > max1) price = tariffs.value(QStringLiteral("TTRF_Punit2")).num();
        const double max2 = tariffs.value(QStringLiteral("TTRF_maxtranche2")).num();
        if (max2 != 0 && quantity > max2) price = tariffs.value(QStringLiteral("TTRF_Punit3")).num();
        const db::Value days = tariffs.value(QStringLiteral("TTRF_DELAI"));
        delay = days.isNull() || days.isEmpty() ? std::int16_t(0) : days.toInt();
        return;
    }
    // No tariff for the pair: the article's own figures. An article missing
    // from the article file leaves the outputs as they were.
    if (db::Recordset* art = seekArticle(article)) {
        price = art->value(QStringLiteral("TARTI_PMP")).num();
        const db::Value days = art->value(QStringLiteral("TARTI_DL"));
        delay = days.isNull() || days.isEmpty() ? std::int16_t(0) : days.toInt();
    }
}

namespace {

// A date field on or before the day; an empty field never is.
bool onOrBefore(const db::Value& date, const QDate& day) {
    return !date.isNull() && !date.isEmpty() && date.toDate().isValid() && date.toDate() <= day;
}

// The price of the article's last order line, or with a date bound of its
// last line created on or before it.
std::optional<double> lastOrderPrice(db::Recordset& orderLines, const QString& code, const QDate& upTo) {
    // Just after the article's last line, then one step back.
    orderLines.seek(QStringLiteral(">"), {code});
    db::idleFreeLocks();
    if (orderLines.noMatch()) {
        orderLines.moveLast();
        if (!orderLines.hasCurrent()) return std::nullopt;  // no order line at all
    } else {
        orderLines.movePrevious();
    }
    if (orderLines.bof() || !orderLines.hasCurrent() ||
        !sameCode(orderLines, QStringLiteral("TCMD_DETAIL_CodArt"), code))
        return std::nullopt;

    double coef = 1;
    if (db::Recordset* art = seekArticle(code)) {
        const double stored = art->value(QStringLiteral("TARTI_UNACH_COEF")).num();
        if (stored != 0) coef = stored;
    }
    if (upTo.isValid()) {
        for (;;) {
            if (onOrBefore(orderLines.value(QStringLiteral("TCMD_DETAIL_datcre")), upTo)) break;
            orderLines.movePrevious();
            if (orderLines.bof() || !sameCode(orderLines, QStringLiteral("TCMD_DETAIL_CodArt"), code))
                return std::nullopt;
        }
    }
    // The line is taken whatever its state; an empty price or discount counts 0.
    return orderLines.value(QStringLiteral("TCMD_DETAIL_PrixUnit")).num() *
           (1 - orderLines.value(QStringLiteral("TCMD_DETAIL_PCRemise")).num() / 100) / coef;
}

// The unit price of the article's newest entry with a first reference that
// is not the inventory label, with a date bound dated on or before it.
std::optional<double> lastEntryPrice(db::Recordset& movements, const QString& code, const QDate& upTo) {
    // The index holds an article's movements newest first: with a date bound
    // the walk starts at the first one dated before the next day.
    if (upTo.isValid())
        movements.seek(QStringLiteral(">"), {code, db::Value(db::makeDateTime(upTo.addDays(1)))});
    else
        movements.seek(QStringLiteral(">="), {code});
    db::idleFreeLocks();
    if (movements.noMatch()) return std::nullopt;
    const QString inventory = shell::ParamG.Par_LIBIMPINV1;
    while (!movements.eof() && sameCode(movements, QStringLiteral("TMVTS_CODART"), code)) {
        const db::Value imp1 = movements.value(QStringLiteral("TMVTS_IMP1"));
        // An entry without a first reference, or made by an inventory, does not count.
        if (movements.value(QStringLiteral("TMVTS_CODMVT")).str() == QLatin1String("E") && !imp1.isNull() &&
            imp1.str() != inventory &&
            (!upTo.isValid() || onOrBefore(movements.value(QStringLiteral("TMVTS_DATE")), upTo)))
            return movements.value(QStringLiteral("TMVTS_PU")).num();
        movements.moveNext();
    }
    return std::nullopt;
}

}  // namespace

double Dernier_Prix_Commande(db::Recordset& orderLines, const QString& code, double& price) {
    const double found = lastOrderPrice(orderLines, code, QDate()).value_or(0);
    if (found != 0) price = found;
    return found;
}

std::optional<double> Dernier_Prix_Commande(db::Recordset& orderLines, const QString& code, const QDate& upTo) {
    return lastOrderPrice(orderLines, code, upTo);
}

double Dernier_Prix_Entree(db::Recordset& movements, const QString& code, double& price) {
    const double found = lastEntryPrice(movements, code, QDate()).value_or(0);
    if (found != 0) price = found;
    return found;
}

std::optional<double> Dernier_Prix_Entree(db::Recordset& movements, const QString& code, const QDate& upTo) {
    return lastEntryPrice(movements, code, upTo);
}

}  // namespace services
