#include "movements/InventoryList.h"

#include "movements/AttachedProduct.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "services/Achats.h"
#include "services/DateBoxes.h"
#include "services/Decouper_SQL.h"
#include "services/ListHelpers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/Emplacement.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace movements {

namespace {

// A failure of the build told to the user by its own text.
struct BuildFailure : std::runtime_error {
    explicit BuildFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

QDate typedDate(const QString& text) {
    const QDate d = services::boxDate(text);
    if (!d.isValid()) throw BuildFailure(QStringLiteral("La date « %1 » n'est pas une date.").arg(text));
    return d;
}

// Both conditions grow together; the values of each are bound in order.
struct Conditions {
    InventoryList& list;
    void add(const QString& onArticle, const QString& onLocation, const db::Params& values) {
        list.conditionArticles += QStringLiteral(" AND ") + onArticle;
        list.conditionEmplacements += QStringLiteral(" AND ") + onLocation;
        list.paramsArticles.insert(list.paramsArticles.end(), values.begin(), values.end());
        list.paramsEmplacements.insert(list.paramsEmplacements.end(), values.begin(), values.end());
    }
    void text(const QString& piece) {
        if (!list.texteCriteres.isEmpty()) list.texteCriteres += QStringLiteral("; ");
        list.texteCriteres += piece;
    }
};

// The columns of a list row, and what a location row and an article row
// bring into them (A: the article, L: its location row).
const QString kColumns = QStringLiteral(
    "TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_PCPERTE, TARTI_PMP, TARTI_QTEDISP, TARTI_QTERES, TARTI_FOURN, "
    "TARTI_ALLEE, TARTI_POSTE, TARTI_USER1, TARTI_USER2, TARTI_USER3, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_STKTAMP, "
    "TMP_Site, TARTI_DatDernInv");
const QString kLocationRow = QStringLiteral(
    "L.TARTI_LOC_Codart, A.TARTI_LIBART, A.TARTI_UNST_LIB, A.TARTI_PCPERTE, A.TARTI_PMP, L.TARTI_LOC_QTE, 0, "
    "A.TARTI_FOURN, L.TARTI_LOC_Allee, L.TARTI_LOC_Poste, A.TARTI_USER1, A.TARTI_USER2, A.TARTI_USER3, A.TARTI_TYPE, "
    "A.TARTI_SOUS_TYPE, A.TARTI_STKTAMP, L.TARTI_LOC_Site, L.TARTI_LOC_DatDernInv");
const QString kArticleRow = QStringLiteral(
    "A.TARTI_CODART, A.TARTI_LIBART, A.TARTI_UNST_LIB, A.TARTI_PCPERTE, A.TARTI_PMP, A.TARTI_QTEDISP, A.TARTI_QTERES, "
    "A.TARTI_FOURN, A.TARTI_ALLEE, A.TARTI_POSTE, A.TARTI_USER1, A.TARTI_USER2, A.TARTI_USER3, A.TARTI_TYPE, "
    "A.TARTI_SOUS_TYPE, A.TARTI_STKTAMP, A.TARTI_Site, A.TARTI_DatDernInv");

// Steps up to the count: the work tables emptied and filled by the criteria.
long long selectRows(const InventoryChoices& c, const InventoryList& list) {
    const shell::ParamGBlock& p = shell::ParamG;
    AttachedProduct product;
    db::Transaction tx;
    db::Database& local = shell::DB_Local;
    local.execute(QStringLiteral("DELETE FROM main.TMP_INVENT"));
    local.execute(QStringLiteral("DELETE FROM main.TMP_INVENT2"));
    // Every location row counts, two of one place holding the same quantity too.
    if (!c.sansDetail && (p.Par_GestLots || p.Par_MultiEmpl || p.Par_MultiSite))
        local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (%1, TARTI_LOC_lot) SELECT %2, L.TARTI_LOC_lot FROM %3.TARTI_LOC AS L "
                                     "INNER JOIN %3.TARTI AS A ON A.TARTI_CODART = L.TARTI_LOC_Codart WHERE %4")
                          .arg(kColumns, kLocationRow, kProduct, list.conditionEmplacements),
                      list.paramsEmplacements, db::Exec::FailOnError);
    const long long locationRows = local.scalar(QStringLiteral("SELECT COUNT(*) FROM main.TMP_INVENT")).num();
    if (c.sansDetail || !p.Par_MultiSite) {
        const QString articles = QStringLiteral("SELECT %1 FROM %2.TARTI AS A WHERE %3").arg(kArticleRow, kProduct,
                                                                                              list.conditionArticles);
        if (locationRows == 0) {
            local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (%1) ").arg(kColumns) + articles,
                          list.paramsArticles, db::Exec::FailOnError);
        } else {
            // Only the articles none of whose location rows was listed.
            local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT2 (%1) ").arg(kColumns) + articles +
                              QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.TMP_INVENT AS T "
                                             "WHERE T.TARTI_CODART = A.TARTI_CODART)"),
                          list.paramsArticles, db::Exec::FailOnError);
            local.execute(QStringLiteral("INSERT INTO main.TMP_INVENT (%1) SELECT %1 FROM main.TMP_INVENT2").arg(kColumns),
                          {}, db::Exec::FailOnError);
        }
    }
    const long long rows = local.scalar(QStringLiteral("SELECT COUNT(*) FROM main.TMP_INVENT")).num();
    tx.commit();
    return rows;
}

