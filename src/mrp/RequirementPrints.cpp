/*
 * Prepares what a requirement print needs: article figures read from the stock database, texts cut
 * to fixed widths, and rows stored in TMP_NOM for a report template. A print builds its rows with
 * printArticle and the text helpers, replaces the table's content through fillNom, and then calls
 * showRequirementReport, which points the report at the same local database. The report request
 * travels through the global RPT_Params, so it has to be complete before the viewer opens.
 */
#include "mrp/RequirementPrints.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/FormRegistry.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/Numbers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"

namespace mrp {

namespace {

db::Value optional(const std::optional<double>& v) { return v ? db::Value(*v) : db::Value::null(); }
// Null depends on isNull, not isEmpty: a text never assigned becomes Null, while an assigned empty
// text is stored as an empty string.
db::Value text(const QString& t) { return t.isNull() ? db::Value::null() : db::Value(t); }

}  // namespace

PrintArticle printArticle(const QString& code) {
    const auto rows = shell::DB_Stock.rows(
        QStringLiteral("SELECT TARTI_LIBART, TARTI_UNST_LIB, TARTI_QTEDISP, TARTI_DL FROM TARTI WHERE TARTI_CODART = ?"),
        {leftIn(code, 20)});
    if (rows.empty())
        throw db::Error(db::err::NoCurrentRecord,
                        QStringLiteral("Aucun enregistrement en cours : l'article %1 n'est plus dans le fichier des articles")
                            .arg(code.trimmed()));
    const auto& r = rows.front();
    return {r[0].str(), r[1].str(), r[2].num(), int(r[3].num())};
}

void fillNom(db::Database& local, const std::vector<NomRow>& rows) {
    // Emptying and refilling share one transaction, so a failed insert does not leave a
    // half-filled list.
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"));
    for (const NomRow& r : rows)
        local.execute(QStringLiteral("INSERT INTO TMP_NOM (Codart, libart, Qte, UNITE, POTENTIEL, MANQUANTS, DELAI, VALEUR, "
                                     "POIDS, Type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {text(r.codart), text(r.libart), text(r.qte), text(r.unite), optional(r.potentiel),
                       text(r.manquants), text(r.delai), optional(r.valeur), optional(r.poids), text(r.type)});
    tx.commit();
}

QString leftIn(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

// rightJustified alone leaves a longer text whole, hence the final cut: "1234567" in 5 characters
// becomes "34567".
QString rightIn(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')).right(width); }

QString plainNumber(double value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3. From 1e15
    // upwards the result is in exponent form.
    QString t = QString::number(value, 'g', 15);
    if (services::Virgule_Decimale()) t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

void supplyFigures(double requirement, double dispo, double onOrder, int delai, NomRow& row) {
    const double potentiel = dispo + onOrder;
    row.potentiel = potentiel;
    // A requirement of 10 with 3 available and 2 on order has a potential of 5 and lacks 5. With a
    // negative potential the shortage is the requirement itself, 10, not increased by the deficit.
    // When the potential covers the requirement, both shortage and lead time are "0".
    if (potentiel < 0) {
        row.manquants = plainNumber(requirement);
        row.delai = QString::number(delai);
    } else if (requirement - potentiel > 0) {
        row.manquants = plainNumber(requirement - potentiel);
        row.delai = QString::number(delai);
    } else {
        row.manquants = row.delai = QStringLiteral("0");
    }
}

void showRequirementReport(const QString& prefix, const std::vector<std::pair<QString, QString>>& formulas) {
    services::RptParams& p = services::RPT_Params;
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), prefix);
    p.RPT_Loc[1] = shell::DB_Local.path();
    // RPT_Params outlives each request, so tables, selection, sorts and formulas of an earlier
    // report are cleared before this one sets its own. Formula slots are filled from 1.
    p.RPT_Table.fill(QString());
    p.RPT_Selection.clear();
    p.RPT_Tri.fill(QString());
    p.RPT_Formule_Nom.fill(QString());
    p.RPT_Formule_Val.fill(QString());
    for (size_t i = 0; i < formulas.size(); ++i) {
        p.RPT_Formule_Nom[int(i) + 1] = formulas[i].first;
        p.RPT_Formule_Val[int(i) + 1] = formulas[i].second;
    }
    p.RPT_Mode = 0;
    ui::form<services::F_RPT>().showModal();
}

}  // namespace mrp
