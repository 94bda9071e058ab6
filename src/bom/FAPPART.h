#pragma once
// "NOLURANK: Cas d'emploi": where an article is used, every chain of
// parents up to the top articles, down to a chosen level; its print and its
// spreadsheet export. The window writes no shared table.

#include "bom/ArticlePickList.h"
#include "bom/WhereUsed.h"

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

namespace ui { class Grid; }

namespace bom {

class FAPPART : public ui::Form {
    Q_OBJECT

public:
    FAPPART();
    ~FAPPART() override;

    void Cmd_OK();
    void Cmd_Imprimer();
    ui::Grid* grid() const { return DBG_Expl; }

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void lookUpCode();
    void openList();
    void listChoice();
    void closeList();

    QLineEdit *CTX_CODART, *CTX_LIBART, *CTX_UNITE, *CTX_NIVMAX;
    QPushButton *Cmd_Lst_Codart, *Cmd_OK_, *Cmd_Imprimer_, *cmd_Excel, *Cmd_Quitter;
    ui::Grid* DBG_Expl;
    ArticlePickList articles_;
    QString Code_Imprime;
    // The last search as the grid shows it, for the print.
    QString searched_, searchedLabel_, searchedUnit_;
    std::vector<WhereUsedRow> rows_;
};

}  // namespace bom
