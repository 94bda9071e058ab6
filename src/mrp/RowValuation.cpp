/*
 * Prices and weighs one article for the requirement windows. value() reads the article, starts
 * from its average cost and, under basis "D", lets a last-price service work on that price before
 * valueAt() rounds the result. The table those services search stays open in lookup_ from row to
 * row until release() or a change of table.
 */
#include "mrp/RowValuation.h"

#include "platform/db/Error.h"
#include "platform/ui/MsgBox.h"
#include "services/Achats.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

namespace mrp {

namespace {

// A Null raises an error naming field and article instead of counting as 0, which would pass for a
// real price or weight.
double figure(const db::Value& v, const QString& field, const QString& code) {
    if (v.isNull())
        throw db::Error(db::err::InvalidUseOfNull,
                        QStringLiteral("Utilisation incorrecte de Null : %1 vide pour l'article %2").arg(field, code));
    return v.toDouble();
}

}  // namespace

// Rounding the price first changes the result: 1.234 for 1000 units gives 1.23 * 1000 = 1230, not
// 1234.
double valueAt(double price, double quantity) {
    return services::Arrondi(services::Arrondi(price, 2) * quantity, 2);
}

// The recordset stays owned here; the pointer returned is good until the other kind is asked for
// or release() is called.
db::Recordset* RowValuation::lookup(Lookup kind) {
    if (kind_ != kind) {
        lookup_.reset();
        db::Database& base = kind == Lookup::Orders ? shell::DB_Achat : shell::DB_Stock;
        lookup_ = base.openRecordset(kind == Lookup::Orders ? QStringLiteral("TCMD_DETAIL") : QStringLiteral("TMVTS"),
                                     db::RecordsetType::Table);
        lookup_->setIndex(QStringLiteral("NTX_CODART"));
        kind_ = kind;
    }
    return lookup_.get();
}

// Both members are reset together: with kind_ left as it was, lookup() would return null for that
// kind instead of reopening the table.
void RowValuation::release() {
    lookup_.reset();
    kind_ = Lookup::None;
}

ValuedRow RowValuation::value(const QString& code, double quantity) {
    const auto rows = shell::DB_Stock.rows(
        QStringLiteral("SELECT TARTI_PMP, TARTI_COEFFRG, TARTI_UNST_LIB, TARTI_LIBART, TARTI_poids, TARTI_TYPE, "
                       "TARTI_SOUS_TYPE FROM TARTI WHERE TARTI_CODART = ?"),
        {code});
    if (rows.empty())
        throw db::Error(db::err::NoCurrentRecord,
                        QStringLiteral("Aucun enregistrement en cours : l'article %1 est absent du fichier des articles").arg(code));
    const auto& a = rows.front();
    ValuedRow out;
    out.unit = a[2].str();
    out.label = a[3].str();
    out.type = a[5].str();
    out.sousType = a[6].str();
    // A cost of 10 with a coefficient of 5 gives 10.5. This is read before the basis is tested, so
    // a Null cost stops the row under "D" too.
    double price = figure(a[0], QStringLiteral("TARTI_PMP"), code) * (1 + a[1].num() / 100);
    shell::ParamGBlock& par = shell::ParamG;
    if (par.Par_TYPVALO == QLatin1String("D")) {
        // The flag is cleared in the shared parameters, so the message appears once and not for
        // each row.
        if (par.Par_VALOCDE && !services::Controle_Base_Achats()) {
            par.Par_VALOCDE = false;
            ui::MsgBox(shell::TRAD(QStringLiteral("Valorisation au prix unitaire de la dernière commande fournisseur: "
                                                  "Opération impossible sans NOLUSELD")),
                       ui::vbOKOnly);
        }
        // Tested again because the flag may just have been cleared: the same row then takes the
        // last entry price.
        if (par.Par_VALOCDE)
            services::Dernier_Prix_Commande(*lookup(Lookup::Orders), code, price);
        else
            services::Dernier_Prix_Entree(*lookup(Lookup::Entries), code, price);
    }
    out.value = valueAt(price, quantity);
    out.weight = quantity * figure(a[4], QStringLiteral("TARTI_poids"), code);
    return out;
}

}  // namespace mrp
