/*
 * Turns the release notes of one product into a single text and shows it in a read-only box.
 * onLoad settles the product, opens the database and runs the query; onActivate then builds the
 * caption and the text from the open recordsets, and choose repeats those steps for a product
 * picked in the list. product_, chooser_ and text_ carry the state between them. The command line
 * and the product source must be set before the window loads, because onLoad reads them once.
 */
#include "settings/evolution/F_EVOLUTION.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "settings/evolution/ReleaseNotesTables.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace settings {

namespace {

// Held as a function's static, the text is created on first use and so exists however early the
// setter is called.
QString& commandLine() {
    static QString text;
    return text;
}

// Left empty until setEvolutionProduct is called; onLoad then falls back on kAllProducts.
std::function<int()>& productSource() {
    static std::function<int()> source;
    return source;
}

const QString kCrLf = QStringLiteral("\r\n");
const QString kBand = QString(72, QLatin1Char('-'));

// The order matters beyond display: appendNotes compares each row only with the one before it, so
// the notes of one revision must be adjacent.
const QString kNotesQuery = QStringLiteral(
    "SELECT NUMAPPLI, REVISION, DATE, DETAIL FROM TEVOLUTION WHERE NUMAPPLI = ? ORDER BY NUMAPPLI, REVISION DESC");

// The product number as a whole number; db::Error 13 for a text that is none.
db::Value wholeNumber(const QString& product) { return db::Value(db::Value(product).toLong()); }

// Returns the widget it was given, so that creating and naming fit in one expression. The Qt
// parent passed at creation owns the widget.
template <class W>
W* named(W* widget, const char* name) {
    ui::setControlName(widget, QString::fromLatin1(name));
    return widget;
}

}  // namespace

void setEvolutionCommandLine(const QString& text) { commandLine() = text; }
void setEvolutionProduct(std::function<int()> product) { productSource() = std::move(product); }

F_EVOLUTION::F_EVOLUTION() : ui::Form(QStringLiteral("F_EVOLUTION")) {
    setCaption(QStringLiteral("Evolutions"));
    resizeTwips(9700, 6600);

    FRM_Choix = named(new QFrame(this), "FRM_Choix");
    ui::setTwipsGeometry(FRM_Choix, {0, 0, 9600, 600});
    CTL_Choix = named(new QLabel(QStringLiteral("Module NOLUMURN"), FRM_Choix), "CTL_Choix");
    ui::setTwipsGeometry(CTL_Choix, {120, 150, 2000, 300});
    DBC_Choix = named(new ui::BoundComboBox(FRM_Choix), "DBC_Choix");
    ui::setTwipsGeometry(DBC_Choix, {2200, 120, 3600, 330});
    CTX_Choix = named(new QLineEdit(FRM_Choix), "CTX_Choix");
    ui::setTwipsGeometry(CTX_Choix, {6000, 120, 900, 330});

    DBD_Modules = named(new ui::DataControl(this), "DBD_Modules");
    DBD_Modules->hide();
    DBD_evolution = named(new ui::DataControl(this), "DBD_evolution");
    DBD_evolution->hide();
    for (ui::DataControl* data : {DBD_Modules, DBD_evolution}) {
        data->setRecordsetType(db::RecordsetType::Snapshot);
        data->setReadOnly(true);
    }
    // The list shows the Module names while boundText gives the NUMAPPLI of the chosen row, which
    // choose uses as the product.
    DBC_Choix->setRowSource(DBD_Modules);
    DBC_Choix->setListField(QStringLiteral("Module"));
    DBC_Choix->setBoundColumn(QStringLiteral("NUMAPPLI"));

    CTX_EVOLUTION = named(new QPlainTextEdit(this), "CTX_EVOLUTION");
    CTX_EVOLUTION->setReadOnly(true);
    CTX_EVOLUTION->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui::setTwipsGeometry(CTX_EVOLUTION, {0, 600, 9600, 6000});

    // activated fires for a choice made by the user, not when code changes the index, so filling
    // the list does not reload the notes.
    connect(DBC_Choix, &QComboBox::activated, this, [this] { choose(); });
}

void F_EVOLUTION::onLoad() {
    // Runs one stage of the loading and turns an exception into a message carrying the stage's
    // number. The result tells the caller whether to go on.
    auto step = [](int number, const std::function<void()>& action) {
        try {
            action();
            return true;
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("Load: (%1) ").arg(number) + e.description());
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("Load: (%1) ").arg(number) + QString::fromUtf8(e.what()));
        }
        return false;
    };
    step(0, [&] {
        QString arguments = commandLine();
        if (!arguments.isEmpty()) {
            // "/12" becomes "12". The slashes are removed from a local copy, so the stored command
            // line stays intact.
            product_ = arguments.remove(QLatin1Char('/')).trimmed();
            chooser_ = false;
        } else {
            product_ = QString::number(productSource() ? productSource()() : kAllProducts);
            // Only the product source can bring up the chooser: "/99" on the command line asks for
            // the same number but leaves it hidden.
            chooser_ = product_ == QString::number(kAllProducts);
        }
        FRM_Choix->setVisible(chooser_);
    });
    // Without the database there is nothing the next steps could read.
    if (!step(10, [&] {
            db::Database notes = db::Database::open(releaseNotesPath(), db::OpenMode::ReadOnly);
            // Reads the file's header: a file that is no database fails here.
            notes.hasTable(QStringLiteral("TEVOLUTION"));
            DBD_Modules->setDatabase(notes);
            DBD_evolution->setDatabase(notes);
        }))
        return;
    // A failure here does not stop the next stage, so the chooser is still filled and another
    // product can be picked.
    step(20, [&] { openNotes(); });
    step(30, [&] {
        DBD_Modules->setRecordSource(QStringLiteral("SELECT * FROM TNUMAPPLI ORDER BY NUMAPPLI"));
        DBD_Modules->refresh();
    });
    onResize();
}

