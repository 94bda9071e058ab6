#include "mrp/ListDestocking.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/HeldMessages.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"

#include <QDate>

#include <optional>

namespace mrp {

namespace {

void fill(const ListExit& row, const QString& reference, const QString& site, const QDateTime& date) {
    stock::MvtParamsBlock& m = stock::MvtParams;
    m = {};
    m.Mvt_Codart = row.code;
    m.Mvt_Qte = row.quantity;
    m.Mvt_PU = 0;
    m.Mvt_Date = date;
    m.Mvt_Imp1 = reference;
    m.Mvt_Imp2 = QStringLiteral(" ");
    m.Mvt_Site = site;
    m.Mvt_RS_TARTI = stock::RS_TARTI.get();
    m.Mvt_RS_TMVTS = stock::RS_TMVTS.get();
    m.Mvt_RS_TARTIS = stock::RS_TARTIS.get();
}

void nothingPosted() {
    ui::MsgBox(shell::TRAD(QStringLiteral("Aucun article de la liste n'a été déstocké")), ui::vbOKOnly);
}

// The choice kept for a row put onto the candidates listed again: each
// candidate takes what was chosen from the same lot and place, else 0.
void replay(const std::vector<stock::LotChoix>& kept) {
    for (int i = 1, n = stock::lotCount(); i <= n; ++i) {
        stock::LotChoix& c = stock::Lots_Choix[size_t(i)];
        double take = 0;
        for (const stock::LotChoix& k : kept)
            if (k.Lot_Num == c.Lot_Num && k.Lot_Site == c.Lot_Site && k.Lot_Allee == c.Lot_Allee && k.Lot_Poste == c.Lot_Poste)
                take = k.Lot_Qte;
        c.Lot_Qte = take;
    }
}

// Restores the lot-choice handler the caller had.
class HandlerKept {
public:
    HandlerKept() : saved_(stock::lotChoiceHandler()) {}
    ~HandlerKept() { stock::setLotChoiceHandler(saved_); }

private:
    std::function<void()> saved_;
};

}  // namespace

bool destockList(const std::vector<ListExit>& rows, const QString& reference, const QString& site) {
    // Every exit of the list is dated the day of the click.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // First pass: checks and choices, with no transaction. When no exit
    // can ask the user for lots or places, the reads share one read scope
    // and the engine's messages wait for its end.
    std::vector<std::vector<stock::LotChoix>> choices;
    bool refused = false;
    {
        const shell::ParamGBlock& par = shell::ParamG;
        stock::HeldMessages held;
        std::optional<db::ReadScope> reads;
        if (!par.Par_GestLots && !par.Par_MultiSite && !par.Par_MultiEmpl) reads.emplace(shell::DB_Stock);
        for (const ListExit& row : rows) {
            fill(row, reference, site, today);
            if (!stock::ST_OUTO_Controle()) {
                refused = true;
                break;
            }
            std::vector<stock::LotChoix> kept;
            for (int i = 1, n = stock::lotCount(); i <= n; ++i) kept.push_back(stock::Lots_Choix[size_t(i)]);
            choices.push_back(kept);
        }
        reads.reset();
        held.show();
    }
    if (refused) {
        nothingPosted();
        return false;
    }

    // Second pass: every exit in one transaction, the messages held until it has ended.
    bool posted = false;
    QString failure;
    {
        stock::HeldMessages held;
        HandlerKept handlerKept;
        size_t current = 0;
        stock::setLotChoiceHandler([&] { replay(choices[current]); });
        try {
            db::Transaction tx;
            for (current = 0; current < rows.size(); ++current) {
                fill(rows[current], reference, site, today);
                if (!stock::ST_OUTO()) break;
            }
            if (current == rows.size()) {
                tx.commit();
                posted = true;
            }
        } catch (const db::Error& e) {
            failure = e.description();
        }
        held.show();
    }
    if (!failure.isEmpty())
        ui::MsgBox(failure, ui::vbOKOnly);
    else if (!posted)
        nothingPosted();
    return posted;
}

}  // namespace mrp
