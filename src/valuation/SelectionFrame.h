#pragma once
// The frame "Sélection" of the windows that work on a set of articles: the
// criteria boxes of the window's variant with their captions, Enter moving to
// the next box, the whole text selected on entering a box, and, in the
// sales-price and lot windows, the checks of type, sub-type and unit on
// leaving them.

#include "valuation/Selection_Articles.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;

namespace valuation {

class SelectionFrame : public QGroupBox {
    Q_OBJECT

public:
    // twips: the frame's place in its window.
    SelectionFrame(QWidget* parent, SelectionVariant variant, const QRect& twips);

    // Captions the free-field boxes from the general parameters; a box whose
    // caption is empty is hidden with its label.
    void captionFreeFields(const QString& lab1, const QString& lab2, const QString& lab3);

    SelectionCriteria criteria() const;
    SelectionVariant variant() const { return variant_; }
    // Selection_Articles on the boxes as they stand.
    ArticleSelection selection() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkOnLeave(QLineEdit* box);
    void refuse(QLineEdit* box, const QString& message, bool beep);

    SelectionVariant variant_;
    QLineEdit *CTX_ArtiDeb = nullptr, *CTX_ArtiFin = nullptr, *CTX_Unite = nullptr, *CTX_Type = nullptr,
              *CTX_SOUS_TYPE = nullptr, *CTX_Fourn = nullptr, *CTX_USER1 = nullptr, *CTX_USER2 = nullptr,
              *CTX_USER3 = nullptr;
    QLabel *CTL_User1 = nullptr, *CTL_USER2 = nullptr, *CTL_USER3 = nullptr;
    QString labels_[3];
    bool checking_ = false;
};

}  // namespace valuation