void F_EVOLUTION::openNotes() {
    DBD_evolution->close();
    // wholeNumber throws for a text that is no number, and the caller reports it. The previous
    // notes are already closed by then.
    DBD_evolution->setRecordSource(kNotesQuery, {wholeNumber(product_)});
    DBD_evolution->refresh();
}

// A product 12 whose Module is "Stock" gives "Evolutions Stock". A product that is not a number,
// or has no row, leaves the plain caption.
void F_EVOLUTION::setCaptionFromModules() {
    QString caption = QStringLiteral("Evolutions");
    try {
        const db::Value number = wholeNumber(product_);
        if (DBD_Modules->recordset() && DBD_Modules->findFirst(QStringLiteral("NUMAPPLI = ?"), {number}) &&
            !DBD_Modules->recordset()->noMatch())
            caption += QLatin1Char(' ') + DBD_Modules->recordset()->value(QStringLiteral("Module")).str();
    } catch (const db::Error&) {
        // no product row to name: the caption stays unnamed
    }
    setCaption(caption);
}

// Reads from the recordset's current position to its end and adds to text_. Activating the window
// again therefore finds no rows left and adds nothing twice.
void F_EVOLUTION::appendNotes() {
    db::Recordset* rs = DBD_evolution->recordset();
    if (!rs) return;
    try {
        qint64 lastRevision = -1;
        for (; !rs->eof(); rs->moveNext()) {
            const db::Value revision = rs->value(QStringLiteral("REVISION"));
            const qint64 number = revision.isNull() ? -1 : revision.toInt64();
            // Revisions 5, 5, 4, null, null get four headings: one for 5, one for 4 and one for
            // each null, because null is never treated as a repeat.
            if (number != lastRevision || revision.isNull()) {
                const db::Value date = rs->value(QStringLiteral("DATE"));
                text_ += kBand + kCrLf;
                // The date comes from the first row read for the revision; later rows of the same
                // revision add only their detail.
                text_ += QStringLiteral("Révision ") + revision.str() + QLatin1Char('\t') + QLatin1Char('(') +
                         (date.isNull() ? QString() : date.toDate().toString(QStringLiteral("dd/MM/yyyy"))) +
                         QLatin1Char(')') + kCrLf;
                text_ += kBand + kCrLf;
                lastRevision = number;
            }
            text_ += rs->value(QStringLiteral("DETAIL")).str().trimmed() + kCrLf + kCrLf;
        }
    } catch (const db::Error& e) {
        // a note that cannot be read ends the text where it is
        showText();
        ui::MsgBox(QStringLiteral("Load: (20) ") + e.description());
        return;
    }
    showText();
}

void F_EVOLUTION::onActivate() {
    setCaptionFromModules();
    appendNotes();
}

void F_EVOLUTION::choose() {
    // An empty choice only clears the number box; the notes on display and product_ stay as they
    // were.
    if (DBC_Choix->currentText().isEmpty()) {
        CTX_Choix->clear();
        return;
    }
    CTX_Choix->setText(DBC_Choix->boundText());
    product_ = DBC_Choix->boundText();
    // appendNotes only adds, so the former product's notes must be dropped first.
    text_.clear();
    try {
        openNotes();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Load: (20) ") + e.description());
    }
    setCaptionFromModules();
    appendNotes();
}

void F_EVOLUTION::showText() {
    // The box shows lines by their line feeds; the text keeps its CR LF.
    QString shown = text_;
    CTX_EVOLUTION->setPlainText(shown.replace(kCrLf, QStringLiteral("\n")));
}

void F_EVOLUTION::onResize() {
    if (state() == ui::vbMinimized) return;
    // A hidden chooser counts as height 0, which lets the text start at the top; a visible one of
    // 600 twips pushes it down by 600.
    const int chooserHeight = chooser_ ? ui::twipsGeometry(FRM_Choix).height() : 0;
    const int width = widthTwips() - 100;
    const int height = clientHeightTwips() - chooserHeight;
    if (width <= 0 || height <= 0) return;  // smaller than the chooser: left as it was
    QRect frame = ui::twipsGeometry(FRM_Choix);
    // Only the width follows the window: 9700 twips give 9600, the width set in the constructor.
    ui::setTwipsGeometry(FRM_Choix, {0, frame.top(), width, frame.height()});
    ui::setTwipsGeometry(CTX_EVOLUTION, {0, chooserHeight, width, height});
}

}  // namespace settings
