/*
 * Stores the component rows of a bill in TMP_NOM and builds the report title. fillPrintBuffer
 * passes codes and units through the two padding functions, so that the table holds them at fixed
 * width.
 */
#include "bom/BillPrint.h"

#include "platform/db/Workspace.h"
#include "shell/Translation.h"

namespace bom {

// Pads first and cuts after, so the result has 20 characters for any input: "AB12" gets 16 blanks.
QString printedCode(const QString& code) { return (code + QString(20, QLatin1Char(' '))).left(20); }

// "KG" becomes three blanks and "KG"; a unit of 7 characters loses its first 2.
QString printedUnit(const QString& unit) { return (QString(5, QLatin1Char(' ')) + unit).right(5); }

QString printTitle(const QString& codart, const QString& libart, const QString& variante) {
    using shell::TRAD;
    return TRAD(QStringLiteral("NOMENCLATURE 1er NIVEAU")) + QString(7, QLatin1Char(' ')) + TRAD(QStringLiteral("Article")) +
           QLatin1Char(' ') + codart + QString(2, QLatin1Char(' ')) + libart + QString(5, QLatin1Char(' ')) +
           TRAD(QStringLiteral("Var.")) + QLatin1Char(' ') + variante;
}

void fillPrintBuffer(db::Database& local, const std::vector<PrintRow>& rows) {
    // If an insert fails, the emptying is undone with it and the previous rows remain.
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"), {}, db::Exec::FailOnError);
    for (const PrintRow& r : rows)
        local.execute(QStringLiteral("INSERT INTO TMP_NOM (Codart, libart, Variante, Qte, UNITE, debappli, finappli, "
                                     "Type, Poste, NUMPLAN) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      {printedCode(r.codart), r.libart, r.variante, r.qte, printedUnit(r.unite), r.debAppli, r.finAppli,
                       r.type, r.poste, r.numPlan.isEmpty() ? db::Value::null() : db::Value(r.numPlan)},
                      db::Exec::FailOnError);
    tx.commit();
}

}  // namespace bom
