/*
 * Lists the report files that share a prefix in a folder, one row for each variant, and turns the
 * chosen row back into a file name. The caller fills CTX_PATH and CTX_PREFRPT before activation,
 * when onActivate reads them, and afterwards takes the name from CTX_NOMRPT. An empty CTX_NOMRPT
 * means that nothing was chosen or found. The rows hold only the variant, so resultOf has to
 * rebuild the name from the prefix, the row and the extension.
 */
#include "services/FCHXRPT.h"

#include "services/Choix_Modele.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/ui/Controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace services {

namespace {
// Windows file names cannot contain an asterisk, so this label cannot clash with a real variant
// there.
const QString kStandard = QStringLiteral("*STANDARD*");
}

FCHXRPT::FCHXRPT() : ui::Form(QStringLiteral("FCHXRPT")) {
    // A dialog without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Choix du modèle d'impression (.rpt)"));
    setFixedSize(330, 300);
    DBG_Liste = new QListWidget(this);
    ui::setControlName(DBG_Liste, QStringLiteral("DBG_Liste"));
    DBG_Liste->setGeometry(10, 10, 310, 210);
    // The hand-over boxes sit hidden behind the list.
    CTX_PATH = new QLineEdit(this);
    ui::setControlName(CTX_PATH, QStringLiteral("CTX_PATH"));
    CTX_PATH->setGeometry(10, 10, 100, 20);
    CTX_PATH->hide();
    CTX_PREFRPT = new QLineEdit(this);
    ui::setControlName(CTX_PREFRPT, QStringLiteral("CTX_PREFRPT"));
    CTX_PREFRPT->setGeometry(10, 40, 100, 20);
    CTX_PREFRPT->hide();
    CTX_NOMRPT = new QLineEdit(this);
    ui::setControlName(CTX_NOMRPT, QStringLiteral("CTX_NOMRPT"));
    CTX_NOMRPT->setGeometry(10, 228, 310, 24);
    CTX_NOMRPT->setReadOnly(true);
    Cmd_Ok = new QPushButton(QStringLiteral("OK"), this);
    ui::setControlName(Cmd_Ok, QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setGeometry(120, 262, 95, 28);
    Cmd_Annule = new QPushButton(QStringLiteral("Annuler"), this);
    ui::setControlName(Cmd_Annule, QStringLiteral("Cmd_Annule"));
    Cmd_Annule->setGeometry(225, 262, 95, 28);

    DBG_Liste->installEventFilter(this);
    // The row is -1 when the list has no current item, and resultOf needs a real row because it
    // dereferences the item.
    connect(DBG_Liste, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) CTX_NOMRPT->setText(resultOf(row));
    });
    connect(DBG_Liste, &QListWidget::itemDoubleClicked, this, [this] { takeActiveRow(); });
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] { takeActiveRow(); });
    connect(Cmd_Annule, &QPushButton::clicked, this, [this] { cancel(); });
}

void FCHXRPT::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
}

void FCHXRPT::onActivate() {
    // Without this, selecting row 0 below would run the currentRowChanged handler and replace the
    // first file's name as found with the one resultOf builds.
    const QSignalBlocker quiet(DBG_Liste);
    DBG_Liste->clear();
    const QString prefix = CTX_PREFRPT->text();
    const QStringList files = templateFiles(CTX_PATH->text(), prefix, QStringLiteral(".rpt"));
    // value(0) gives an empty string when no file matches, where an index operator would be out of
    // range.
    CTX_NOMRPT->setText(files.value(0));
    for (const QString& file : files) {
        // The 4 is the length of ".rpt". With the prefix "FACT", "FACT_EN.rpt" gives the row "_EN"
        // and "FACT.rpt" gives an empty variant, shown as the standard row.
        const QString variant = file.mid(prefix.size()).chopped(4);
        DBG_Liste->addItem(variant.isEmpty() ? kStandard : variant);
    }
    if (DBG_Liste->count() > 0) DBG_Liste->setCurrentRow(0);
    DBG_Liste->setFocus();
}

QString FCHXRPT::resultOf(int row) const {
    const QString variant = DBG_Liste->item(row)->text();
    // The reverse of the cut in onActivate: "FACT" and "_EN" give "FACT_EN.RPT", and the standard
    // row gives "FACT.RPT".
    return CTX_PREFRPT->text() + (variant == kStandard ? QString() : variant) + QStringLiteral(".RPT");
}

void FCHXRPT::takeActiveRow() {
    const int row = DBG_Liste->currentRow();
    // With an empty list CTX_NOMRPT keeps the empty text set by onActivate, so OK then returns the
    // same result as a refusal.
    if (row >= 0) CTX_NOMRPT->setText(resultOf(row));
    hide();
}

void FCHXRPT::escape() {
    CTX_NOMRPT->clear();
    hide();
}

void FCHXRPT::cancel() {
    CTX_NOMRPT->clear();
    hide();
    // Unlike Esc, which leaves the form loaded but hidden, the button also unloads it.
    unload();
}

bool FCHXRPT::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBG_Liste && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeActiveRow();
            return true;
        }
        if (key == Qt::Key_Escape) {
            escape();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace services
