/*
 * Edits the table of sites in a grid and converts the stock when sites are introduced, added or
 * removed. The grid only reads: rows fetched from the table get a locked code, and that lock later
 * tells the save which rows to update and which to insert. Saving gathers the rows, asks its
 * questions, then does the stock conversions and the site rows in one transaction on
 * shell::DB_Stock. Deleting works on a grid without pending edits and has its own transaction.
 * Both end by reading the table again, and both keep ParamG.Par_MultiSite in step with whether
 * sites exist.
 */
#include "settings/FSITE.h"

#include "settings/SiteConversion.h"
#include "services/TableGridEditing.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QFrame>
#include <QPushButton>

#include <optional>
#include <vector>

namespace settings {

namespace {

// Grid columns count from 1; the header, field and width tables in build() follow the same order,
// and the save loops from kCode to kInactive.
constexpr int kCode = 1, kLabel = 2, kInactive = 3;

// One row of the grid as the save reads it.
struct SiteRow {
    int row;
    QString code, label;
    bool inactive;
    bool existing;  // read from the table: its code is locked
    // Some cell of the row was edited; it matters for existing rows only, as new ones are inserted
    // anyway.
    bool changed;
};

int ask(const QString& question) { return ui::MsgBox(shell::TRAD(question), ui::vbYesNo + ui::vbQuestion); }

void tell(const QString& text) { ui::MsgBox(shell::TRAD(text), ui::vbOKOnly); }

void reportFailure(const QString& where, const db::Error& e) {
    ui::MsgBox(where + QStringLiteral(" Err. ") + QString::number(e.number()) + QStringLiteral(" : ") + e.description(),
               ui::vbOKOnly + ui::vbExclamation);
}

// Runs inside the caller's transaction: FailOnError makes a refused row throw, which abandons the
// rows and conversions before it too. The code is never updated, it only finds the row.
void writeSites(const std::vector<SiteRow>& rows) {
    for (const SiteRow& r : rows) {
        if (!r.existing) {
            shell::DB_Stock.execute(
                QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle, TSITE_Inactif) VALUES (?, ?, ?)"),
                {r.code, r.label, r.inactive}, db::Exec::FailOnError);
        } else if (r.changed) {
            shell::DB_Stock.execute(QStringLiteral("UPDATE TSITE SET TSITE_Libelle = ?, TSITE_Inactif = ? WHERE TSITE_Code = ?"),
                                    {r.label, r.inactive, r.code}, db::Exec::FailOnError);
        }
    }
}

}  // namespace

FSITE::FSITE() : ui::Form(QStringLiteral("FSITE")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Table des sites"));
    resizeTwips(6300, 5700);
    build();
}

