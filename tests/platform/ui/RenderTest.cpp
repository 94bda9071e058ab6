// Pictures of windows in PNG files, French text and accents included.

#include "TempDir.h"
#include "UiTest.h"
#include "platform/ui/Render.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString french = QStringLiteral("Édition d'étiquettes : quantité réservée, « Échéance » à régler — ça, où, Œuvre");

// A small window with a label and a button, laid out by a layout.
class FETIQ : public ui::Form {
public:
    explicit FETIQ(const QString& text) : ui::Form(QStringLiteral("FETIQ")) {
        setCaption(QStringLiteral("Edition d'étiquettes"));
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("LBL_Titre"));
        layout->addWidget(label);
        auto* button = new QPushButton(QStringLiteral("Générer l'état"), this);
        button->setObjectName(QStringLiteral("Cmd_Imprimer"));
        layout->addWidget(button);
        setGeometryTwips(0, 0, 9000, 1800);
    }
    QLabel* label;
};

bool sameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

using RenderTest = UiTest;

TEST_F(RenderTest, a_window_renders_to_a_png_file_with_its_french_text) {
    testsupport::TempDir dir;
    FETIQ f(french);
    const QString path = dir.file(QStringLiteral("FETIQ.png"));
    ASSERT_TRUE(ui::renderToPng(f, path));  // not even shown

    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), f.size());
    // Text was drawn: the picture holds more than the background colour.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background;
    EXPECT_GT(drawn, 200);

    // Every character of the text has a glyph in the font the label uses.
    const QFontMetrics metrics(f.label->font());
    for (QChar c : french) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
}

TEST_F(RenderTest, accents_change_the_picture) {
    // An accented letter draws differently from the plain one and from a letter
    // the font lacks (which would all come out as the same empty box).
    FETIQ plain(QStringLiteral("e E c o"));
    FETIQ accented(QStringLiteral("é É ç ô"));
    const QImage a = ui::renderImage(plain);
    const QImage b = ui::renderImage(accented);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_FALSE(sameImage(a, b));
}

TEST_F(RenderTest, a_file_that_cannot_be_written_is_reported) {
    testsupport::TempDir dir;
    FETIQ f(french);
    EXPECT_FALSE(ui::renderToPng(f, dir.file(QStringLiteral("absent/FETIQ.png"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("absent/FETIQ.png"))));
}
