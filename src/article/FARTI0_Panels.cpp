// The side panels of the article card: the movement history, the purchase
// tariffs, the buttons that open and close every floating panel, the
// article's attached file and its documents in the document-link program.
// The panels only read.

#include "article/FARTI0.h"

#include "services/LienDocumentaire.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/os/OpenWith.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPixmap>
#include <QPushButton>

namespace article {

using shell::TRAD;

namespace {

// The grid's own handling of a key, as if the user had pressed it there.
void pressInGrid(ui::Grid* grid, int key) {
    int pressed = key;
    emit grid->keyDown(pressed, Qt::NoModifier);
}

// A program, a library, a script or a desktop launcher: opened, it would run.
bool runsWhenOpened(const QFileInfo& file) {
    if (file.isExecutable()) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char* kind : {"application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
                             "application/x-shellscript", "application/x-desktop", "application/x-msdownload",
                             "application/x-ms-dos-executable", "application/x-msi", "application/x-bat",
                             "application/x-java-archive"})
        if (type.inherits(QString::fromLatin1(kind))) return true;
    return false;
}

}  // namespace

void FARTI0::connectSidePanels() {
    connect(CMD_Nomenc, &QPushButton::clicked, this, [this] { CMD_Nomenc_Click(); });
    connect(Cmd_Fermer_Decomp, &QPushButton::clicked, this, [this] { Cmd_Fermer_Decomp_Click(); });
    connect(Cmd_Histo, &QPushButton::clicked, this, [this] {
        Masquer_Panneaux();
        Affiche_Histo();
    });
    connect(Cmd_Tarifs, &QPushButton::clicked, this, [this] {
        Masquer_Panneaux();
        Affiche_Tarifs();
    });
    connect(Cmd_NumPlan, &QPushButton::clicked, this, [this] {
        Frm_HistNP->show();
        Frm_HistNP->raise();
        Focus_Controle(DBG_HISTNP);
    });
    // Each close button hands Escape to its panel's grid, which closes the panel.
    for (auto [button, grid] : {std::pair{Cmd_Fermer_Histo, DBG_TMVTS}, std::pair{Cmd_Fermer_Tarifs, DBG_Tarifs},
                                std::pair{Cmd_Fermer_HistNP, DBG_HISTNP}, std::pair{Cmd_Fermer_Fourn, DBG_TFOU},
                                std::pair{Cmd_Fermer_Indq, DBG_INDQ}})
        connect(button, &QPushButton::clicked, this, [grid = grid] {
            Focus_Controle(grid);
            pressInGrid(grid, Qt::Key_Escape);
        });
    // The list buttons do what F4 does in their box.
    connect(Cmd_Lst_Fourn, &QPushButton::clicked, this, [this] {
        Focus_Controle(CTX_TARTI_FOURN);
        Fournisseur_F4();
    });
    connect(Cmd_Lst_Indq, &QPushButton::clicked, this, [this] {
        Focus_Controle(CTX_TARTI_CODINDQ);
        Indicateur_Key(QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
    });
    connect(Cmd_Images, &QPushButton::clicked, this, [this] { Cmd_Images_Click(); });
}

// The button strip of a panel along its bottom edge, as wide as the panel.
void FARTI0::placeStrip(QWidget* panel, QWidget* strip) {
    strip->setGeometry(0, panel->height() - strip->height(), panel->width(), strip->height());
}

void FARTI0::Affiche_Histo() {
    const shell::ParamGBlock& par = shell::ParamG;
    try {
        placeStrip(FRM1_HISTO, Frm_boutons_Histo);
        db::Recordset* rs = DBD_TARTI->recordset();
        if (!rs || (rs->bof() && rs->eof())) return;
        // Sites and locations only where the firm has them; hidden for the life of the window.
        if (!par.Par_MultiSite) {
            DBG_TMVTS->setColHidden(5, true);
            DBG_TMVTS->setColHidden(7, true);
            if (!par.Par_MultiEmpl) {
                DBG_TMVTS->setColHidden(6, true);
                DBG_TMVTS->setColHidden(8, true);
            }
        }
        if (Histo_A_Recharger) {
            Histo_A_Recharger = false;
            DBG_TMVTS->setMaxRows(0);
            DBD_Tmvts_Liste->setRecordSource(
                QStringLiteral("select * from TMVTS where TMVTS_CODART = ? order by TMVTS_NUM desc"),
                {CTX_TARTI_CODART->text()});
            DBD_Tmvts_Liste->refresh();
        }
        FRM1_HISTO->raise();
        FRM1_HISTO->show();
        Focus_Controle(DBG_TMVTS);
    } catch (const std::exception&) {
        showError(QStringLiteral("Affiche_Histo"));
    }
}

void FARTI0::Affiche_Tarifs() {
    placeStrip(Frm_tarifs, Frm_Boutons_Tarifs);
    if (shell::Path_Achat.isEmpty()) return;
    DBG_Tarifs->setMaxRows(0);
    DBD_TARIFS->setRecordSource(QStringLiteral("select * from TTRF where TTRF_CODART = ?"), {CTX_TARTI_CODART->text()});
    DBD_TARIFS->refresh();
    Frm_tarifs->raise();
    Frm_tarifs->show();
    Focus_Controle(DBG_Tarifs);
}

// The attached file: a picture is shown on the card, any other file is
// handed to the desktop's viewer for its kind; a file that would run is
// never opened. The name must be a plain file name of the pictures' folder.
void FARTI0::Affiche_Image() {
    OLE1->clear();
    const QString name = CTX_TARTI_FIC_IMAGE->text();
    if (!name.isEmpty()) {
        const QString path = shell::ParamG.Par_PATH_IMAGE + name;
        const bool plainName = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                               !name.contains(QStringLiteral(".."));
        const QFileInfo file(path);
        if (plainName && file.isFile()) {
            QImageReader reader(path);
            const QImage picture = reader.canRead() ? reader.read() : QImage();
            if (!picture.isNull()) {
                OLE1->setPixmap(QPixmap::fromImage(picture));
                return;
            }
            if (!runsWhenOpened(file) && os::openWithAssociatedProgram(path)) return;
            ui::MsgBox(TRAD(QStringLiteral("Ce fichier ne peut pas être ouvert : ")) + path, ui::vbOKOnly);
        } else {
            ui::Beep();
            ui::MsgBox(TRAD(QStringLiteral("Fichier ")) + path + TRAD(QStringLiteral(" non trouvé.")), ui::vbOKOnly);
        }
    }
    Focus_Controle(CTX_TARTI_FIC_IMAGE);
}

// The article's documents: a document-link window already on this project is
// closed, then the program is started again on the article.
void FARTI0::Cmd_Images_Click() {
    const QString project = QString::fromLatin1(services::kArticleProject);
    if (shell::Chercher_Fenetre(project) != 0) shell::Fermer_Fenetres(project);
    services::Lien_Documentaire(project, CTX_TARTI_CODART->text());
}

}  // namespace article