// The reads of the per-row walks, a few hundred rows under one lock of the
// database read instead of one lock a statement; the lock is let go between
// bursts, so that another workstation's write never waits long.
class ReadBursts {
public:
    explicit ReadBursts(db::Database& database) : database_(database) {}
    void next() {
        if (scope_ && ++rows_ < kRows) return;
        scope_.reset();
        scope_.emplace(database_);
        rows_ = 0;
    }

private:
    static constexpr int kRows = 200;
    db::Database& database_;
    std::optional<db::ReadScope> scope_;
    int rows_ = 0;
};

// The last price at the date replaces each row's cost, when one is found.
void valueAtLastPrice(const QDate& reference) {
    std::unique_ptr<db::Recordset> source;
    if (shell::ParamG.Par_VALOCDE) {
        source = shell::DB_Achat.openRecordset(QStringLiteral("TCMD_DETAIL"), db::RecordsetType::Table);
    } else {
        source = shell::DB_Stock.openRecordset(QStringLiteral("TMVTS"), db::RecordsetType::Table);
    }
    source->setIndex(QStringLiteral("NTX_CODART"));
    db::idleFreeLocks();
    ReadBursts reads(shell::ParamG.Par_VALOCDE ? shell::DB_Achat : shell::DB_Stock);
    auto rows = shell::DB_Local.openRecordset(QStringLiteral("TMP_INVENT"), db::RecordsetType::Table);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        reads.next();
        const QString code = rows->value(QStringLiteral("TARTI_CODART")).str();
        const std::optional<double> price = shell::ParamG.Par_VALOCDE
                                                ? services::Dernier_Prix_Commande(*source, code, reference)
                                                : services::Dernier_Prix_Entree(*source, code, reference);
        if (!price) continue;
        rows->edit();
        rows->setValue(QStringLiteral("TARTI_PMP"), *price);
        rows->update();
    }
}

// The place of a row as movements name it: aisle and position without the
// "." that fill them.
QString placeOf(db::Recordset& row) {
    QString allee = row.value(QStringLiteral("TARTI_ALLEE")).str();
    QString poste = row.value(QStringLiteral("TARTI_POSTE")).str();
    return stock::Code_Emplacement(allee.remove(QLatin1Char('.')), poste.remove(QLatin1Char('.')));
}

bool same(const db::Value& field, const QString& text) { return db::equalNoCase(field.str(), text); }