void FSITE::build() {
    DBD_SITE = ui::placed(new ui::DataControl(this), "DBD_SITE", QRect(0, 0, 0, 0));
    DBD_SITE->hide();
    DBG_SITE = ui::placed(new ui::Grid(this), "DBG_SITE", QRect(120, 120, 6060, 4320));
    DBG_SITE->setMaxCols(3);
    DBG_SITE->setMaxRows(1);
    const char* headers[] = {"Code", "Libellé", "Inactif"};
    const char* fields[] = {"TSITE_Code", "TSITE_Libelle", "TSITE_Inactif"};
    const double widths[] = {13, 34.25, 6.87};
    for (int c = 1; c <= 3; ++c) {
        DBG_SITE->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_SITE->setDataField(c, QString::fromLatin1(fields[c - 1]));
        DBG_SITE->setColWidth(c, widths[c - 1]);
        // Row -1 stands for the whole column, so the cell type and maximum length also hold for
        // rows added later.
        DBG_SITE->setRow(-1);
        DBG_SITE->setCol(c);
        DBG_SITE->setCellType(c == kInactive ? ui::CellType::CheckBox : ui::CellType::Edit);
        if (c == kCode) DBG_SITE->setMaxLength(2);
        if (c == kLabel) DBG_SITE->setMaxLength(30);
    }
    DBG_SITE->setEditModePermanent(true);
    // The save writes the rows, as one transaction with the conversions.
    DBG_SITE->setAutoSave(false);
    DBG_SITE->setDataSource(DBD_SITE);

    auto* bar = ui::placed(new QFrame(this), "Frm_Boutons_Barre", QRect(0, 4620, 6300, 1080));
    bar->setFrameShape(QFrame::StyledPanel);
    Cmd_Update = ui::placed(new QPushButton(QStringLiteral("&Enregistrer"), bar), "Cmd_Update", QRect(120, 240, 1500, 420));
    Cmd_Update->setToolTip(QStringLiteral("Enregistrer la saisie (F10)"));
    Cmd_Annul = ui::placed(new QPushButton(QStringLiteral("&Annuler"), bar), "Cmd_Annul", QRect(1740, 240, 1500, 420));
    Cmd_Annul->setToolTip(QStringLiteral("Annuler les modifications"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quitter"), bar), "Cmd_Quitter", QRect(4800, 240, 1380, 420));

    // Rows typed by the user do not come through this signal, so their codes stay unlocked.
    connect(DBG_SITE, &ui::Grid::dataFill, this, [this](int row) { lockFetchedRow(row); });
    // The row header selects a row, Enter in the last cell adds a row and
    // moves on as the grid does; Delete is the window's own (deleteActiveSite).
    services::TableGridEditing how;
    how.deleteKey = services::GridDelete::LeftToWindow;
    how.keepEditingOnRowSelect = true;
    how.appendAfterEdit = false;
    services::editInPlace(DBG_SITE, how);
    // cancel is passed by reference: codeLeft() sets it to keep the user in the cell.
    connect(DBG_SITE, &ui::Grid::leaveCell, this, [this](int col, int row, int, int, bool& cancel) {
        shell::runEvent([&] { codeLeft(col, row, cancel); });
    });
    connect(DBG_SITE, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        shell::runEvent([&] { gridKeyDown(key); });
    });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { shell::runEvent([this] { save(); }); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { shell::runEvent([this] { reread(); }); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { shell::runEvent([this] { quit(); }); });
    // A read-only profile neither saves nor deletes.
    declareWriteCommand(Cmd_Update);
    declareWriteKey(Qt::Key_Delete, DBG_SITE);
}

void FSITE::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        // The grid reads through the program's own handle, on which the
        // save's transaction writes.
        DBD_SITE->setDatabase(shell::DB_Stock);
        setCaption(ownCaption() + QString(17, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        services::Init_Decimales_Grilles(*this);
        DBD_SITE->setRecordSource(QStringLiteral("TSITE"));
        reread();
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

// Annuler: the table read again, its codes locked, no edit pending.
void FSITE::reread() {
    DBD_SITE->refresh();
    DBG_SITE->model().ensureStored(DBG_SITE->maxRows());
    // Such a row is not fetched, so its code is unlocked and saving it counts as a new site.
    if (DBG_SITE->maxRows() == 0) DBG_SITE->setMaxRows(1);  // a row to type the first site in
    // Comes last, because filling the grid must not count as typing: quit() and deleteActiveSite()
    // refuse while a change is pending.
    DBG_SITE->setChangeMade(false);
}

void FSITE::lockFetchedRow(int row) {
    DBG_SITE->setRow(row);
    DBG_SITE->setCol(kCode);
    // This lock is more than protection: save() takes a row with a locked code as already stored.
    // Without it, a site read from the table would be inserted a second time.
    DBG_SITE->setLock(true);
}

// A new code that another row holds already (exact comparison) is emptied.
void FSITE::codeLeft(int col, int row, bool& cancel) {
    // Stored codes cannot be edited, so only codes typed in this session are compared.
    if (col != kCode || row < 1 || DBG_SITE->isLocked(kCode, row)) return;
    const QString code = DBG_SITE->text(kCode, row);
    if (code.trimmed().isEmpty()) return;
    for (int r = 1; r <= DBG_SITE->maxRows(); ++r) {
        // The row itself is skipped, or each code would be its own duplicate. "a1" and "A1" count
        // as different here.
        if (r == row || DBG_SITE->text(kCode, r) != code) continue;
        DBG_SITE->setText(kCode, row, QString());
        tell(QStringLiteral("Code déjà existant"));
        cancel = true;
        return;
    }
}

void FSITE::gridKeyDown(int& key) {
    // Without a selected block, Delete keeps its ordinary meaning in the cell being edited.
    if (key != Qt::Key_Delete || !DBG_SITE->isBlockSelected()) return;
    // Uses up the key before the deletion opens its questions.
    key = 0;
    DBG_SITE->clearSelection();
    deleteActiveSite();
}

void FSITE::save() {
    if (readOnly()) return;
    std::vector<SiteRow> rows;
    QStringList newCodes;
    int existing = 0;
    for (int r = 1; r <= DBG_SITE->maxRows(); ++r) {
        SiteRow s{r,
                  DBG_SITE->text(kCode, r),
                  DBG_SITE->text(kLabel, r),
                  DBG_SITE->value(kInactive, r).toInt() != 0,
                  DBG_SITE->isLocked(kCode, r),
                  false};
        // One edited cell is enough to mark the row; an untouched existing row is then left out of
        // the writing.
        for (int c = kCode; c <= kInactive; ++c) s.changed = s.changed || DBG_SITE->cellChanged(c, r);
        if (!s.existing && s.code.trimmed().isEmpty()) {
            // Skipped only when code and label are both blank; a ticked inactive box alone does
            // not make it a site.
            if (s.label.trimmed().isEmpty()) continue;  // an empty row
            // A site needs its code: nothing is written.
            tell(QStringLiteral("Code du site obligatoire"));
            DBG_SITE->setActiveCell(kCode, r);
            return;
        }
        if (s.existing) ++existing;
        else newCodes << s.code;
        rows.push_back(s);
    }
    if (existing + newCodes.size() == 1 && DBG_SITE->value(kInactive, 1).toInt() != 0) {
        tell(QStringLiteral("Un site unique ne peut pas être inactif"));
        return;
    }

    // Every question first.
    QString stockSite;    // the site the existing stock goes to (first passage)
    QStringList emptySites;  // the sites that get an empty row per article
    // Decides the conversion from the counts. With 01 stored and 03 typed, 03 goes to emptySites
    // and the stock stays where it is. With nothing stored, one of the new codes must receive the
    // whole existing stock. Without new codes, only changed labels and inactive marks are written
    // and no question is asked.
    if (!newCodes.isEmpty()) {
        if (existing > 0) {
            if (ask(QStringLiteral("Confirmez l'initialisation des sites")) != ui::vbYes) {
                reread();
                return;
            }
            emptySites = newCodes;
        } else {
            // Declining here keeps the typed rows, whereas the later refusals read the table again
            // and drop them.
            if (ask(QStringLiteral("Confirmez-vous le passage en gestion multi-sites ?")) != ui::vbYes) return;
            if (newCodes.size() == 1) {
                // The single site takes all the stock, so no code is asked for and emptySites
                // stays empty.
                stockSite = newCodes.front();
            } else {
                // Repeats until the answer is exactly one of the new codes; a blank or cancelled
                // answer abandons the save.
                for (;;) {
                    const QString answer =
                        ui::InputBox(QStringLiteral("Tapez le code du site correspondant au stock existant"));
                    if (answer.trimmed().isEmpty()) {
                        ui::MsgBox(QStringLiteral("Enregistrement abandonné"), ui::vbOKOnly);
                        reread();
                        return;
                    }
                    if (newCodes.contains(answer)) {
                        stockSite = answer;
                        break;
                    }
                }
                if (ask(QStringLiteral("Confirmez l'initialisation des sites")) != ui::vbYes) {
                    reread();
                    return;
                }
                emptySites = newCodes;
                // The stock site is already served by the conversion. With 01, 02 and 03 typed and
                // 02 answered, stockSite is 02 and emptySites keeps 01 and 03.
                emptySites.removeOne(stockSite);
            }
        }
    }

    // Then everything written at once, or nothing.
    try {
        // Declared before the transaction, so on leaving the block the transaction ends first and
        // the siblings are released afterwards. They are attached only for the first passage to
        // sites.
        std::optional<AttachedSiblings> siblings;
        if (!stockSite.isEmpty()) siblings.emplace();
        db::Transaction tx;
        if (!stockSite.isEmpty()) Init_Site_Stock(stockSite, *siblings);
        for (const QString& site : emptySites) Ajout_Site_Articles(site);
        writeSites(rows);
        tx.commit();
    } catch (const db::Error& e) {
        // The grid is not read again, so the typed rows remain and the save can be retried.
        reportFailure(QStringLiteral("Cmd_Update"), e);
        return;
    }
    if (!stockSite.isEmpty()) {
        // Changed only after the commit, so a failed conversion leaves the program in its former
        // mode.
        shell::ParamG.Par_MultiSite = true;
        tell(QStringLiteral("Opération effectuée"));
    }
    // The saved rows are sites now: read back, their codes locked.
    reread();
}

void FSITE::deleteActiveSite() {
    if (readOnly()) return;
    // The final reread() would drop pending edits, and the count of sites below must describe
    // stored rows, not typed ones.
    if (DBG_SITE->changeMade()) {
        tell(QStringLiteral(
            "Avant d'effectuer une suppression de site, vous devez d'abord enregistrer ou annuler votre saisie"));
        return;
    }
    const int row = DBG_SITE->activeRow();
    if (row < 1) return;
    const QString code = DBG_SITE->text(kCode, row);
    // A row without a code is no stored site: it leaves the grid without questions or a
    // transaction.
    if (code.trimmed().isEmpty()) {
        services::removeRow(*DBG_SITE, row);
        return;
    }
    int sites = 0;
    for (int r = 1; r <= DBG_SITE->maxRows(); ++r)
        if (!DBG_SITE->text(kCode, r).trimmed().isEmpty()) ++sites;
    // With two coded rows the deletion leaves one site and multi-site management goes on; with one
    // it ends, and deleteSite() is told so.
    const bool lastSite = sites < 2;
    try {
        AttachedSiblings siblings;
        if (!lastSite) {
            // Tested before the questions, so the user is not asked to confirm a deletion that
            // would be refused.
            const QString refusal = siteDeletionRefusal(code, siblings);
            if (!refusal.isEmpty()) {
                ui::MsgBox(refusal, ui::vbOKOnly);
                return;
            }
        } else {
            tell(QStringLiteral("Vous allez quitter la gestion multi-sites"));
        }
        // Both questions stand outside the transaction, so no lock is held while the user decides.
        if (ask(QStringLiteral("Confirmez-vous la suppression du site ?")) != ui::vbYes) return;
        if (ask(QStringLiteral("Confirmez encore (l'enregistrement va être effectué)")) != ui::vbYes) return;
        // Checked again under the lock: a movement or a document another
        // workstation wrote on the site while the questions stood refuses it.
        QString refusal;
        {
            // A refusal leaves this block without commit, and its message is shown after the
            // block, once the write lock is gone.
            db::Transaction tx;
            shell::DB_Stock.lockForWrite();  // the attached siblings' files with it
            if (!lastSite) refusal = siteDeletionRefusal(code, siblings);
            if (refusal.isEmpty()) {
                deleteSite(code, lastSite, siblings);
                tx.commit();
            }
        }
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbOKOnly);
            return;
        }
    } catch (const db::Error& e) {
        reportFailure(QStringLiteral("Suppression du site"), e);
        return;
    }
    // Follows the commit, as in save(): after a failure or refusal the program stays in multi-site
    // mode.
    if (lastSite) shell::ParamG.Par_MultiSite = false;
    reread();
    services::afterRowRemoved(*DBG_SITE);
}

void FSITE::quit() {
    // Unlike Annuler, leaving does not drop edits silently: the window stays open until they are
    // saved or cancelled.
    if (DBG_SITE->changeMade()) {
        tell(QStringLiteral("Enregistrez ou annulez votre saisie"));
        return;
    }
    unload();
}

}  // namespace settings
