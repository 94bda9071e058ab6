#pragma once
// The article card's save: articles that pass the card's checks, rows in the
// sibling programs' databases, and the user's edits as the user makes them
// (the box changed and marked as changed).

#include "CardFixture.h"

#include "platform/db/Workspace.h"
#include "services/InputHelpers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QCheckBox>
#include <map>

namespace cardtest {

class SaveTest : public CardTest {
public:
    // An article the card saves as it stands: type A, a label, units U / U.
    static void addSaveable(const char* code, std::initializer_list<std::pair<const char*, db::Value>> fields = {}) {
        addSaveable(code, std::vector<std::pair<const char*, db::Value>>(fields));
    }
    static void addSaveable(const char* code, const std::vector<std::pair<const char*, db::Value>>& fields) {
        std::map<QString, db::Value> all = {{QStringLiteral("TARTI_LIBART"), QStringLiteral("Article")},
                                            {QStringLiteral("TARTI_TYPE"), QStringLiteral("A")},
                                            {QStringLiteral("TARTI_SOUS_TYPE"), QStringLiteral("   ")},
                                            {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("U")},
                                            {QStringLiteral("TARTI_UNACH_LIB"), QStringLiteral("U")},
                                            {QStringLiteral("TARTI_UNACH_COEF"), 1.0}};
        for (const auto& [name, value] : fields) all[QString::fromLatin1(name)] = value;
        QStringList names{QStringLiteral("TARTI_CODART")}, marks{QStringLiteral("?")};
        db::Params values{QString::fromUtf8(code)};
        for (const auto& [name, value] : all) {
            names << name;
            marks << QStringLiteral("?");
            values.push_back(value);
        }
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (%1) VALUES (%2)")
                                    .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                values);
    }

    // An article stocked in KG and bought in sacks of 10 KG.
    static void addInSacks(const char* code, std::initializer_list<std::pair<const char*, db::Value>> fields) {
        std::vector<std::pair<const char*, db::Value>> all = {{"TARTI_UNST_LIB", QStringLiteral("KG")},
                                                              {"TARTI_UNACH_LIB", QStringLiteral("SAC")},
                                                              {"TARTI_UNACH_COEF", 10.0}};
        all.insert(all.end(), fields.begin(), fields.end());
        addSaveable(code, all);
    }

    // The card tab on the article, filled as a move fills it.
    void show(const QString& code) {
        card->onglets()->setTab(1);
        settle();
        ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {code}));
        card->Init_Detail_Fiche();
    }

    // A box changed by the user.
    void type(const char* box, const QString& text) {
        auto* e = ctl<QLineEdit>(box);
        e->setText(text);
        ui::setDataChangedOf(e, true);
    }
    void tick(const char* box, bool on) {
        auto* c = ctl<QCheckBox>(box);
        c->setChecked(on);
        ui::setDataChangedOf(c, true);
    }
    QString text(const char* box) { return ctl<QLineEdit>(box)->text(); }

    // Between the cases of a table: the program ended, everything put back.
    void endCase() {
        script.reset();
        card = nullptr;
        nextCase();
    }

    void save() {
        card->activateWindow();
        settle();
        card->click(QStringLiteral("Cmd_Update"));
        settle();
    }

    static db::Value field(const QString& code, const char* name) {
        return shell::DB_Stock.scalar(
            QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(QLatin1String(name)), {code});
    }

    // Every row of a table, as text, for "nothing changed" checks.
    static QStringList rowsOf(db::Database& database, const QString& table) {
        QStringList out;
        if (!database.isOpen() || !database.hasTable(table)) return out;
        for (const auto& row : database.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (const db::Value& v : row) cells << v.str();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // What a save may write, in every database.
    static QStringList everything() {
        QStringList all;
        auto add = [&](db::Database& database, std::initializer_list<const char*> tables) {
            for (const char* t : tables) all << QString::fromLatin1(t) << rowsOf(database, QString::fromLatin1(t));
        };
        add(shell::DB_Stock, {"TARTI", "TMVTS", "TARTIS", "TARTI_LOC", "TLIEN", "THISTNP"});
        add(shell::DB_Achat, {"TCMD_DETAIL", "TCMD_DETAIL_ECH", "TDEM", "TTRF", "TCMD_DETAIL_BL"});
        add(shell::DB_Com, {"TAFS_DETAIL", "TBLI_DETAIL", "TFAC_DETAIL", "TNOM", "TPRIX"});
        add(shell::DB_Prod, {"TGAM", "TOFA", "TOFA_MAT", "TPLA", "TPLA_DETAIL", "TPLA_DISP"});
        add(shell::DB_Local, {"TMP_LIEN"});
        return all;
    }
};

}  // namespace cardtest
