// The link grid of FLIEN: filling it from the loaded links, the check of a
// component cell when it is left, the row keys, dragged rows, and the
// component list.

#include "bom/FLIEN.h"
#include "bom/BomControls.h"
#include "services/ArticleCodes.h"

#include "services/FCOMPART.h"
#include "services/ListHelpers.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <cmath>

namespace bom {

namespace {

const QString kLfCr = QStringLiteral("\n\r");

QString dateText(const db::Value& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

void FLIEN::buildGrid() {
    FRM1_SaisieLien = ui::placed(new QGroupBox(this), "FRM1_SaisieLien", QRect(0, 1140, 11955, 6195));
    DBG_SaisieLien = ui::placed(new ui::Grid(FRM1_SaisieLien), "DBG_SaisieLien", QRect(60, 120, 11835, 6015));
    ui::Grid* g = DBG_SaisieLien;
    g->setMaxCols(kCols);
    g->setMaxRows(0);
    struct Column {
        const char* header;
        ui::CellType type;
        int maxLength;
        double width;
    };
    using ui::CellType;
    // Widths in characters, wide enough for the headers in our font.
    const Column columns[] = {{"Article fils (F4: liste)", CellType::Edit, 20, 19.5},
                              {"Var.", CellType::Edit, 2, 3.5},
                              {"Quantité", CellType::Number, 0, 8.5},
                              {"Deb. appl.", CellType::Edit, 10, 9.0},
                              {"Fin appl.", CellType::Edit, 10, 9.0},
                              {"Typ.", CellType::Edit, 1, 3.5},
                              {"Libellé", CellType::Edit, 60, 32.0},
                              {"Unité", CellType::Edit, 60, 5.0},
                              {"Poste", CellType::Edit, 3, 5.5},
                              {"O", CellType::CheckBox, 0, 2.5},
                              {"T", CellType::CheckBox, 0, 2.5},
                              {"Rep", CellType::Edit, 6, 4.0}};
    g->setColWidth(0, 3.0);  // room for ">>"
    for (int c = 1; c <= kCols; ++c) {
        const Column& col = columns[c - 1];
        g->setText(c, 0, QString::fromUtf8(col.header));
        g->setColWidth(c, col.width);
        g->setRow(-1);
        g->setCol(c);
        g->setCellType(col.type);
        if (col.maxLength > 0) g->setMaxLength(col.maxLength);
        if (c == cType || c == cLib || c == cUnite) g->setLock(true);
    }
    g->setRowDragEnabled(true);
    // Each load and save opens an edit in the first cell.
    g->setEditorKept(true);
    connect(g, &ui::Grid::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool& cancel) {
        DBG_SaisieLien_LeaveCell(col, row, newCol, newRow, cancel);
    });
    connect(g, &ui::Grid::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers modifiers) { DBG_SaisieLien_KeyDown(key, modifiers); });
    connect(g, &ui::Grid::click, this, [this](int col, int row) { DBG_SaisieLien_Click(col, row); });
    connect(g, &ui::Grid::gotFocus, this, [this] { DBG_SaisieLien_GotFocus(); });
    connect(g, &ui::Grid::change, this, [this](int, int) { Modif_Saisie = true; });
    connect(g, &ui::Grid::buttonClicked, this, [this](int, int, bool) { Modif_Saisie = true; });
    connect(g, &ui::Grid::rowsDropped, this,
            [this](int first, int last, int drop) { DBG_SaisieLien_RowsDropped(first, last, drop); });
}

// ---- Filling ---------------------------------------------------------------------------------

std::optional<ComponentArticle> FLIEN::readArticle(const QString& code) {
    std::optional<ComponentArticle> article = findArticle(shell::DB_Stock, code);
    articles_.insert(code, article);
    return article;
}

void FLIEN::putRow(int row, const LinkRow& link) { showRow(row, link, readArticle(link.fils), false); }

// The cells of a row as a load shows the link; with changedOnly, only the
// cells that would hold something else are written (the others are not repainted).
void FLIEN::showRow(int row, const LinkRow& link, const std::optional<ComponentArticle>& article, bool changedOnly) {
    ui::Grid* g = DBG_SaisieLien;
    auto text = [&](int col, const QString& t) {
        if (!changedOnly || !g->holdsText(col, row, t)) g->setText(col, row, t);
    };
    auto value = [&](int col, const QVariant& v) {
        if (!changedOnly || !g->holdsValue(col, row, v)) g->setValue(col, row, v);
    };
    text(cFils, link.fils);
    text(cVar, link.varFils);
    value(cQte, link.qte);
    text(cDeb, dateText(link.debApplic));
    text(cFin, dateText(link.finApplic));
    text(cType, article ? article->type : QString());
    text(cLib, article ? article->libelle : QString());
    text(cUnite, article ? article->unite : QString());
    text(cPoste, link.poste);
    value(cOblig, link.oblig ? 1 : 0);
    value(cTout, link.tout ? 1 : 0);
    text(cRep, QString::number(link.repere));
}

void FLIEN::Charger_Spread(bool inPlace) {
    ui::Grid* g = DBG_SaisieLien;
    const int rows = int(loaded_.size());
    // In place, the rows the grid holds stay: only their cells that change
    // are written, and repainted. Nothing is painted before the event loop
    // runs again, so the fill needs no drawing switched off.
    int kept = 0;
    if (inPlace)
        kept = g->keepRowsForRefill(rows);
    else
        g->setMaxRows(0);
    articles_.clear();
    std::vector<std::optional<ComponentArticle>> articles;
    QString failure;
    try {
        // Taken before the reads: a change made after it moves it.
        articlesMark_ = shell::DB_Stock.changeMark();
        // The articles of the rows read under one lock; it ends before any message.
        db::ReadScope reads(shell::DB_Stock);
        for (const LinkRow& l : loaded_) articles.push_back(readArticle(l.fils));
    } catch (const db::Error& e) {
        articlesMark_ = {};
        failure = e.description();
    }
    // The rows whose article could be read are shown, the others left blank.
    const int shown = int(articles.size());
    for (int r = 1; r <= std::min(kept, shown); ++r) showRow(r, loaded_[size_t(r - 1)], articles[size_t(r - 1)], true);
    if (shown < kept) g->clearRange(1, shown + 1, kCols, kept);
    g->setMaxRows(rows);
    for (int r = kept + 1; r <= shown; ++r) showRow(r, loaded_[size_t(r - 1)], articles[size_t(r - 1)], false);
    if (!failure.isEmpty()) ui::MsgBox(QStringLiteral("FLIEN/Proc. Charger_Spread : ") + failure, ui::vbOKOnly);
    enterFirstCell();
}

// After a save that nothing else overtook, the grid shows the rows just
// saved as loading them again would, without reading anything: their
// articles as read since the mark, only the cells that differ rewritten.
// False when some row was left empty (the save closed the gap) or a
// component's article was not read under that code: the grid is then filled anew.
bool FLIEN::showSaved() {
    ui::Grid* g = DBG_SaisieLien;
    if (loaded_.empty() || g->maxRows() != int(loaded_.size())) return false;
    std::vector<const std::optional<ComponentArticle>*> articles;
    for (const LinkRow& l : loaded_) {
        const auto it = articles_.constFind(l.fils);
        if (it == articles_.constEnd()) return false;
        articles.push_back(&it.value());
    }
    for (int r = 1; r <= g->maxRows(); ++r) showRow(r, loaded_[size_t(r - 1)], *articles[size_t(r - 1)], true);
    {
        // A filled grid has its row numbers in the row headers; the headers told once.
        const ui::HeldChanges once(g->model());
        const int cursorRow = g->row(), cursorCol = g->col();
        g->setCol(0);
        for (int r = 1; r <= g->maxRows(); ++r) {
            if (!g->model().cellData(0, r).isValid()) continue;
            g->setRow(r);
            g->clearText();
        }
        g->setRow(cursorRow);
        g->setCol(cursorCol);
    }
    // A fill shows the first rows and columns.
    if (g->view()->isVisible()) g->view()->scrollTo(g->model().index(0, 0));
    enterFirstCell();
    return true;
}

// The end of a fill: the first component cell active and open for typing.
void FLIEN::enterFirstCell() {
    ui::Grid* g = DBG_SaisieLien;
    Modif_Saisie = false;
    if (g->maxRows() > 0) {
        g->setActiveCell(cFils, 1);
        enteredRow_ = 1;
        enteredCode_ = g->text(cFils, 1);
    }
    g->setFocus();
    if (g->maxRows() > 0 && !g->isLocked(cFils, 1)) g->setEditMode(true);
}

// ---- The check of a component cell -----------------------------------------------------------

// The code typed in the component cell of `row`.
bool FLIEN::Control_ProdFils(int row, const QString& code) {
    if (code.isEmpty()) return true;
    ui::Grid* g = DBG_SaisieLien;
    try {
        if (services::sameCode(code, Code_Pere)) {
            ui::MsgBox(shell::TRAD(QStringLiteral("L'article père ne peut être sélectionné.")), ui::vbOKOnly);
            return false;
        }
        for (int r = 1; r <= g->maxRows(); ++r) {
            if (r != row && services::sameCode(g->text(cFils, r), code)) {
                ui::MsgBox(shell::TRAD(QStringLiteral("Cet article existe déjà")), ui::vbOKOnly);
                return false;
            }
        }
        Ligne_Compose = row;
        if (openComposerOnFamily(code)) return false;
        const std::optional<ComponentArticle> article = findArticle(shell::DB_Stock, code);
        if (!article || article->code != code) {
            ui::Beep();
            showComponentList(code);
            return false;
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Proc. Control_ProdFils : ") + e.description(), ui::vbOKOnly);
    }
    return true;
}

// The checks of a component cell left, on its row; false when the move
// should not go ahead (refused is then set when the row was refused).
bool FLIEN::componentLeft(int row, bool& refused) {
    ui::Grid* g = DBG_SaisieLien;
    refused = false;
    const QString code = g->text(cFils, row);
    checking_ = true;
    bool ok = Control_ProdFils(row, code);
    checking_ = false;
    ok = ok && Control_LienInverse(Code_Pere, code);
    std::optional<ComponentArticle> article;
    if (ok) {
        try {
            article = readArticle(code);
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("Proc. Control_ProdFils : ") + e.description(), ui::vbOKOnly);
            ok = false;
        }
        if (ok && !article) ok = false;
    }
    if (ok) {
        const QString sousType = article->sousType.isNull() ? QString() : article->sousType.toString();
        if (article->type == QLatin1String("F") && sousType == QLatin1String("KIT")) {
            ui::MsgBox(shell::TRAD(QStringLiteral("L'article ")) + code + shell::TRAD(QStringLiteral(" est un KIT.")) + kLfCr +
                           shell::TRAD(QStringLiteral("Il ne peut être sélectionné.")),
                       ui::vbOKOnly);
            ok = false;
        } else if (CTX_SOUSTYPE->text() == QLatin1String("KIT") && !article->sousType.isNull() &&
                   sousType != QLatin1String("KIT")) {
            const int answer = ui::MsgBox(
                shell::TRAD(QStringLiteral("L'article ")) + article->code +
                    shell::TRAD(QStringLiteral(" n'a pas le sous-type 'KIT'")) + kLfCr +
                    shell::TRAD(QStringLiteral("Désirez-vous mettre à jour cet article afin de l'utiliser ?")),
                ui::vbOKCancel);
            if (answer != ui::vbOK || !setKit(article->code)) {
                ok = false;
            } else {
                // Made a kit member: the row is filled when the cell is next left.
                return true;
            }
        }
    }
    if (!ok) {
        refused = true;
        clearRow(row);
        if (!services::Code_Compose.isEmpty() && Ligne_Compose != 0) Code_Compose_Grid();
        return false;
    }
    const bool changed = row != enteredRow_ || code != enteredCode_;
    g->setText(cFils, row, article->code);
    if (changed || g->text(cVar, row).isEmpty()) g->setText(cVar, row, QStringLiteral("00"));
    g->setText(cType, row, article->type);
    g->setText(cLib, row, article->libelle);
    g->setText(cUnite, row, article->unite);
    enteredRow_ = row;
    enteredCode_ = article->code;
    return true;
}

bool FLIEN::setKit(const QString& code) {
    if (readOnly()) return false;
    try {
        return setKitSubType(shell::DB_Stock, code);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Mise à jour du sous-type KIT : ") + e.description(), ui::vbOKOnly);
        return false;
    }
}

void FLIEN::clearRow(int row) {
    ui::Grid* g = DBG_SaisieLien;
    for (int c = 1; c <= kCols; ++c) {
        if (c == cOblig || c == cTout)
            g->setValue(c, row, 0);
        else
            g->setText(c, row, QString());
    }
}

void FLIEN::DBG_SaisieLien_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel) {
    ui::Grid* g = DBG_SaisieLien;
    if (col == cFils && newCol >= 1 && newRow >= 1 && !readOnly() && !g->text(cFils, row).isEmpty()) {
        bool refused = false;
        if (!componentLeft(row, refused)) {
            cancel = true;
            return;
        }
    }
    if (newCol == cFils && newRow >= 1) {
        enteredRow_ = newRow;
        enteredCode_ = g->text(cFils, newRow);
    }
    if (newRow != row && newRow >= 1) markRow(newRow);
}

