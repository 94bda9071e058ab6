// Sequences of mode switches on a firm with stock: sites added and deleted
// (the first passage to multi-site and the return to a single site), lots
// and several locations switched on and off. After every step in which the
// locations are in use, the location rows of each article add up to its
// physical stock, and with lots those of each lot to the lot's quantity.

#include "SettingsWindowFixture.h"
#include "platform/db/Workspace.h"
#include "settings/ModeSwitches.h"
#include "settings/SiteConversion.h"
#include "shell/ParamG.h"

namespace {

class SiteSwitchSequences : public SettingsWindowTest {
protected:
    // A (5, at aisle X), B (none), L lot-managed (lots 1 and 2: 2 and 5).
    void firm(bool lots, bool locations) {
        shell::DB_Stock.execute(QStringLiteral(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_GESTLOTS, TARTI_Allee, TARTI_Poste) VALUES "
            "('A', 3, 2, 0, 'X', NULL), ('B', 0, NULL, 0, NULL, NULL), ('L', 7, 0, 1, 'Y', '1')"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                               "('L', 1, 2), ('L', 2, 5)"));
        shell::ParamG.Par_GestLots = lots;
        shell::ParamG.Par_MultiEmpl = false;
        shell::ParamG.Par_MultiSite = false;
        if (locations) step(QStringLiteral("locations on"));
    }

    // One switch as the program makes it, then the mode in force afterwards.
    void step(const QString& what) {
        shell::ParamGBlock& par = shell::ParamG;
        if (what.startsWith(QLatin1String("+"))) {
            const bool first = sites() == 0;
            settings::AttachedSiblings siblings;
            db::Transaction tx;
            if (first) settings::Init_Site_Stock(what.mid(1), siblings);
            else settings::Ajout_Site_Articles(what.mid(1));
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code) VALUES (?)"), {what.mid(1)});
            tx.commit();
        } else if (what.startsWith(QLatin1String("-"))) {
            const bool last = sites() == 1;
            settings::AttachedSiblings siblings;
            db::Transaction tx;
            settings::deleteSite(what.mid(1), last, siblings);
            tx.commit();
        } else {
            settings::SwitchPlan plan;
            plan.lotsOn = what == QLatin1String("lots on");
            plan.lotsOff = what == QLatin1String("lots off");
            plan.locationsOn = what == QLatin1String("locations on");
            plan.locationsOff = what == QLatin1String("locations off");
            ASSERT_TRUE(plan.anySwitch()) << what.toStdString();
            db::Transaction tx;
            settings::applySwitches(plan);
            tx.commit();
            if (plan.lotsOn || plan.lotsOff) par.Par_GestLots = plan.lotsOn;
            if (plan.locationsOn || plan.locationsOff) par.Par_MultiEmpl = plan.locationsOn;
        }
        par.Par_MultiSite = sites() != 0;
    }

    static long long sites() { return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TSITE")).toLong(); }

    // Where the locations in use differ from the stock: "article: locations / stock".
    static QStringList mismatches() {
        const shell::ParamGBlock& par = shell::ParamG;
        if (!par.Par_MultiSite && !par.Par_MultiEmpl) return {};
        QStringList out = rowsOf(
            shell::DB_Stock,
            QStringLiteral("SELECT TARTI_CODART, (SELECT COALESCE(SUM(TARTI_LOC_QTE), 0) FROM TARTI_LOC "
                           "WHERE TARTI_LOC_Codart = TARTI_CODART) AS placed, COALESCE(TARTI_QTEDISP, 0) + "
                           "COALESCE(TARTI_QTERES, 0) AS held FROM TARTI WHERE placed <> held ORDER BY 1"));
        if (par.Par_GestLots)
            out << rowsOf(shell::DB_Stock,
                          QStringLiteral("SELECT TARTIS_CODART, TARTIS_LOT, (SELECT COALESCE(SUM(TARTI_LOC_QTE), 0) FROM "
                                         "TARTI_LOC WHERE TARTI_LOC_Codart = TARTIS_CODART AND TARTI_LOC_lot = TARTIS_LOT) "
                                         "AS placed, TARTIS_QTE FROM TARTIS WHERE placed <> TARTIS_QTE ORDER BY 1, 2"));
        return out;
    }
};

TEST_F(SiteSwitchSequences, locations_add_up_to_the_stock_after_every_step) {
    struct Case {
        const char* name;
        bool lots, locations;
        QStringList steps;
    };
    const std::vector<Case> cases = {
        {"lots: a site, none, another", true, false, {"+S1", "-S1", "+S2"}},
        {"lots: two sites, back to one, to none, and again", true, false, {"+S1", "+S2", "-S2", "-S1", "+S2", "-S2", "+S1"}},
        {"locations: a site, none, another", false, true, {"+S1", "-S1", "+S2", "-S2"}},
        {"lots off between sites, then locations", true, false,
         {"+S1", "-S1", "lots off", "+S3", "-S3", "locations on", "+S1", "+S2", "-S2", "-S1", "locations off", "+S1"}},
        {"locations off and on between sites", false, true, {"+S1", "locations off", "-S1", "locations on", "+S2", "-S2"}},
        {"lots on with locations", false, true, {"lots on", "+S1", "-S1", "+S2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        firm(c.lots, c.locations);
        EXPECT_EQ(mismatches(), QStringList{});
        for (const QString& s : c.steps) {
            SCOPED_TRACE(s.toStdString());
            step(s);
            EXPECT_EQ(mismatches(), QStringList{});
        }
        nextCase();
    }
}

}  // namespace
