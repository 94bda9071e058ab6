#pragma once
// The program started on a suite folder with its real main window, the two
// history windows opened from their menu items, the shipped templates in the
// program folder and a PDF file standing in for the printer. A box that a
// test did not script for fails it.

#include "PdfText.h"
#include "MainWindowFixture.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "TempDir.h"
#include "article/FHISTNP.h"
#include "movements/FHISTO.h"
#include "platform/report/Printing.h"
#include "services/F_CALENDAR.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"

#include <QFile>
#include <QProcess>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace historytest {

class HistoryReportsTest : public MainWindowTest {
public:
    std::unique_ptr<ui::Script> script;
    testsupport::TempDir programDir;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FHISTO"), []() -> ui::Form& { return ui::form<movements::FHISTO>(); });
        shell::registerWindowOpener(QStringLiteral("FHISTNP"), []() -> ui::Form& { return ui::form<article::FHISTNP>(); });
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        report::setPrinterFile(printed());
        services::Calendrier_Actif = false;
    }

    void TearDown() override {
        script.reset();
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        services::Calendrier_Actif = false;
        MainWindowTest::TearDown();
    }

    void start(const suite::SuiteOptions& options = {}) {
        startProgram(options);
        newScript();
    }

    void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        // The viewer closes once it has printed; a preview is closed as the user would.
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& f) {
            if (f.isVisible()) f.close();
        });
    }

    // Logs in as a profile whose right on these menu items is read-only.
    void readOnlyOn(const QStringList& items) {
        accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                                 accessctl::menuEntries(*menu));
        for (const QString& item : items)
            shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = ?"),
                                    {int(accessctl::kAccesLecture), item});
        accessctl::Profil_Courant = QStringLiteral("LECTEUR");
        accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    }

    void shipTemplates() {
        for (const char* name : {"HISTLST0.rpt", "HISTNP.rpt"}) {
            QFile::remove(programDir.file(QString::fromLatin1(name)));
            ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/") + QString::fromLatin1(name),
                                    programDir.file(QString::fromLatin1(name))));
        }
    }

    QString printed() const { return programDir.file(QStringLiteral("imprimante.pdf")); }

    template <class F>
    F& open(const char* item, int code) {
        menu->click(QString::fromLatin1(item), code);
        settle();
        F* f = ui::forms().existing<F>();
        EXPECT_NE(f, nullptr) << item;
        return *f;
    }
    movements::FHISTO& openHisto() { return open<movements::FHISTO>("M_HISTO", 1200); }
    article::FHISTNP& openHistNP() { return open<article::FHISTNP>("M_HISTNP", 5500); }

    template <class T = QWidget>
    static T* ctl(ui::Form& f, const char* name, int index = -1) {
        T* found = f.control<T>(QString::fromLatin1(name), index);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Presses a print button and answers No to the viewer's confirmation;
    // returns the request as the viewer received it.
    services::RptParams requestOf(ui::Form& f, int button = 0) {
        services::RptParams seen;
        script->answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
        f.click(QStringLiteral("Cmd_Imprimer"), button);
        settle();
        return seen;
    }

    // Prints on the printer (button 1) and returns the text of the PDF.
    QString printOut(ui::Form& f) {
        QFile::remove(printed());
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Imprimer"), 1);
        settle();
        return pdfText(printed());
    }

    static QString pdfText(const QString& path) { return testsupport::pdfText(path); }
};

}  // namespace historytest