// An article's movements dated after the inventory date, found through the
// article's index (an undated movement never is after it).
const QString kLaterMovements = QStringLiteral(
    "SELECT TMVTS_CODMVT, TMVTS_QTE, TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, TMVTS_MAG2, TMVTS_LOT FROM TMVTS "
    "WHERE TMVTS_CODART = ? AND TMVTS_DATE >= ?");
enum LaterColumn { Kind, Qte, Site1, Mag1, Site2, Mag2, Lot };

// What the movements after the date changed in the row's available quantity:
// each one is carried back to its own site, place and lot, as far as the
// installation keeps stock apart by them. A location row holds one lot; an
// article row holds all of them.
double laterChange(const std::vector<std::vector<db::Value>>& later, db::Recordset& row, const QString& site) {
    const shell::ParamGBlock& p = shell::ParamG;
    const QString rowSite = row.value(QStringLiteral("TMP_Site")).str();
    const QString place = placeOf(row);
    const db::Value rowLot = row.value(QStringLiteral("TARTI_LOC_lot"));
    const bool byLot = p.Par_GestLots && !rowLot.isNull();
    // Whether the movement's side (site, place) is this row.
    auto here = [&](const std::vector<db::Value>& m, LaterColumn siteColumn, LaterColumn placeColumn) {
        return (!p.Par_MultiSite || same(m[siteColumn], rowSite)) && (!p.Par_MultiEmpl || same(m[placeColumn], place)) &&
               (!byLot || m[Lot].num() == rowLot.num());
    };
    double change = 0;
    for (const std::vector<db::Value>& m : later) {
        const QString kind = m[Kind].str();
        const double qte = m[Qte].num();
        if (kind == QLatin1String("E") || kind == QLatin1String("S")) {
            if (!site.isEmpty() && !same(m[Site1], site)) continue;
            if (here(m, Site1, Mag1)) change += kind == QLatin1String("E") ? -qte : qte;
        } else if (kind == QLatin1String("D") && (p.Par_MultiSite || p.Par_MultiEmpl)) {
            // A transfer within the row (same site and place on both sides) changes nothing.
            if (here(m, Site1, Mag1)) change += qte;
            if (here(m, Site2, Mag2)) change -= qte;
        }
    }
    return change;
}

// The stock filter of the choices refuses a physical stock at the date.
bool refused(const InventoryChoices& c, double physical) {
    return (c.stkNull && physical != 0) || (c.stkNonNull && physical == 0) || (c.stkNeg && physical >= 0);
}

void carryBack(const InventoryChoices& c, const QDate& date) {
    ReadBursts reads(shell::DB_Stock);
    // A row whose code sorts after every movement's is left as it is.
    const db::Value lastCode = shell::DB_Stock.scalar(QStringLiteral("SELECT MAX(TMVTS_CODART) FROM TMVTS"));
    // After the date: from the next day on.
    const db::Value nextDay(db::makeDateTime(date.addDays(1)));
    db::Transaction tx;
    auto rows = shell::DB_Local.openRecordset(QStringLiteral("TMP_INVENT"), db::RecordsetType::Table);
    rows->moveFirst();
    while (!rows->eof()) {
        reads.next();
        const QString code = rows->value(QStringLiteral("TARTI_CODART")).str();
        if (!lastCode.isNull() && db::compareNoCase(code, lastCode.str()) <= 0) {
            const auto later = shell::DB_Stock.rows(kLaterMovements, {code, nextDay});
            const double available = rows->value(QStringLiteral("TARTI_QTEDISP")).num() + laterChange(later, *rows, c.siteCode);
            if (refused(c, available + rows->value(QStringLiteral("TARTI_QTERES")).num())) {
                rows->remove();
            } else {
                rows->edit();
                rows->setValue(QStringLiteral("TARTI_QTEDISP"), available);
                rows->update();
            }
        }
        rows->moveNext();
    }
    tx.commit();
}

