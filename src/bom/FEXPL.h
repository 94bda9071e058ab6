#pragma once
// "NOLURANK: Explosion": the bill of a manufactured article over every
// level, down to a chosen level, with the quantities for one article, the
// links' dates and workstation, and for bought components their price,
// value and weight with the totals; its print and its spreadsheet export.
// The window writes no shared table: a read-only profile runs, prints and
// exports as any other.

#include "bom/ArticlePickList.h"
#include "bom/Explosion.h"

#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui { class Grid; }

namespace bom {

class FEXPL : public ui::Form {
    Q_OBJECT

public:
    FEXPL();
    ~FEXPL() override;

    enum Col { cCode = 1, cLib, cVar, cQte, cUnite, cPrix, cValeur, cPoids, cDeb, cFin, cPoste, kCols = cPoste };

    void Cmd_Ok();
    void Cmd_Imprimer();
    ui::Grid* grid() const { return DBG_Expl; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void lookUpCode();
    void checkLevel();
    void showColumn(int col, bool shown);
    void fillGrid(Explosion& e);  // keeps the rows for the print
    void openList();
    void listChoice();
    void closeList();

    QLineEdit *CTX_CODART, *CTX_LIBART, *CTX_VARPERE, *CTX_UNITE, *CTX_NIVMAX, *CTX_TotValeur, *CTX_TotPoids;
    QLabel *CTL_TYPVALO, *CTL_TotValeur, *CTL_TotPoids;
    QCheckBox *BXK_Valeur, *BXK_Poids;
    QPushButton *Cmd_Lst_Codart, *Cmd_OK_, *Cmd_Imprimer_, *cmd_Excel, *Cmd_Quitter;
    ui::Grid* DBG_Expl;
    ArticlePickList articles_;
    QString Code_Saisi, Libelle_Valo;
    PriceSources prices_;
    std::vector<ExplosionRow> rows_;  // the rows the grid shows, for the print
    bool loading_ = false;            // from the load to the first activation: resizes refit nothing
    short fitMode_ = -1;              // what the last screen fitting returned
};

}  // namespace bom
