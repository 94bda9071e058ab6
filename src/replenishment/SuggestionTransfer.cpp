/*
 * Turns the reorder list held in the local table RREAPLST into purchase requests in TDEM. The list
 * and the account prefixes are read first; then, under one transaction and the purchasing
 * database's write lock, each article either gets a new request of origin "S" or has its existing
 * one updated. Quantities are converted from stock to purchase units on the way. The counts
 * returned feed transferMessage, which words the result for the user.
 */
#include "replenishment/SuggestionTransfer.h"

#include "platform/db/Database.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "services/Achats.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <cmath>
#include <vector>

namespace replenishment {

namespace {

const QString kDefaultAccount = QStringLiteral("601000");

struct Prefix {
    QString prefix, account;
};

std::vector<Prefix> readPrefixes() {
    std::vector<Prefix> prefixes;
    for (const auto& row : shell::DB_Achat.rows(
             QStringLiteral("SELECT TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE FROM TARTI_IMPUT ORDER BY TARTI_IMPUT_CODART")))
        prefixes.push_back({row[0].str(), row[1].str()});
    return prefixes;
}

// Depends on the ascending order given by readPrefixes. For the code "AB12", the prefix "A" wins
// over "AB". Once the head of the code sorts before a prefix, the later ones cannot begin the code
// either, so the search stops and the default account applies. An empty prefix would match every
// code.
QString accountIn(const std::vector<Prefix>& prefixes, const QString& code) {
    // In ascending order a prefix comes before its own extensions: the
    // shortest one that begins the code is met first.
    for (const Prefix& p : prefixes) {
        const QString head = code.left(p.prefix.size());
        const int order = db::compareNoCase(head, p.prefix);
        if (order == 0) return p.account;
        if (order < 0) break;
    }
    return kDefaultAccount;
}

}  // namespace

// Reads the prefix table at each call; the transfer instead reads it once and calls accountIn for
// each new request.
QString accountOf(const QString& code) { return accountIn(readPrefixes(), code); }

TransferOutcome transferSuggestions(const QDate& today, short nbrDec) {
    TransferOutcome out;
    const auto suggestions = shell::DB_Local.rows(
        QStringLiteral("SELECT TARTI_CODART, FOURN, DELAI, SUG, UNACHCOEF FROM RREAPLST ORDER BY rowid"));
    const std::vector<Prefix> prefixes = readPrefixes();
    // Opened and indexed once, then shared by all the tariff lookups of the loop.
    auto tariffs = shell::DB_Achat.openRecordset(QStringLiteral("TTRF"), db::RecordsetType::Table);
    tariffs->setIndex(QStringLiteral("PrimaryKey"));

    db::Transaction tx;
    // Every request is looked for and written under the purchasing database's
    // write lock, taken at once: two workstations cannot both create the
    // request of one article.
    shell::DB_Achat.lockForWrite();
    for (const auto& s : suggestions) {
        const QString code = s[0].str();
        const auto article = shell::DB_Stock.rows(
            QStringLiteral("SELECT TARTI_InitOper, TARTI_QteEnt, TARTI_Site FROM TARTI WHERE TARTI_CODART = ?"), {code});
        if (article.empty()) continue;  // deleted since the list was made: nothing to ask for
        const QString manager = article.front()[0].str();
        const bool whole = article.front()[1].toBool();
        const QString site = article.front()[2].str();
        const QString supplier = s[1].str();
        QString reference;
        double price = 0;
        // Starting values for the tariff lookup, which receives the reference, price and delay as
        // variables. Without a supplier there is no lookup: the reference stays empty, the price
        // 0, and the delay is the one of the list.
        std::int16_t delay = s[2].isNull() ? std::int16_t(0) : s[2].toInt();
        // A coefficient of 0 or empty counts 1.
        const double coef = s[4].num() != 0 ? s[4].num() : 1.0;
        // From stock units to purchase units: 25 suggested with a coefficient of 10 gives 2.5. For
        // an article ordered in whole units a fraction is then rounded to the nearest unit, halves
        // upwards, so 3 is written.
        const double quantity = services::Arrondi(s[3].num() / coef, nbrDec);
        const double written = whole && quantity != std::floor(quantity) ? std::floor(quantity + 0.5) : quantity;

        // Of several requests of origin "S", the first written is brought up to
        // date (not the one of the earliest date, which each update moves).
        const auto existing = shell::DB_Achat.rows(
            QStringLiteral("SELECT rowid, TDEM_QTE FROM TDEM WHERE TDEM_CODART = ? AND TDEM_ORI = 'S' "
                           "ORDER BY rowid LIMIT 1"),
            {code});
        if (existing.empty()) {
            // Concerns creation only: an article without a request gets none for a zero or
            // negative quantity.
            if (quantity <= 0) continue;
            if (!supplier.isEmpty()) services::Tarif_Fournisseur(*tariffs, supplier, code, quantity, reference, price, delay);
            shell::DB_Achat.execute(
                QStringLiteral("INSERT INTO TDEM (TDEM_CODART, TDEM_QTE, TDEM_ORI, TDEM_codFour, TDEM_Ref, TDEM_Pun, "
                               "TDEM_Pcrem, TDEM_DatDem, TDEM_DatCmde, TDEM_DatLivrSouh, TDEM_Imput, TDEM_Emploi, "
                               "TDEM_Initoper, TDEM_Site) VALUES (?, ?, 'S', ?, ?, ?, 0, ?, ?, ?, ?, '', ?, ?)"),
                {code, written, supplier, reference, price, db::Value(today), db::Value(today),
                 db::Value(today.addDays(delay)), accountIn(prefixes, code), manager, site},
                db::Exec::FailOnError);
            ++out.creations;
        } else if (existing.front()[1].num() != quantity) {
            // The tariff is looked up again because the price and the delay are rewritten along
            // with the quantity. The desired delivery date counts from today, not from the
            // request's first date.
            if (!supplier.isEmpty()) services::Tarif_Fournisseur(*tariffs, supplier, code, quantity, reference, price, delay);
            shell::DB_Achat.execute(
                QStringLiteral("UPDATE TDEM SET TDEM_QTE = ?, TDEM_Pun = ?, TDEM_DatDem = ?, TDEM_DatLivrSouh = ?, "
                               "TDEM_DatCmde = ? WHERE rowid = ?"),
                {written, price, db::Value(today), db::Value(today.addDays(delay)), db::Value(today),
                 existing.front()[0]},
                db::Exec::FailOnError);
            ++out.updates;
        }
    }
    // Requests are created and updated in the same transaction, so they take effect together here.
    tx.commit();
    return out;
}

QString transferMessage(const TransferOutcome& o) {
    const QString lineEnd = QStringLiteral("\n\r");
    QString text = shell::TRAD(QStringLiteral("Traitement terminé.")) + lineEnd;
    if (o.creations != 0)
        text += QString::number(o.creations) + shell::TRAD(QStringLiteral(" création(s) effectuée(s)")) + lineEnd;
    if (o.updates != 0) text += QString::number(o.updates) + shell::TRAD(QStringLiteral(" actualisation(s) effectuée(s)"));
    // Counts of zero are left out above; this sentence appears only when both are zero.
    if (o.creations == 0 && o.updates == 0)
        text += shell::TRAD(QStringLiteral("Aucune mise à jour des DA n'a été nécessaire"));
    return text;
}

}  // namespace replenishment
