/*
 * Finds the keystroke macros on offer for the active window and plays one. Lancer_Macro leaves the
 * query, its values and the database path in three globals, then plays a lone macro or opens
 * FSELMACRO. Jouer_Macro cuts the text into steps, checks all the keys, then types and prints in
 * the order of the text.
 */
#include "services/Macros.h"

#include "services/FSELMACRO.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/report/Printing.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Render.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>

namespace services {

QString Macro_Base;
QString Macro_SQL;
db::Params Macro_Params;

namespace {

// The last three tests match whatever name is bound. NULL needs its own test because an SQL "="
// never holds for it.
const QString kMacrosOfWindow = QStringLiteral(
    "SELECT * FROM TMACRO WHERE TMACRO_Form = ? OR TMACRO_Form = '*' OR TMACRO_Form IS NULL OR TMACRO_Form = ''");

void showError(const QString& procedure, const db::Error& e) {
    ui::MsgBox(procedure + QStringLiteral(" Err. ") + QString::number(e.number()) + QStringLiteral(" : ") +
                   e.description(),
               ui::vbOKOnly);
}

}  // namespace

std::vector<MacroStep> macroSteps(const QString& text) {
    const QString token = QString::fromLatin1(kPrintToken);
    std::vector<MacroStep> steps;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(token, from, Qt::CaseSensitive);
        // A length of -1 takes the rest of the text. "ab[ImpEcran]cd" finds the token at 2 and
        // resumes at 12, giving the keys "ab", a print, then the keys "cd"; an empty text gives no
        // steps.
        const QString keys = text.mid(from, at < 0 ? -1 : at - from);
        if (!keys.isEmpty()) steps.push_back({MacroStep::Kind::Keys, keys});
        if (at < 0) break;
        steps.push_back({MacroStep::Kind::Print, QString()});
        from = at + token.size();
    }
    return steps;
}

void Lancer_Macro() {
    ui::Form* active = ui::forms().active();
    Macro_SQL = kMacrosOfWindow;
    Macro_Params = {active ? active->name() : QString()};
    QString detail;
    long long count = 0;
    try {
        auto rs = shell::DB_Stock.openRecordset(Macro_SQL, db::RecordsetType::Dynaset, Macro_Params);
        Macro_Base = shell::DB_Stock.path();
        if (!rs->eof()) {
            rs->moveLast();
            // The count is read after going to the last record, as a dynaset may count only the
            // records reached so far; moveFirst then comes back for the text to play.
            count = rs->recordCount();
            rs->moveFirst();
            detail = rs->value(QStringLiteral("TMACRO_Detail")).str();
        }
    } catch (const db::Error& e) {
        showError(QStringLiteral("Lancer_Macro"), e);
        return;
    }
    // The record set was local to the try block, so it is already released while the dialog is
    // open or keys are typed.
    if (count >= 2)
        ui::form<FSELMACRO>().showModal();
    else if (count == 1)
        Jouer_Macro(detail);
}

void Jouer_Macro(const QString& text) {
    const std::vector<MacroStep> steps = macroSteps(text);
    // Every key of the text is read before the first one is typed, so that a
    // macro that cannot be played types nothing.
    for (const MacroStep& step : steps) {
        if (step.kind != MacroStep::Kind::Keys) continue;
        try {
            // Called only for the KeyError it may throw. Each run of keys is parsed by itself, so
            // a key expression cannot extend across a print token.
            ui::parseKeys(step.keys);
        } catch (const ui::KeyError& e) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Macro incorrecte : ")) + e.message(), ui::vbOKOnly);
            return;
        }
    }
    for (const MacroStep& step : steps) {
        if (step.kind == MacroStep::Kind::Keys)
            shell::Envoi_Touches(step.keys);
        else
            printActiveWindow();
    }
}

void printActiveWindow() {
    // Looked up at each print step, not once per macro. A registered form comes first, then the
    // application's active window; with neither, nothing is printed.
    QWidget* window = ui::forms().active();
    if (!window) window = QApplication::activeWindow();
    if (!window) return;
    // The picture is taken before any message box below can appear.
    const QImage image = ui::renderImage(*window);

    // A printer of our own, in landscape: the default printer's own settings
    // are left as they were.
    QPrinter printer(QPrinter::HighResolution);
    const QString standIn = report::printerFile();
    if (!standIn.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(standIn);
    } else if (!printer.isValid()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Impression de la fenêtre impossible : aucune imprimante n'est disponible.")),
                   ui::vbOKOnly);
        return;
    }
    printer.setDocName(window->windowTitle());
    // Set before painting begins, so that it applies to the first page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Impression de la fenêtre impossible : l'imprimante refuse la page.")),
                   ui::vbOKOnly);
        return;
    }
    const QRect page = painter.viewport();
    // The largest size that fits without distortion: an 800 x 400 picture on a 3000 x 2000 page
    // becomes 3000 x 1500, drawn from the top left corner.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    painter.end();
}

}  // namespace services