void FLIEN::markRow(int row) {
    ui::Grid* g = DBG_SaisieLien;
    // The row headers told once.
    const ui::HeldChanges once(g->model());
    for (int r = 1; r <= g->maxRows(); ++r) g->setText(0, r, r == row ? QStringLiteral(">>") : QString());
}

void FLIEN::DBG_SaisieLien_GotFocus() {
    ui::Grid* g = DBG_SaisieLien;
    if (g->maxRows() == 0) {
        g->setMaxRows(1);
        g->setActiveCell(cFils, 1);
        enteredRow_ = 1;
        enteredCode_.clear();
    }
    markRow(g->activeRow());
}

void FLIEN::DBG_SaisieLien_Click(int col, int row) {
    ui::Grid* g = DBG_SaisieLien;
    if (CTX_CODART_Pere->text().isEmpty()) {
        ui::Beep();
        CTX_CODART_Pere->setFocus();
        return;
    }
    if (CTX_VARPERE->text().isEmpty()) {
        ui::Beep();
        CTX_VARPERE->setFocus();
        return;
    }
    if (row < 1) return;
    if (col >= 1) {
        g->clearSelection();
        if (!g->isLocked(col, row)) {
            g->setEditModePermanent(true);
            g->setEditMode(true);
        }
    } else {
        g->setEditModePermanent(false);
        g->setEditMode(false);
    }
    markRow(row);
}

