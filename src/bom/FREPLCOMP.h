#pragma once
// "Remplacement de composants dans les nomenclatures": the article to
// replace, its replacement articles with their quantity per 1, and an
// optional date; Exécuter replaces the article in every bill (or removes it
// when no replacement article is given). Every code typed is looked up in
// the article file; a pick list of every article serves the code box and
// the grid; family codes go to the code composer.

#include "bom/ArticlePickList.h"

#include "platform/ui/Form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui { class Grid; }

namespace bom {

class FREPLCOMP : public ui::Form {
    Q_OBJECT

public:
    FREPLCOMP();
    ~FREPLCOMP() override;

    void Cmd_OK();
    ui::Grid* grid() const { return DBG_NOUVEAUX; }

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void lookUpOldCode();
    void lookUpGridCode(int row, bool& cancel);
    void openList();
    void listChoice();
    void listEscape();
    bool takeComposedCode();

    QGroupBox *FRM_Change, *FRM_Rempl, *FRM_Date;
    QLineEdit *CTX_CODART_Avant, *CTX_Libart_Avant, *CTX_Type_Avant, *CTX_Unite_Avant, *CTX_DatRempl;
    QPushButton *Cmd_Lst_Codart, *Cmd_OK_, *Cmd_Quitter;
    ui::Grid* DBG_NOUVEAUX;
    ArticlePickList articles_;
    bool Liste_Depuis_Grille = false;
};

}  // namespace bom
