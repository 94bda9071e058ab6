#pragma once
// "Etat des réservations": the articles whose reserved quantity is not 0,
// with their available, reserved and on-order quantities, and for the
// article chosen the reservations the sibling programs hold against it.
// The window only reads.
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;
namespace db { class Recordset; }
namespace ui { class DataControl; class Grid; }

namespace stockops {

class FLSTRESERV2 : public ui::Form {
    Q_OBJECT

public:
    FLSTRESERV2();
    ~FLSTRESERV2() override;

    void Charge_Reservations(const QString& code);
    void Marquer_Affaire(int row);

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;

private:
    void articleChanged();
    void DBG_ARTICLES_DataFill(int row);
    void DBG_ARTICLES_RightClick(int col, int row, const QPoint& globalPos);
    void rowChosen(int row);

    ui::DataControl* DBD_TARTI;
    ui::Grid *DBG_ARTICLES, *DBG_RESERVE;
    QPushButton* Cmd_Close_Situation;
    std::unique_ptr<db::Recordset> articles_;  // TARTI, PrimaryKey, for the quantities of the list's rows
    bool premiereActivation_ = true;
};

}  // namespace stockops