// ---- Row keys --------------------------------------------------------------------------------

void FLIEN::DBG_SaisieLien_KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    ui::Grid* g = DBG_SaisieLien;
    const bool shift = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
    const bool block = g->isBlockSelected();
    const int row = g->activeRow(), last = g->maxRows();
    if (key == Qt::Key_F4) {
        key = 0;
        if (g->activeCol() == cFils) {
            g->setEditMode(false);
            showComponentList(g->text(cFils, row));
        }
        return;
    }
    if (readOnly()) return;
    if (key == Qt::Key_Delete && (shift || block)) {
        key = 0;
        deleteRows();
    } else if (key == Qt::Key_Insert && (shift || block)) {
        key = 0;
        newRowAt(row, true);
    } else if (isEnterKey(key) && g->activeCol() == kCols && row == last) {
        if (!g->text(cFils, last).isEmpty()) newRowAt(last + 1, false);
    } else if (key == Qt::Key_Down && row == last) {
        key = 0;
        // What is being typed in the last row counts: its component is
        // checked as when the cell is left, before a row is added.
        if (g->editMode()) {
            g->setEditMode(false);
            if (g->activeCol() == cFils && !g->text(cFils, last).isEmpty() &&
                (last != enteredRow_ || g->text(cFils, last) != enteredCode_)) {
                bool refused = false;
                if (!componentLeft(last, refused)) return;
            }
        }
        if (!g->text(cFils, last).isEmpty()) newRowAt(last + 1, false);
    }
}

