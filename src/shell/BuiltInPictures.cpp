/*
 * Paints two pictures in code, so that no image file is needed. Each is drawn on the first call,
 * kept in a static and returned as a QPixmap that shares its pixels. QPixmap needs a running GUI
 * application, so neither function may be called before that exists.
 */
#include "shell/BuiltInPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace shell {

QPixmap menuBackgroundPicture() {
    static const QPixmap picture = [] {
        // At 15 twips to the pixel, 1250 x 15 is 18750 and 30 x 15 is 450.
        QPixmap p(1250, 30);  // 18750 x 450 twips
        QPainter painter(&p);
        QLinearGradient g(0, 0, p.width(), 0);
        g.setColorAt(0, kMenuBackground.lighter(118));
        g.setColorAt(0.5, kMenuBackground);
        g.setColorAt(1, kMenuBackground.darker(112));
        painter.fillRect(p.rect(), g);
        painter.setPen(kMenuBackground.darker(135));
        // Rows count from 0, so the dark edge lies on row 29, the last of 30.
        painter.drawLine(0, p.height() - 1, p.width(), p.height() - 1);
        return p;
    }();
    return picture;
}

QPixmap welcomePicture() {
    static const QPixmap picture = [] {
        QPixmap p(800, 602);  // 12000 x 9030 twips
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, p.height());
        sky.setColorAt(0, kMenuBackground.lighter(125));
        sky.setColorAt(1, QColor(28, 58, 120));
        painter.fillRect(p.rect(), sky);

        // A few stacked crates: the stock the program keeps.
        const QColor crate(196, 150, 92);
        // Rows hold 3, 2 and 1 crates. Each row starts 48 pixels further right, half the 96-pixel
        // step, so a crate sits over the gap below: x is 260, 356, 452, then 308, 404, then 356.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col <= 2 - row; ++col) {
                const QRect box(260 + col * 96 + row * 48, 420 - row * 76, 88, 70);
                painter.fillRect(box, crate.darker(100 + 8 * row));
                painter.setPen(QPen(crate.darker(160), 2));
                painter.drawRect(box);
                painter.drawLine(box.topLeft(), box.bottomRight());
            }
        // The bottom crates cover y 420 to 489, so a band starting at 490 makes them stand on it.
        painter.fillRect(QRect(0, 490, p.width(), p.height() - 490), kWelcomeBackground);

        QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
        painter.setFont(title);
        painter.setPen(QColor(255, 255, 255, 235));
        painter.drawText(QRect(0, 90, p.width(), 70), Qt::AlignCenter, QStringLiteral("NOLURANK"));
        QFont subtitle(QStringLiteral("DejaVu Sans"), 16);
        painter.setFont(subtitle);
        painter.drawText(QRect(0, 165, p.width(), 36), Qt::AlignCenter, QStringLiteral("Gestion des stocks"));
        return p;
    }();
    return picture;
}

}  // namespace shell
