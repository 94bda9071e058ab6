/*
 * Appends one movement row of type "S", taking the common fields from MvtParams and the varying
 * ones from its arguments. It opens no transaction of its own, so whether the row stays is settled
 * by the caller.
 */
#include "stock/ExitRows.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "stock/MvtParams.h"

namespace stock {

void appendExitRow(double qte, double pu, std::optional<int> lot, const QString& site, const QString& mag1) {
    const MvtParamsBlock& m = MvtParams;
    if (!m.Mvt_RS_TMVTS) throw db::Error::make(db::err::ObjectNotSet);
    db::Recordset& rs = *m.Mvt_RS_TMVTS;
    try {
        rs.addNew();
        rs[QStringLiteral("TMVTS_CODART")] = m.Mvt_Codart;
        rs[QStringLiteral("TMVTS_CODMVT")] = QStringLiteral("S");
        rs[QStringLiteral("TMVTS_PU")] = pu;
        // An invalid date is stored as null.
        rs[QStringLiteral("TMVTS_DATE")] = m.Mvt_Date.isValid() ? db::Value(m.Mvt_Date) : db::Value::null();
        rs[QStringLiteral("TMVTS_QTE")] = qte;
        rs[QStringLiteral("TMVTS_IMP1")] = m.Mvt_Imp1;
        rs[QStringLiteral("TMVTS_IMP2")] = m.Mvt_Imp2;
        if (lot) rs[QStringLiteral("TMVTS_LOT")] = *lot;
        rs[QStringLiteral("TMVTS_Nature")] = m.Mvt_Nature;
        rs[QStringLiteral("TMVTS_site1")] = site;
        rs[QStringLiteral("TMVTS_MAG1")] = mag1;
        // Left unset without a lot, so that the table's defaults apply; a lot number of 0 still
        // counts as a lot here.
        if (lot) {
            rs[QStringLiteral("TMVTS_Site2")] = QString();
            rs[QStringLiteral("TMVTS_MAG2")] = QString();
        }
        rs.update();
    } catch (const db::Error&) {
        // A failed assignment or update can leave the added row pending, which would get in the
        // way of the next use of this shared record set. The edit mode is tested because addNew
        // itself may have failed.
        if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
        throw;
    }
}

}  // namespace stock
