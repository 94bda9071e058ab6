#include "services/F_RPT.h"

#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/report/Formula.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QShortcut>
#include <QVBoxLayout>

namespace services {

namespace {

// The template file in the program folder. Names are compared without regard
// to case, as the windows write them ("IMPLIENS2.RPT" for IMPLIENS2.rpt).
QString templatePath(const QString& file) {
    const QString folder = programFolder();
    const QString exact = folder + QLatin1Char('/') + file;
    if (QFileInfo::exists(exact)) return exact;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.compare(file, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + name;
    return exact;
}

// The whole free area under the main window, frame included: a window
// manager would maximise the viewer over the main window's menu bar.
void placeUnderMenu(ui::Form& viewer) {
    const ui::Form* main = shell::mainWindow();
    if (main == &viewer) main = nullptr;
    int width = main ? main->widthTwips() : ui::Screen::width();
    int height = shell::Haut_Zone > 0 ? shell::Haut_Zone : ui::Screen::height() - shell::Bas_Menu;
    // Until the viewer is shown, a window manager has not told its frame:
    // it takes the main window's.
    if (main && viewer.frameGeometry().size() == viewer.size()) {
        const QSize frame = main->frameGeometry().size() - main->size();
        width -= ui::toTwips(frame.width());
        height -= ui::toTwips(frame.height());
    }
    viewer.setGeometryTwips(0, shell::Bas_Menu, width, height);
}

}  // namespace

F_RPT::F_RPT() : ui::Form(QStringLiteral("F_RPT")) {
    // Fixed border, no minimise or maximise button, no caption text; a dialog
    // window, so not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CRViewer91 = new report::PreviewWidget(this);
    ui::setControlName(CRViewer91, QStringLiteral("CRViewer91"));
    layout->addWidget(CRViewer91);  // the whole inner area
    connect(CRViewer91, &report::PreviewWidget::printRequested, this, [this] { printFromPreview(); });
    // Esc closes the preview, wherever the focus stands in it.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [this] { unload(); });
}

F_RPT::~F_RPT() { restorePointer(); }

void F_RPT::onLoad() {
    placeUnderMenu(*this);
    requestTaken_ = false;
}

void F_RPT::onActivate() {
    // The request is handled when the window first becomes active; coming
    // back from the printer dialog changes nothing.
    if (requestTaken_) return;
    requestTaken_ = true;
    placeUnderMenu(*this);  // a window manager's frame is known by now

    if (!pointerSet_) {  // the normal pointer while the viewer is open
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        pointerSet_ = true;
    }
    if (RPT_Params.RPT_Fichier.isEmpty()) {
        unload();
        return;
    }
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmation")), ui::vbYesNo + ui::vbQuestion) == ui::vbNo) {
        unload();
        return;
    }
    if (!produce()) unload();
}

bool F_RPT::produce() {
    try {
        std::shared_ptr<const report::Document> doc;
        {
            ui::Hourglass busy;
            report::Report r = report::Report::open(templatePath(RPT_Params.RPT_Fichier));
            applyRequest(r);
            if (RPT_Params.RPT_Mode < 0 || RPT_Params.RPT_Mode > 2) return true;  // nothing shown; the window stays
            doc = std::make_shared<const report::Document>(r.run());
        }
        switch (RPT_Params.RPT_Mode) {
        case 0:
            document_ = doc;
            CRViewer91->setDocument(document_);
            return true;
        case 1: {
            ui::Hourglass busy;
            report::printOnDefault(*doc);
            return false;
        }
        default:
            report::printWithChoice(*doc, this);
            return false;
        }
    } catch (const report::ReportError& e) {
        ui::MsgBox(e.message(), ui::vbOKOnly + ui::vbCritical);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("F_RPT : Err. %1 : %2").arg(e.number()).arg(e.description()), ui::vbOKOnly + ui::vbCritical);
    }
    return false;
}

void F_RPT::applyRequest(report::Report& r) {
    RptParams& p = RPT_Params;

    // The template's own fixed texts, in the font of the language.
    for (report::ReportObject* text : r.textObjects()) {
        text->fontName = shell::Trad_Police;
        text->text = shell::TRAD(text->text, true);
    }
    // Texts between double quotes in the template's formulas.
    for (int i = 0; i < r.formulaCount(); ++i) {
        const QString formula = r.formulaText(i);
        if (!formula.contains(QLatin1Char('"'))) continue;
        const QString translated =
            report::translateQuotedLiterals(formula, [](const QString& literal) { return shell::TRAD(literal); });
        if (translated != formula) r.setFormulaText(i, translated);
    }

    // Table locations: by table name (every table of that name), else by position.
    for (int k = 1; k <= 6; ++k) {
        if (p.RPT_Loc[k].isEmpty()) continue;
        if (!p.RPT_Table[k].isEmpty()) {
            for (int t = 0; t < r.tableCount(); ++t)
                if (r.tableName(t) == p.RPT_Table[k]) r.setTableLocation(t, p.RPT_Loc[k]);
        } else if (k <= r.tableCount()) {
            r.setTableLocation(k - 1, p.RPT_Loc[k]);
        }
    }
    // Formula texts: by name (the first formula of that name), else by position.
    for (int k = 1; k <= 60; ++k) {
        if (p.RPT_Formule_Val[k].isEmpty()) continue;
        if (!p.RPT_Formule_Nom[k].isEmpty()) {
            const int i = r.formulaIndex(p.RPT_Formule_Nom[k]);
            if (i >= 0) r.setFormulaText(i, p.RPT_Formule_Val[k]);
        } else if (k <= r.formulaCount()) {
            r.setFormulaText(k - 1, p.RPT_Formule_Val[k]);
        }
    }
    if (!p.RPT_Selection.isEmpty()) r.setSelection(p.RPT_Selection);
    // Sort fields: the first database field of that name, without regard to case.
    for (int k = 1; k <= 6; ++k) {
        if (p.RPT_Tri[k].isEmpty()) continue;
        for (const report::Report::FieldName& f : r.databaseFields())
            if (db::equalNoCase(f.field, p.RPT_Tri[k].trimmed())) {
                r.addSortField(f.table, f.field);
                break;
            }
    }
}

void F_RPT::printFromPreview() {
    if (!document_) return;
    try {
        report::printWithChoice(*document_, this);
    } catch (const report::ReportError& e) {
        ui::MsgBox(e.message(), ui::vbOKOnly + ui::vbCritical);
    }
}

void F_RPT::onUnload(bool& /*cancel*/) {
    RPT_Params.clearRequest();
    CRViewer91->setDocument(nullptr);
    document_.reset();
    restorePointer();
}

void F_RPT::restorePointer() {
    if (!pointerSet_) return;
    QGuiApplication::restoreOverrideCursor();
    pointerSet_ = false;
}

}  // namespace services
