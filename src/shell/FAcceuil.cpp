#include "shell/FAcceuil.h"

#include "platform/db/Error.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Twips.h"
#include "shell/BuiltInPictures.h"
#include "shell/ScreenFit.h"
#include "shell/SettingsFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <optional>

namespace shell {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kInvalidPicture = 481;

QPixmap pictureFile(const QString& path) {
    if (!QFileInfo(path).isFile()) throw db::Error(kFileNotFound, QStringLiteral("Fichier introuvable : ") + path);
    QPixmap picture(path);
    if (picture.isNull()) throw db::Error(kInvalidPicture, QStringLiteral("Image incorrecte : ") + path);
    return picture;
}

}  // namespace

FAcceuil::FAcceuil() : ui::Form(QStringLiteral("FAcceuil")) {
    // A plain window: no title bar, no buttons of its own.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Below the picture, and in place of it when it is switched off, the
    // colour of the picture's lower edge.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWelcomeBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    setGeometryTwips(15, 15, 11970, 9000);

    Img_acceuil = new QLabel(this);
    ui::setControlName(Img_acceuil, QStringLiteral("Img_acceuil"));
    Img_acceuil->setScaledContents(true);
    Img_acceuil->setPixmap(welcomePicture());
    ui::setTwipsGeometry(Img_acceuil, QRect(0, 0, 12000, 9030));
}

void FAcceuil::onLoad() {
    // A picture named by the settings that cannot be loaded leaves the
    // built-in one; the window is still fitted, so that Haut_Zone holds the
    // free area under the main window, and the error is then reported.
    std::optional<db::Error> pictureError;
    if (Mire_Active) {
        if (!Mire_Produit.isEmpty()) {
            try {
                Img_acceuil->setPixmap(pictureFile(Mire_Produit));
            } catch (const db::Error& e) {
                pictureError = e;
            }
        }
        Img_acceuil->setVisible(true);
    } else {
        Img_acceuil->setVisible(false);
    }

    Ajuste_Ecran(*this, -1);
    Haut_Zone = ui::Screen::height() == 9000 ? 9000 : heightTwips();

    if (pictureError) throw *pictureError;
}

}  // namespace shell