QString describe(const std::exception& e) {
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e)) return dbError->description();
    return QString::fromUtf8(e.what());
}

}  // namespace

InventoryList criteriaOf(const InventoryChoices& c) {
    InventoryList list;
    list.conditionArticles = list.conditionEmplacements = QStringLiteral("1 = 1");
    Conditions add{list};
    if (!c.artiDeb.isEmpty()) {
        const QString from = c.artiDeb.leftJustified(20, QLatin1Char(' '));
        add.add(QStringLiteral("A.TARTI_CODART >= ?"), QStringLiteral("L.TARTI_LOC_Codart >= ?"), {from});
    }
    if (!c.artiFin.isEmpty()) {
        // Every code that begins with the end code is in the range too.
        const services::Condition onArticle = services::upToOrBeginning(QStringLiteral("A.TARTI_CODART"), c.artiFin);
        const services::Condition onLocation = services::upToOrBeginning(QStringLiteral("L.TARTI_LOC_Codart"), c.artiFin);
        add.add(onArticle.sql, onLocation.sql, onArticle.params);
    }
    if (!c.artiDeb.isEmpty() && !c.artiFin.isEmpty())
        add.text(QStringLiteral("Articles de ") + c.artiDeb + QStringLiteral(" à ") + c.artiFin);
    else if (!c.artiDeb.isEmpty())
        add.text(QStringLiteral("Articles à partir de ") + c.artiDeb);
    else if (!c.artiFin.isEmpty())
        add.text(QStringLiteral("Articles jusqu'à ") + c.artiFin);
    if (!c.siteCode.isEmpty()) {
        add.add(QStringLiteral("A.TARTI_Site = ?"), QStringLiteral("L.TARTI_LOC_Site = ?"), {c.siteCode});
        add.text(QStringLiteral(" Site: ") + c.siteCode);
    }
    if (!c.allee.isEmpty()) {
        add.add(QStringLiteral("A.TARTI_ALLEE = ?"), QStringLiteral("L.TARTI_LOC_Allee = ?"), {c.allee});
        add.text(QStringLiteral(" Allée: ") + c.allee);
    }
    if (c.stkNull) add.text(QStringLiteral(" Stock physique = 0"));
    if (c.stkNonNull) add.text(QStringLiteral(" Stock physique <> 0"));
    if (c.stkNeg) add.text(QStringLiteral(" Stock physique < 0"));
    if (c.stkPos) add.text(QStringLiteral(" Stock physique > 0"));
    // Conditions on the article itself, the same for both kinds of row.
    auto onArticle = [&add](const QString& sql, const db::Params& values) { add.add(sql, sql, values); };
    if (!c.type.isEmpty()) {
        onArticle(QStringLiteral("A.TARTI_TYPE = ?"), {c.type});
        add.text(QStringLiteral(" Type: ") + c.type);
    }
    if (!c.sousType.isEmpty()) {
        onArticle(QStringLiteral("A.TARTI_SOUS_TYPE = ?"), {c.sousType});
        add.text(QStringLiteral(" Sous type: ") + c.sousType);
    }
    if (!c.abc.isEmpty()) {
        onArticle(QStringLiteral("A.TARTI_ABC = ?"), {c.abc});
        add.text(QStringLiteral(" Classif.: ") + c.abc);
    }
    // Tools are never listed; an "F" without sub-type is left out as well.
    onArticle(QStringLiteral("NOT (A.TARTI_TYPE = 'F' AND A.TARTI_SOUS_TYPE = 'FOR')"), {});
    // From the typed text to every value that begins with it.
    auto fromText = [&onArticle](const QString& field, const QString& text) {
        const services::Condition upTo = services::upToOrBeginning(field, text);
        onArticle(field + QStringLiteral(" >= ? AND ") + upTo.sql, services::joinParams({db::Value(text)}, upTo.params));
    };
    if (!c.fourn.isEmpty()) {
        fromText(QStringLiteral("A.TARTI_FOURN"), c.fourn);
        add.text(QStringLiteral(" Fournisseur: ") + c.fourn);
    }
    const QString* users[] = {&c.user1, &c.user2, &c.user3};
    const QString* captions[] = {&shell::ParamG.Par_LABART1, &shell::ParamG.Par_LABART2, &shell::ParamG.Par_LABART3};
    for (int i = 0; i < 3; ++i) {
        if (users[i]->isEmpty()) continue;
        const QString typed = users[i]->trimmed();
        fromText(QStringLiteral("A.TARTI_USER%1").arg(i + 1), typed);
        add.text(*captions[i] + QStringLiteral(": ") + *users[i]);
    }
    if (!c.datDernInv.isEmpty()) {
        const db::Value day(typedDate(c.datDernInv));
        add.add(QStringLiteral("A.TARTI_DatDernInv = ?"), QStringLiteral("L.TARTI_LOC_DatDernInv = ?"), {day});
        add.text(QStringLiteral("Inventorié le : ") + c.datDernInv);
    }
    while (list.texteCriteres.startsWith(QLatin1Char(' '))) list.texteCriteres.remove(0, 1);

    switch (c.classement) {
    case 1: list.cleClassement = QStringLiteral("{TMP_INVENT.TARTI_LIBART}"); break;
    case 2:
        list.cleClassement =
            QStringLiteral("{TMP_INVENT.TARTI_ALLEE} + {TMP_INVENT.TARTI_POSTE}+{TMP_INVENT.TARTI_CODART}");
        break;
    case 3: list.cleClassement = QStringLiteral("{TMP_INVENT.TARTI_FOURN}"); break;
    case 4: list.cleClassement = QStringLiteral("{TMP_INVENT.TARTI_USER1}+{TMP_INVENT.TARTI_CODART}"); break;
    case 5: list.cleClassement = QStringLiteral("{TMP_INVENT.TARTI_USER2}+{TMP_INVENT.TARTI_CODART}"); break;
    default: list.cleClassement = QStringLiteral("{TMP_INVENT.TARTI_CODART}"); break;
    }
    return list;
}

