#pragma once
// The passage to and from multi-site: what the sites window writes when the
// first sites are saved, when a site is added, and when a site is deleted.
// The site fields of the sibling programs' documents are reached through
// their databases attached to the product database (file names bound), so
// that one transaction of the product database writes every file or none.
// The functions here only run statements: the caller holds the transaction,
// asks the questions before it and speaks after it.

#include <QString>
#include <QStringList>
#include <vector>

namespace settings {

// A table whose rows carry a site code, in the order the conversion stamps
// them, with the message that refuses a site's deletion while a row of the
// table names it.
struct SiteTable {
    QString table;    // alias.TABLE for a sibling's table
    QString field;    // the site field
    QString refusal;  // "Ce site existe dans la table des ... : Suppression impossible"
};

// The present sibling databases (sales, purchasing, production), attached to
// the product database while the object lives. The constructor throws the
// layer's error when one of them cannot be attached; those attached before
// it are let go again.
class AttachedSiblings {
public:
    AttachedSiblings();
    ~AttachedSiblings();
    AttachedSiblings(const AttachedSiblings&) = delete;
    AttachedSiblings& operator=(const AttachedSiblings&) = delete;

    // The site tables of the attached siblings, sales first, then
    // purchasing, then production.
    const std::vector<SiteTable>& tables() const { return tables_; }

private:
    QStringList aliases_;
    std::vector<SiteTable> tables_;
};

// Gives the existing stock, the movements, the articles and the siblings'
// documents the site `site` (the first passage to multi-site).
void Init_Site_Stock(const QString& site, const AttachedSiblings& siblings);

// Gives the stock of every article a location row on the site: one row per
// lot of a lot-managed article when `lots`, else one row holding the
// physical stock (0 included). `onlyWithoutRows` leaves out the articles
// that already have location rows.
void addStockRows(const QString& site, bool lots, bool onlyWithoutRows);

// Gives every article one empty location row on the site.
void Ajout_Site_Articles(const QString& site);

// Why the site cannot be deleted while other sites remain (movements from
// it, siblings' documents, non-zero stock on it); empty when it can.
QString siteDeletionRefusal(const QString& site, const AttachedSiblings& siblings);

// Deletes the site: its location rows (the last site with several
// locations: every row stays, without a site; with lots alone: the only
// row of each article goes, the others lose their site), its TSITE row
// and, for the last site, every site field.
void deleteSite(const QString& site, bool lastSite, const AttachedSiblings& siblings);

}  // namespace settings
