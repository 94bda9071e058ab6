/*
 * Takes fields and a table away from the product database and checks how Patch_Structure finds
 * them missing, adds them and reports it in one box. The damage is done through handles of its
 * own, and then openProduct sets DB_Stock, the handle that Patch_Structure works on. Its result is
 * false when nothing was missing and true when something was, whether or not it could be added.
 * The expected texts are built from patchFields(), the list that also drives the removals.
 */
#include "ShellFixture.h"

#include "shell/M_PATCH_STK.h"

using namespace shell;

class Structure : public ShellTest {
protected:
    // Call this after the removals. The mode lets a test open the database so that additions are
    // refused.
    void openProduct(db::OpenMode mode = db::OpenMode::Shared) {
        DB_Stock = db::Database::open(suite->pathOf(suite::DatabaseKind::Product), mode);
    }
    void dropField(const QString& table, const QString& field) {
        // A local handle, closed at the end of the function, so no second connection is left when
        // the test opens DB_Stock.
        db::Database d = db::Database::open(suite->pathOf(suite::DatabaseKind::Product));
        d.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, field), {}, db::Exec::FailOnError);
    }
    // The item lines in the order the message has to give them: the fields as patchFields() lists
    // them, then the table TMP_LIEN.
    QStringList everyItem() const {
        QStringList lines;
        for (const PatchField& p : patchFields())
            lines << QStringLiteral("- Ajout champ ") + p.field.name + QStringLiteral(" - Table : ") + p.table;
        return lines << QStringLiteral("- Ajout Table TMP_LIEN");
    }
    void dropEverything() {
        for (const PatchField& p : patchFields()) dropField(p.table, p.field.name);
        db::Database::open(suite->pathOf(suite::DatabaseKind::Product)).dropTable(QStringLiteral("TMP_LIEN"));
    }
};

TEST_F(Structure, NothingMissing) {
    makeSuite();
    openProduct();
    // No answer is queued, as a complete structure shows no box.
    ui::Script script;
    EXPECT_FALSE(Patch_Structure());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Structure, OneFieldMissing) {
    makeSuite();
    dropField(QStringLiteral("TARTI"), QStringLiteral("TARTI_IMPUT"));
    openProduct();
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_TRUE(Patch_Structure());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Une mise à jour de structure des données a été effectuée.\r\n"
                                                         "- Ajout champ TARTI_IMPUT - Table : TARTI\r\n\r\n"
                                                         "L'application doit être redémarrée...")});
    const db::TableDef tarti = DB_Stock.tableDef(QStringLiteral("TARTI"));
    const db::FieldDef* f = tarti.field(QStringLiteral("TARTI_IMPUT"));
    ASSERT_NE(f, nullptr);
    // The column comes back with its type and size, text of 6 characters, and not just its name.
    EXPECT_EQ(f->type, db::FieldType::Text);
    EXPECT_EQ(f->size, 6);
    // The next start finds everything in place.
    ui::Script next;
    // The same open database is looked at again, so a second run neither adds nor reports
    // anything.
    EXPECT_FALSE(Patch_Structure());
}

TEST_F(Structure, EverythingMissingAndCaseBlindNames) {
    makeSuite();
    dropEverything();
    openProduct();
    {
        ui::Script script;
        script.answer(ui::vbOK);
        EXPECT_TRUE(Patch_Structure());
        const QString crlf = QStringLiteral("\r\n");
        // One line per item, then an empty line before the closing sentence.
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Une mise à jour de structure des données a été effectuée.") +
                                              crlf + everyItem().join(crlf) + crlf + crlf +
                                              QStringLiteral("L'application doit être redémarrée...")});
    }
    // Samples of what a name alone does not show: the default value 2, a numeric type, and a table
    // made with as many fields as TLIEN.
    EXPECT_EQ(DB_Stock.tableDef(QStringLiteral("TPARA")).field(QStringLiteral("TPARA_NBRDEC_MONTANT"))->defaultValue.toInt(), 2);
    EXPECT_EQ(DB_Stock.tableDef(QStringLiteral("TSAVEINV")).field(QStringLiteral("User4"))->type, db::FieldType::Double);
    EXPECT_EQ(DB_Stock.tableDef(QStringLiteral("TMP_LIEN")).fields.size(), DB_Stock.tableDef(QStringLiteral("TLIEN")).fields.size());
    // Closed before other handles change the structure again.
    DB_Stock.close();

    // Names written in another case count as present; so does a table.
    dropField(QStringLiteral("TMP_SAIINV"), QStringLiteral("User4"));
    db::Database d = db::Database::open(suite->pathOf(suite::DatabaseKind::Product));
    d.appendField(QStringLiteral("TMP_SAIINV"), db::FieldDef::text(QStringLiteral("user4"), 25));
    // Renamed in two steps through a third name, so that no single step asks for a name differing
    // from the current one only by its case.
    d.execute(QStringLiteral("ALTER TABLE TMP_LIEN RENAME TO tmp_lien_x"), {}, db::Exec::FailOnError);
    d.execute(QStringLiteral("ALTER TABLE tmp_lien_x RENAME TO tmp_lien"), {}, db::Exec::FailOnError);
    d.close();
    openProduct();
    ui::Script script;
    EXPECT_FALSE(Patch_Structure());
}

TEST_F(Structure, RefusedAdditionsAskEveryoneToQuit) {
    makeSuite();
    dropEverything();
    // Opened read-only after the removals, which themselves need a database that can be written.
    openProduct(db::OpenMode::ReadOnly);  // the database refuses every change
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_TRUE(Patch_Structure());
    const QString crlf = QStringLiteral("\r\n");
    // Every item is still listed, although none could be added. The text says that the update has
    // to be done, not that it was, and there is no empty line before the last sentence.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Une mise à jour de structure doit être effectuée.") + crlf +
                                          everyItem().join(crlf) + crlf +
                                          QStringLiteral("Cela impose que tous les utilisateurs quittent NOLUMURN...")});
}