void FLIEN::deleteRows() {
    ui::Grid* g = DBG_SaisieLien;
    int first = g->activeRow(), last = first;
    if (g->isBlockSelected() && g->selBlockRow() > 0) {
        first = g->selBlockRow();
        last = g->selBlockRow2();
    } else {
        g->selectBlock(-1, first, -1, first);
    }
    if (first < 1 || first > g->maxRows()) return;
    last = std::min(last, g->maxRows());
    if (!g->text(cFils, first).isEmpty() &&
        ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression?")), ui::vbYesNo) != ui::vbYes)
        return;
    g->setEditMode(false);
    const int count = last - first + 1;
    g->deleteRows(first, count);
    g->setMaxRows(std::max(1, g->maxRows() - count));
    g->clearSelection();
    const int active = std::min(first, g->maxRows());
    g->setActiveCell(cFils, active);
    enteredRow_ = active;
    enteredCode_ = g->text(cFils, active);
    Modif_Saisie = true;
    markRow(active);
}

// A new empty row, inserted before `row` or added at the end, with the
// default workstation; its first cell becomes the active one.
void FLIEN::newRowAt(int row, bool insert) {
    ui::Grid* g = DBG_SaisieLien;
    g->setEditMode(false);
    if (insert) {
        g->insertRows(row, 1);
        // The rows below move down: the save would write new positions.
        Modif_Saisie = true;
    } else {
        g->setMaxRows(g->maxRows() + 1);
        row = g->maxRows();
    }
    if (DBC_Poste->isVisibleTo(this) && DBC_Poste->currentIndex() >= 0 && g->text(cPoste, row).isEmpty())
        g->setText(cPoste, row, DBC_Poste->boundText().left(3));
    g->clearSelection();
    g->setActiveCell(cFils, row);
    enteredRow_ = row;
    enteredCode_.clear();
    markRow(row);
    g->setEditMode(true);
}

void FLIEN::DBG_SaisieLien_RowsDropped(int first, int last, int drop) {
    ui::Grid* g = DBG_SaisieLien;
    if (readOnly() || drop == first || (drop >= first && drop < last)) return;
    const int count = last - first + 1;
    const int rows = g->maxRows();
    g->setRedraw(false);
    g->moveRows(first, last, drop < first ? drop : drop + count);
    for (int r = rows; r >= 1; --r)
        if (g->text(cFils, r).isEmpty()) g->deleteRows(r, 1);
    g->setMaxRows(rows);
    g->setRedraw(true);
    const int top = std::min(drop, rows - count + 1);
    g->selectBlock(-1, top, -1, top + count - 1);
    // The moved rows get new positions: the save would write them.
    Modif_Saisie = true;
}

void FLIEN::Code_Compose_Grid() {
    ui::Grid* g = DBG_SaisieLien;
    g->setFocus();
    if (Ligne_Compose >= 1 && Ligne_Compose <= g->maxRows()) g->setText(cFils, Ligne_Compose, services::Code_Compose);
    services::Code_Compose.clear();
}

// ---- The component list ----------------------------------------------------------------------

void FLIEN::showComponentList(const QString& from) {
    try {
        if (from.isEmpty()) {
            DBD_TARTI->moveFirst();
            services::showCurrentRecord(*DBG_ListArtiFils, *DBD_TARTI, 1);
        } else {
            findAtOrAfter(*DBD_TARTI, *DBG_ListArtiFils, from, true);
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("DBG_SaisieLien_KeyDown : ") + e.description(), ui::vbOKOnly);
    }
    FRM_ListArtiFils->raise();
    FRM_ListArtiFils->show();
    DBG_ListArtiFils->setFocus();
    // Opened from a refused cell, the grid takes the focus back as the refusal ends: the list takes it after.
    QTimer::singleShot(0, DBG_ListArtiFils, [this] {
        if (FRM_ListArtiFils->isVisible()) DBG_ListArtiFils->setFocus();
    });
}

void FLIEN::hideComponentList() {
    DBG_SaisieLien->setFocus();
    FRM_ListArtiFils->hide();
}

void FLIEN::componentListPick() {
    ui::Grid* list = DBG_ListArtiFils;
    const int row = list->activeRow();
    const QString code = list->text(1, row);
    if (row < 1 || code.isEmpty()) return;
    const QString type = list->text(3, row), sousType = list->text(5, row);
    const QString title = QStringLiteral("Sélection d'un article fils");
    if (type == QLatin1String("F") && sousType == QLatin1String("KIT")) {
        ui::MsgBox(shell::TRAD(QStringLiteral("L'article ")) + code + shell::TRAD(QStringLiteral(" est un KIT.")) + kLfCr +
                       shell::TRAD(QStringLiteral("Il ne peut être sélectionné.")),
                   ui::vbOKCancel, title);
        return;
    }
    if (CTX_SOUSTYPE->text() == QLatin1String("KIT") && type == QLatin1String("A") && sousType != QLatin1String("KIT")) {
        const int answer =
            ui::MsgBox(shell::TRAD(QStringLiteral("L'article ")) + code + shell::TRAD(QStringLiteral(" n'a pas le sous-type 'KIT'")) +
                           kLfCr + shell::TRAD(QStringLiteral("Désirez-vous mettre à jour cet article afin de l'utiliser ?")),
                       ui::vbOKCancel, title);
        if (answer != ui::vbOK) return;
        std::optional<ComponentArticle> article;
        try {
            article = findArticle(shell::DB_Stock, code);
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("DBG_ListArtiFils : ") + e.description(), ui::vbOKOnly);
            return;
        }
        if (!article)
            ui::MsgBox(shell::TRAD(QStringLiteral("ATTENTION : L'article ")) + code +
                           shell::TRAD(QStringLiteral(" vient d'être supprimé ! ")),
                       ui::vbOKOnly);
        else if (!setKit(article->code))
            return;
    }
    ui::Grid* g = DBG_SaisieLien;
    if (!readOnly() && g->maxRows() >= 1) {
        g->setText(cFils, g->activeRow(), code);
        Modif_Saisie = true;
    }
    hideComponentList();
}

