/*
 * Compares a list of wanted columns with the tables of DB_Stock and appends the absent ones, then
 * creates TMP_LIEN on the model of TLIEN when there is no such table. Patch_Structure walks the
 * list that patchFields() hands out by reference, table by table, and logs each absence before
 * trying to fill it. Two flags decide the end: without a change nothing is shown, and a single
 * refusal replaces the restart notice by one asking that all users leave.
 */
#include "shell/M_PATCH_STK.h"

#include "platform/db/Error.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"

namespace shell {

namespace {

db::FieldDef userText(const char* name) { return db::FieldDef::text(QString::fromLatin1(name), 25); }

std::vector<PatchField> initialList() {
    using db::FieldDef;
    std::vector<PatchField> list;
    list.push_back({QStringLiteral("TPARA"), FieldDef::integer("TPARA_NBRDEC_MONTANT").withDefault(2)});
    // Both tables get the same eight columns in number order. User4 is a double while the others
    // are text of size 25, hence the two loops around it.
    for (const char* table : {"TMP_SAIINV", "TSAVEINV"}) {
        for (const char* user : {"User1", "User2", "User3"}) list.push_back({QString::fromLatin1(table), userText(user)});
        list.push_back({QString::fromLatin1(table), FieldDef::dbl("User4")});
        for (const char* user : {"User5", "User6", "User7", "User8"}) list.push_back({QString::fromLatin1(table), userText(user)});
    }
    list.push_back({QStringLiteral("TARTI"), FieldDef::dbl("TARTI_VALU").withDefault(0)});
    list.push_back({QStringLiteral("TARTI"), FieldDef::dateTime("TARTI_Calcul_Datdeb")});
    list.push_back({QStringLiteral("TARTI"), FieldDef::dateTime("TARTI_Calcul_Datfin")});
    list.push_back({QStringLiteral("TARTI"), FieldDef::text("TARTI_IMPUT", 6)});
    // The article list at a date keeps the lot of each location row.
    for (const char* table : {"TMP_INVENT", "TMP_INVENT2"})
        list.push_back({QString::fromLatin1(table), FieldDef::integer("TARTI_LOC_lot")});
    return list;
}

}  // namespace

std::vector<PatchField>& patchFields() {
    // Built at the first call, so code that extends the list during static initialisation finds it
    // ready whatever the order of the source files.
    static std::vector<PatchField> list = initialList();
    return list;
}

bool Patch_Structure() {
    bool changed = false, refused = false;
    QStringList log;
    // Tables in the order they first appear in the list; a table that cannot
    // be read is passed over with its fields.
    QStringList tables;
    for (const PatchField& p : patchFields())
        if (!tables.contains(p.table, Qt::CaseInsensitive)) tables << p.table;
    for (const QString& table : tables) {
        db::TableDef def;
        try {
            def = DB_Stock.tableDef(table);
        } catch (const std::exception&) {
            // A table passed over here adds nothing to the log and does not count as a change.
            continue;
        }
        // The definition is not read again after an addition, so a field must stand only once per
        // table in the list.
        for (const PatchField& p : patchFields()) {
            if (p.table.compare(table, Qt::CaseInsensitive) != 0) continue;
            if (def.field(p.field.name)) continue;  // present, whatever its type: names ignore case
            changed = true;
            log << QStringLiteral("- Ajout champ ") + p.field.name + QStringLiteral(" - Table : ") + def.name;
            try {
                DB_Stock.appendField(def.name, p.field);
            } catch (const std::exception&) {
                // A refusal does not stop the loop: with one field refused out of three, the other
                // two are still tried, and the log names all three.
                refused = true;
            }
        }
    }
    try {
        if (!DB_Stock.hasTable(QStringLiteral("TMP_LIEN"))) {
            changed = true;
            log << QStringLiteral("- Ajout Table TMP_LIEN");
            try {
                // The condition 0 is never true, so the new table takes the columns of TLIEN and
                // none of its rows.
                DB_Stock.makeTable(QStringLiteral("TMP_LIEN"), QStringLiteral("SELECT TLIEN.* FROM TLIEN WHERE 0"));
            } catch (const std::exception&) {
                refused = true;
            }
        }
    } catch (const std::exception&) {
        // the table list cannot be read: nothing more to do
    }
    if (!changed) return false;
    const QString crlf = QStringLiteral("\r\n");
    const QString text = refused ? QStringLiteral("Une mise à jour de structure doit être effectuée.") + crlf + log.join(crlf) +
                                       crlf + QStringLiteral("Cela impose que tous les utilisateurs quittent NOLUMURN...")
                                 : QStringLiteral("Une mise à jour de structure des données a été effectuée.") + crlf +
                                       log.join(crlf) + crlf + crlf + QStringLiteral("L'application doit être redémarrée...");
    ui::MsgBox(text, ui::vbOKOnly);
    return true;
}

}  // namespace shell
