/*
 * Turns the choices, the built list and the print options into the texts the report takes: a row
 * selection and numbered formulas. A formula's number ties its value to its name, because the
 * print pairs the two arrays by index; moving one means moving the other.
 */
#include "movements/InventoryRequest.h"

#include "services/FormulaLiterals.h"
#include "shell/ParamG.h"

namespace movements {

// Entry 0 is skipped by the print loop, which starts at 1; the empty entries keep later names on
// their numbers, such as {@CLE} on 15.
const std::array<const char*, 34> kInventoryFormulaNames = {
    "",           "{@CRITERE}",   "{@CLASSEMENT}", "",          "{@TCOL_VALEUR}", "{@TLIB_TOTVALEUR}", "", "", "",
    "{@TOT_VALEURG}", "{@VALEUR}", "",             "",          "",               "",
    "{@CLE}",     "{@USER1}",     "{@USER2}",      "{@QTEPHYS}", "{@NBRDEC}",      "{@LPU}",  "{@DATINVENT}",
    "",           "",             "",              "{@LQTEMAG}", "{@LQTETAMP}",    "{@QTEMAG}", "{@QTETAMP}",
    "{@UNSTLIB}", "{@PU}",        "{@LQTEPHYS2}",  "{@DEPREC}", "{@TITRESOC}",
};

namespace {
// The same sum carryBack tests: 3 available and 2 reserved make 5, which "<>0" and ">0" keep.
const QString kPhysical = QStringLiteral("{TMP_INVENT.TARTI_QTEDISP}+{TMP_INVENT.TARTI_QTERES}");
const QString kBlank = QStringLiteral("''");
}  // namespace

InventoryRequest buildInventoryRequest(const InventoryChoices& c, const InventoryList& list,
                                       const InventoryPrintOptions& o) {
    const shell::ParamGBlock& p = shell::ParamG;
    InventoryRequest r;
    // The first flag set wins, and with none the selection stays empty. For stkPos this is the
    // only filter, as carryBack deletes no row for it.
    if (c.stkNull) r.selection = kPhysical + QStringLiteral("=0");
    else if (c.stkNonNull) r.selection = kPhysical + QStringLiteral("<>0");
    else if (c.stkNeg) r.selection = kPhysical + QStringLiteral("<0");
    else if (c.stkPos) r.selection = kPhysical + QStringLiteral(">0");

    auto& f = r.formulas;
    f[1] = services::formulaString(list.texteCriteres);
    f[2] = services::formulaString(o.classementText.isEmpty() ? QStringLiteral("Code article") : o.classementText);
    // Blanked formulas hide their column.
    if (!o.valorisation)
        for (int i : {4, 5, 9, 10, 30, 32}) f[i] = kBlank;
    if (!o.quantites)
        for (int i : {18, 25, 26, 27, 28, 29, 31}) f[i] = kBlank;
    // Passed as a bare expression, not through formulaString, because it must refer to the fields
    // of each row.
    f[15] = list.cleClassement;
    f[16] = services::formulaString(p.Par_LABART1);
    f[17] = services::formulaString(p.Par_LABART2);
    f[19] = QLatin1Char(' ') + QString::number(p.Par_NBRDEC);
    f[20] = !o.valorisation ? kBlank
            : p.Par_TYPVALO == QLatin1String("D") ? services::formulaString(QStringLiteral("Dern. Prix"))
                                                  : services::formulaString(QStringLiteral("PMP"));
    const QString date = c.datInvent.trimmed();
    f[21] = services::formulaString(QStringLiteral("En date du ") +
                                    (date.isEmpty() ? o.today.toString(QStringLiteral("dd/MM/yyyy")) : c.datInvent));
    f[33] = services::formulaString(p.Par_TitreSoc);
    return r;
}

}  // namespace movements