bool Prepare_Liste_Inventaire(const InventoryChoices& c, InventoryList& list) {
    const shell::ParamGBlock& p = shell::ParamG;
    const bool lastPrice = p.Par_TYPVALO == QLatin1String("D");
    try {
        if (lastPrice && p.Par_VALOCDE && !services::Controle_Base_Achats()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Opération impossible sans NOLUSELD")), ui::vbOKOnly);
            return false;
        }
        const QDate reference =
            c.datInvent.trimmed().isEmpty() ? QDate::currentDate() : typedDate(c.datInvent.trimmed());
        list = criteriaOf(c);
        const long long rows = selectRows(c, list);
        if (rows == 0) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Aucun élément ne correspond à la sélection")), ui::vbOKOnly);
            return false;
        }
        const QString question = QString::number(rows) + shell::TRAD(QStringLiteral(" lignes vont être imprimées")) +
                                 QLatin1Char('\r') + shell::TRAD(QStringLiteral("Souhaitez-vous continuer ?"));
        if (ui::MsgBox(question, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return false;

        db::Transaction tx;
        shell::DB_Local.execute(QStringLiteral(
            "UPDATE TMP_INVENT SET TARTI_ALLEE = substr(trim(IFNULL(TARTI_ALLEE, '')) || '...', 1, 3), "
            "TARTI_POSTE = substr(trim(IFNULL(TARTI_POSTE, '')) || '...', 1, 3)"));
        if (lastPrice) valueAtLastPrice(reference);
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(describe(e), ui::vbOKOnly);
    }
    return false;
}

bool Traiter_Inven(const InventoryChoices& c, const QDate& date) {
    try {
        carryBack(c, date);
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Proc Err_Traiter_Inven : ") + describe(e), ui::vbOKOnly);
    }
    return false;
}

}  // namespace movements
