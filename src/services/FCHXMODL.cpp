/*
 * Lets the user pick one variant among the template files that share a folder and a prefix, and
 * leaves the result in a text box for the caller to read. The inputs CTX_PATH and CTX_PREFDOT have
 * to be filled before the window is activated, because onActivate builds the list from them. A
 * choice ends in takeActiveRow and a refusal in giveUp. Both only hide the form, so its boxes can
 * still be read afterwards.
 */
#include "services/FCHXMODL.h"

#include "services/Choix_Modele.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace services {

namespace {
// Label of the row for the bare prefix. takeActiveRow compares the row's text with it to turn the
// label back into an empty variant, so both places must use this one constant.
const QString kStandard = QStringLiteral("*Standard*");
}

FCHXMODL::FCHXMODL() : ui::Form(QStringLiteral("FCHXMODL")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Choix du modèle de document WORD (.dot)"));
    setFixedSize(330, 300);
    DBG_Liste = new QListWidget(this);
    ui::setControlName(DBG_Liste, QStringLiteral("DBG_Liste"));
    DBG_Liste->setGeometry(10, 10, 310, 210);
    CTX_PATH = new QLineEdit(this);
    ui::setControlName(CTX_PATH, QStringLiteral("CTX_PATH"));
    CTX_PATH->hide();
    CTX_PREFDOT = new QLineEdit(this);
    ui::setControlName(CTX_PREFDOT, QStringLiteral("CTX_PREFDOT"));
    CTX_PREFDOT->hide();
    CTX_NOMDOT = new QLineEdit(this);
    ui::setControlName(CTX_NOMDOT, QStringLiteral("CTX_NOMDOT"));
    CTX_NOMDOT->setGeometry(10, 228, 310, 24);
    CTX_NOMDOT->setReadOnly(true);
    CHK_PDF = new QCheckBox(QStringLiteral("Générer un fichier PDF"), this);
    ui::setControlName(CHK_PDF, QStringLiteral("CHK_PDF"));
    CHK_PDF->hide();
    Check1 = new QCheckBox(QStringLiteral("Générer un fichier XML"), this);
    ui::setControlName(Check1, QStringLiteral("Check1"));
    Check1->hide();
    Cmd_Ok = new QPushButton(QStringLiteral("OK"), this);
    ui::setControlName(Cmd_Ok, QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setGeometry(120, 262, 95, 28);
    Cmd_Annule = new QPushButton(QStringLiteral("Annuler"), this);
    ui::setControlName(Cmd_Annule, QStringLiteral("Cmd_Annule"));
    Cmd_Annule->setGeometry(225, 262, 95, 28);

    DBG_Liste->installEventFilter(this);
    connect(DBG_Liste, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) CTX_NOMDOT->setText(folderAndPrefix() + DBG_Liste->item(row)->text());
    });
    connect(DBG_Liste, &QListWidget::itemDoubleClicked, this, [this] { takeActiveRow(); });
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] { takeActiveRow(); });
    connect(Cmd_Annule, &QPushButton::clicked, this, [this] { giveUp(); });
}

void FCHXMODL::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
}

void FCHXMODL::onActivate() {
    shell::Traduire_Feuille(*this);
    // Stays in force to the end of the method: clearing, filling and selecting row 0 would
    // otherwise fire currentRowChanged and overwrite the text put in CTX_NOMDOT below.
    const QSignalBlocker quiet(DBG_Liste);
    DBG_Liste->clear();
    CTX_NOMDOT->setText(QString(CTX_PATH->text()).remove(QStringLiteral(".dot")));
    const QString prefix = CTX_PREFDOT->text();
    for (const QString& file : templateFiles(CTX_PATH->text(), prefix, QStringLiteral(".dot*"))) {
        // Cuts the prefix and the last four characters. With the prefix "LET", "LET_A.dot" gives
        // "_A" and "LET.dot" gives an empty variant. The pattern also lets in longer extensions:
        // "LET.dotx" leaves ".", which the test below counts as standard too.
        const QString variant = file.mid(prefix.size()).chopped(4);
        const QString trimmed = variant.trimmed();
        DBG_Liste->addItem(trimmed.isEmpty() || trimmed == QLatin1String(".") ? kStandard : variant);
    }
    if (DBG_Liste->count() > 0) DBG_Liste->setCurrentRow(0);
    DBG_Liste->setFocus();
}

QString FCHXMODL::folderAndPrefix() const { return CTX_PATH->text() + CTX_PREFDOT->text(); }

void FCHXMODL::takeActiveRow() {
    const int row = DBG_Liste->currentRow();
    if (row >= 0) {
        const QString variant = DBG_Liste->item(row)->text();
        // For the prefix "LET" and the row "_A" the result is the folder followed by "LET_A",
        // without an extension. The standard row gives the folder and "LET" alone.
        CTX_NOMDOT->setText(folderAndPrefix() + (variant == kStandard ? QString() : variant));
    }
    hide();
}

void FCHXMODL::giveUp() {
    // An empty result is how a refusal differs from a choice, so it must be cleared before the
    // form hides.
    CTX_NOMDOT->clear();
    hide();
}

bool FCHXMODL::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBG_Liste && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeActiveRow();
            // The key stops here, so neither the list nor the form handles it a second time.
            return true;
        }
        if (key == Qt::Key_Escape) {
            giveUp();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace services
