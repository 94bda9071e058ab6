// The menu item "Informations" of the main program: the file a newer
// installation leaves is removed first, then the release notes show in a
// modal window built anew each time, with the same notes for a profile that
// may only read.

#include "AdminFixture.h"
#include "EvolutionTexts.h"
#include "ReleaseNotes.h"
#include "TableWriter.h"
#include "TempDir.h"

#include "services/ProgramFolder.h"
#include "settings/EvolutionOpener.h"
#include "settings/evolution/F_EVOLUTION.h"

#include <QDate>
#include <QDir>
#include <QFile>

using accesstest::AdminTest;

namespace {

const QString kNewFile = QStringLiteral("ChangesetV95_New.mdb");

}  // namespace

class EvolutionMenu : public AdminTest {
protected:
    testsupport::TempDir programFolder;

    void SetUp() override {
        settings::wireReleaseNotesWindow();
        AdminTest::SetUp();
        services::setProgramFolder(programFolder.path());
        // The demo notes in the suite's release-notes database.
        db::Database d = suite->open(suite::DatabaseKind::ReleaseNotes);
        suite::TableWriter rows(d, "TEVOLUTION", {"NUMAPPLI", "REVISION", "DATE", "DETAIL"});
        for (const suite::DemoNote& n : suite::demoReleaseNotes())
            rows.add({n.product, n.revision, QDate(n.year, n.month, n.day), QString::fromUtf8(n.detail)});
        d.close();
    }

    void TearDown() override {
        services::setProgramFolder(QString());
        settings::setEvolutionProduct(nullptr);
        AdminTest::TearDown();
    }

    struct Showing {
        QString caption;
        QString text;
        bool newFileThere = true;
    };

    // Chooses the item; the modal window is read, then closed by its close box.
    std::vector<Showing> choose(int times = 1) {
        std::vector<Showing> seen;
        ui::Script script;
        watch(script);
        script.onModal(QStringLiteral("F_EVOLUTION"), [&](ui::Form& f) {
            auto& w = dynamic_cast<settings::F_EVOLUTION&>(f);
            seen.push_back({w.caption(), w.notesText(), QFileInfo::exists(programFolder.file(kNewFile))});
            w.close();
        });
        for (int i = 0; i < times; ++i) {
            menu->click(QStringLiteral("M_EVOLUTION"));
            settle();
        }
        EXPECT_TRUE(script.shown().empty()) << script.texts().join('|').toStdString();
        return seen;
    }

    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

TEST_F(EvolutionMenu, informations_removes_the_new_notes_file_then_shows_the_notes_anew_each_time) {
    touch(programFolder.file(kNewFile));
    touch(programFolder.file("changesetv95_new.mdb"));  // another name here: it stays
    const auto seen = choose(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const Showing& s : seen) {
        EXPECT_EQ(s.caption, "Evolutions NOLURANK");
        EXPECT_EQ(s.text, evolutiontest::demoStockNotes());  // built anew, never doubled
        EXPECT_FALSE(s.newFileThere);
    }
    EXPECT_TRUE(QFileInfo::exists(programFolder.file("changesetv95_new.mdb")));
    EXPECT_EQ(ui::forms().existing<settings::F_EVOLUTION>(), nullptr);
}

TEST_F(EvolutionMenu, a_new_notes_file_missing_or_undeletable_changes_nothing) {
    // Missing.
    auto seen = choose();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, evolutiontest::demoStockNotes());
    // Undeletable: a folder of that name.
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(kNewFile));
    seen = choose();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, evolutiontest::demoStockNotes());
    EXPECT_TRUE(QFileInfo(programFolder.file(kNewFile)).isDir());
}

TEST_F(EvolutionMenu, a_read_only_profile_sees_the_same_notes) {
    addProfile(QStringLiteral("LECTEUR"), QStringLiteral("ABCD"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_EVOLUTION'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);

    const auto seen = choose();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Evolutions NOLURANK" + ui::kReadOnlyCaption);
    EXPECT_EQ(seen[0].text, evolutiontest::demoStockNotes());
}
