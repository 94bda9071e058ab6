#pragma once
// The card's detailed stock: the article's lots and its location rows, the
// comparison of the physical stock with the locations, the deletion of
// empty places and the renaming of places; with the lot-management box.
#include "platform/db/Database.h"
#include "stock/LocationRows.h"

#include <QDate>
#include <QObject>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace article { class FARTI0; }
namespace ui { class Grid; class BoundCheckBox; class BoundTextBox; }

namespace stockops {

class DetailedStockPanel : public QObject {
    Q_OBJECT

public:
    explicit DetailedStockPanel(article::FARTI0& card);

    void Cmd_DetStk_Click();
    void Cmd_Fermer_DetailLoc_Click();
    // The location grid left: offers to save the changed aisles and positions.
    void DBG_DetailLOC_LostFocus();
    void Chk_TARTI_GestLots_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A row of the location grid as the program last wrote it.
    struct ShownPlace {
        stock::LocationRow place;
        QDate counted;  // "Inventorié le"
        QString code;   // the location code as loaded
        bool boxLocked = true;
    };

    void fillLots();
    // Reads the article's location rows and shows them.
    void fillPlaces();
    // The aisle and position a row of the grid shows, as read from it.
    struct TypedPlace {
        QString allee, poste;
    };
    // Shows rows whose place and inventory date are given; `typed`, when
    // given, holds what the grid shows in each row, just read.
    void showPlaces(std::vector<ShownPlace> rows, const std::vector<TypedPlace>* typed = nullptr);
    void Ajuster_Disponible();
    bool locked() const;
    QString code() const;

    article::FARTI0& card_;
    QFrame* Frm_DetailLoc;
    ui::Grid *DBG_DetLots, *DBG_DetailLOC;
    QLabel *Ctl_DetLots, *CTL_DetailLoc;
    QPushButton *Cmd_DetStk, *Cmd_Fermer_DetailLoc;
    ui::BoundCheckBox* Chk_TARTI_GestLots;
    ui::BoundTextBox* CTX_TARTI_CODART;
    std::vector<ShownPlace> places_;  // the grid's rows as loaded
    QString placesArticle_;           // the article code written into them
    bool placesEditable_ = false;     // their aisle and position unlocked
    db::ChangeMark placesMark_;       // the file's change mark they were read with
};

}  // namespace stockops
