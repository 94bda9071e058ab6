#pragma once
// The program started on a suite folder with its real main window, the
// cost-price window opened modally from its menu item and driven by the
// test, the shipped IMPPDR template in the program folder and a PDF file
// standing in for the printer. A box that a test did not script for fails it.

#include "PdfText.h"
#include "MainWindowFixture.h"
#include "TempDir.h"
#include "platform/report/Printing.h"
#include "services/Achats.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "valuation/FMAJPDR.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

namespace costtest {

class CostWindowTest : public MainWindowTest {
public:
    std::unique_ptr<ui::Script> script;
    testsupport::TempDir programDir;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FMAJPDR"),
                                    []() -> ui::Form& { return ui::form<valuation::FMAJPDR>(); });
        services::resetRptParams();
        services::setProgramFolder(programDir.path());
        report::setPrinterFile(programDir.file(QStringLiteral("imprimante.pdf")));
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPPDR.rpt"), programDir.file(QStringLiteral("IMPPDR.rpt")));
    }

    void TearDown() override {
        script.reset();
        services::resetRptParams();
        services::setProgramFolder(QString());
        report::setPrinterFile(QString());
        services::resetAchats();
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
    }

    // Opens the window from its menu item and runs `body` on it; the window
    // is closed with its quit button afterwards.
    void withWindow(const std::function<void(valuation::FMAJPDR&)>& body) {
        bool opened = false;
        script->onModal(QStringLiteral("FMAJPDR"), [&](ui::Form& f) {
            opened = true;
            body(static_cast<valuation::FMAJPDR&>(f));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_PDR"));
        settle();
        EXPECT_TRUE(opened);
    }

    // The viewer asked to show a report: the request it was given (the
    // question answered No, so nothing is printed).
    services::RptParams reportOf(valuation::FMAJPDR& f) {
        services::RptParams seen;
        script->onModal(QStringLiteral("F_RPT"), [](ui::Form& v) {
            if (v.isVisible()) v.close();
        });
        script->answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
        f.click(QStringLiteral("Cmd_OK"));
        return seen;
    }

    // Update mode, confirmed.
    void update(valuation::FMAJPDR& f, bool weights = false) {
        option(f, 0);
        f.control<QCheckBox>(QStringLiteral("Chk_Poids"))->setChecked(weights);
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_OK"));
    }

    static void option(valuation::FMAJPDR& f, int i) {
        auto* o = f.control<QRadioButton>(QStringLiteral("BXO_Option"), i);
        o->click();
    }
    static QString infos(valuation::FMAJPDR& f) { return f.control<QLabel>(QStringLiteral("CTL_Infos"))->text(); }
    static void type(valuation::FMAJPDR& f, const char* box, const QString& text) {
        f.control<QLineEdit>(QString::fromLatin1(box))->setText(text);
    }

    static QString pdfText(const QString& path) { return testsupport::pdfText(path); }
};

}  // namespace costtest
