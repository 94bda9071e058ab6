#pragma once
// The links of one bill (the components of a parent article in one variant)
// as the entry window reads and writes them, the rule of a link applying on
// a date, and the check that no bill loops back to its own parent.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace bom {

// One link of a bill, as stored in TLIEN (dates Null when the link has none).
struct LinkRow {
    QString pere;  // as stored; filled by readBill
    QString fils;
    QString varFils = QStringLiteral("00");
    double qte = 0;
    db::Value debApplic = db::Value::null();
    db::Value finApplic = db::Value::null();
    int numOrd = 0;
    QString poste;
    bool oblig = false;
    bool tout = false;
    int repere = 0;
};

// Whether a link with these first and last days applies on `date`, by the
// day: a link is in force on the whole of its first and of its last day
// (whatever time of day a bound holds), and an empty bound does not limit
// it. Every reader of the bills decides by this rule.
bool lienApplique(const db::Value& debApplic, const db::Value& finApplic, const QDate& date);

// The links of the bill of `pere` in `varPere`, in position order (codes
// compared as the database compares them).
std::vector<LinkRow> readBill(db::Database& base, const QString& pere, const QString& varPere);

// The article fields the link grid shows of a component.
struct ComponentArticle {
    QString code;  // as stored
    QString type, libelle, unite, numPlan;
    db::Value sousType;  // Null and the empty text differ for the kit rules
};

// The article of that code, compared as the database compares codes; nothing when there is none.
std::optional<ComponentArticle> findArticle(db::Database& base, const QString& code);

// Makes the article a kit member (sub-type "KIT"); false when it no longer exists.
bool setKitSubType(db::Database& base, const QString& code);

// Whether `fils` has `pere` among its own direct components (any variant).
bool isDirectComponent(db::Database& base, const QString& pere, const QString& fils);

// The first of `components` below which `pere` stands, however deep (any
// variant, any date), or nothing. The walk goes down from the components and
// up from the parent at once, each step on the side with fewer articles to
// read, so that it stays short whichever side is large.
std::optional<QString> loopingComponent(db::Database& base, const QString& pere, const QStringList& components);

// A save refused because one of its components holds the parent, however
// deep, as the file stood under the save's write lock.
struct LoopingBill {
    QString component;
};

// Replaces the bill: in one transaction, deletes the links `loaded` (those
// read when the bill was loaded; one missing means another workstation
// changed the bill, error 3167) and writes `rows` under `pere` and
// `varPere`. A coefficient that is not finite or lies beyond the link
// grid's bounds is refused before anything is written (db::Error 6 naming
// the component). The loop check of loopingComponent is made under the write
// lock, before anything is written: a component holding the parent throws
// LoopingBill. Throws db::Error and leaves the stored bill as it was.
// Given `mark`, the file's change mark taken before what the caller still
// shows was read, returns whether nothing but this save changed the file
// since, the mark then moved on past the save; false otherwise.
bool writeBill(db::Database& base, const QString& pere, const QString& varPere, const std::vector<LinkRow>& loaded,
               const std::vector<LinkRow>& rows, db::ChangeMark* mark = nullptr);

// The columns of TLIEN in `stock` that the waiting links table TMP_LIEN of
// `local` has too (names compared without regard to case), in TLIEN's order
// and spelling: what a copy between the two tables carries.
QStringList sharedLinkColumns(db::Database& stock, db::Database& local);

// Deletes the bill of `pere` in `varPere`; the number of links deleted.
long long deleteBill(db::Database& base, const QString& pere, const QString& varPere);

}  // namespace bom