// ---- What the save reads -----------------------------------------------------------------------

std::vector<LinkRow> FLIEN::gridRows(QString& error) const {
    ui::Grid* g = DBG_SaisieLien;
    std::vector<LinkRow> rows;
    auto date = [&](int col, int row, db::Value& out) {
        const QString text = g->text(col, row).trimmed();
        if (text.isEmpty()) return true;
        QDateTime d;
        if (!services::readDate(text, d)) return false;
        out = db::Value(d.date());
        return true;
    };
    for (int r = 1; r <= g->maxRows(); ++r) {
        const QString fils = g->text(cFils, r);
        if (fils.isEmpty()) continue;
        LinkRow l;
        l.fils = fils;
        l.varFils = g->text(cVar, r).isEmpty() ? QStringLiteral("00") : g->text(cVar, r);
        const QVariant qte = g->value(cQte, r);
        l.qte = qte.isValid() ? qte.toDouble() : 0;
        if (!date(cDeb, r, l.debApplic) || !date(cFin, r, l.finApplic)) {
            error = db::Error::make(db::err::TypeMismatch).description();
            return {};
        }
        l.poste = g->text(cPoste, r);
        l.oblig = g->value(cOblig, r).toInt() == 1;
        l.tout = g->value(cTout, r).toInt() == 1;
        const QString rep = g->text(cRep, r).trimmed();
        double mark = 0;
        if (!rep.isEmpty() && !services::readNumber(rep, mark)) {
            error = db::Error::make(db::err::TypeMismatch).description();
            return {};
        }
        mark = std::nearbyint(mark);  // halves to the even number
        if (mark < -32768 || mark > 32767 || r > 32767) {
            error = db::Error::make(db::err::Overflow).description();
            return {};
        }
        l.repere = int(mark);
        l.numOrd = r;
        rows.push_back(std::move(l));
    }
    return rows;
}

}  // namespace bom
