/*
 * Builds the article list inside a caller's window and turns its keys, double clicks and buttons
 * into the caller's callbacks. The result is a plain struct of pointers to widgets that belong to
 * their Qt parents, so a copy is usable only while the window lives. Typed keys and findCode both
 * move the list through findAtOrAfter. The pick callback is given no row; it can ask pickedRow.
 */
#include "bom/ArticlePickList.h"

#include "bom/FLIEN.h"

#include "services/ListOperations.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Placement.h"

#include <QGroupBox>
#include <QPushButton>

namespace bom {

void ArticlePickList::open() const {
    frame->raise();
    frame->show();
    grid->setFocus();
}

int ArticlePickList::pickedRow() const {
    const int row = grid->activeRow();
    // Row 0 holds the titles. Column 1 decides whether a row holds an article, so the first
    // PickColumn needs a field that is filled for every article.
    return row >= 1 && !grid->text(1, row).isEmpty() ? row : 0;
}

db::Recordset* ArticlePickList::findCode(const QString& code) const {
    findAtOrAfter(*data, *grid, code, true);
    db::Recordset* rs = data->recordset();
    // The search may stop on a later code, so the code is compared again, exactly and with regard
    // to case. The list has moved even when null is returned.
    return rs && rs->hasCurrent() && rs->value(QStringLiteral("TARTI_CODART")).str() == code ? rs : nullptr;
}

ArticlePickList makeArticlePickList(QWidget* window, const ArticlePickListLayout& layout,
                                    std::initializer_list<PickColumn> columns, std::function<void()> pick,
                                    std::function<void()> escape) {
    ArticlePickList l;
    l.data = ui::placed(new ui::DataControl(window), layout.dataName, QRect(0, 0, 0, 0));
    l.data->hide();
    l.data->setReadOnly(true);
    const int width = layout.frame.width(), height = layout.frame.height();
    l.frame = ui::placed(new QGroupBox(QStringLiteral("Liste des articles"), window), "FRM_ARTI", layout.frame);
    l.frame->setAutoFillBackground(true);
    l.grid = ui::placed(new ui::Grid(l.frame), "DBG_ListeArti", QRect(60, 300, width - 120, height - 1000));
    ui::Grid* g = l.grid;
    g->setMaxCols(int(columns.size()));
    int c = 1;
    for (const PickColumn& column : columns) {
        g->setText(c, 0, QString::fromUtf8(column.title));
        g->setDataField(c, QString::fromLatin1(column.field));
        g->setColWidth(c, column.width);
        ++c;
    }
    g->setRow(-1);
    g->setCol(-1);
    g->setLock(true);
    g->setEnterAction(ui::EnterAction::None);
    g->setDataSource(l.data);

    static const char* const tags[] = {"Sélection de lignes de la liste", "Recherche dans la liste", "Classement de la liste",
                                       "Restauration de la liste initiale"};
    static const char* const texts[] = {"Sélection", "Recherche", "Tri", "Restaurer"};
    ui::DataControl* data = l.data;
    // The index ties together text, tooltip, position and the operation given to Recherche_Rapide:
    // 2 is "Tri", at 60 + 2 * 1500 = 3060 twips.
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = ui::placed(new QPushButton(QString::fromUtf8(texts[i]), l.frame), layout.opsName,
                                    QRect(60 + i * 1500, height - 600, 1440, 420), i);
        b->setToolTip(QString::fromUtf8(tags[i]));
        ui::setTag(b, QString::fromUtf8(tags[i]));
        QObject::connect(b, &QPushButton::clicked, l.frame, [data, g, i] { services::Recherche_Rapide(*data, *g, qint16(i)); });
        l.ops[size_t(i)] = b;
    }
    // The fourth list button ends at 6000 twips and this one starts at width - 1600, so a frame
    // narrower than 7600 would make them overlap.
    if (layout.closeButton) {
        l.close = ui::placed(new QPushButton(QStringLiteral("&Fermer"), l.frame), "Cmd_FermerArti",
                             QRect(width - 1600, height - 600, 1440, 420));
        l.close->setToolTip(QStringLiteral("Fermer la fenêtre"));
        QObject::connect(l.close, &QPushButton::clicked, l.frame, escape);
    }
    // Each handled key is set to 0. One character is searched at a time, without adding to the
    // previous one: Key_C gives 'A' + 2, "C". Enter calls pick without testing the row, so an
    // empty list reaches the callback too.
    QObject::connect(g, &ui::Grid::keyDown, l.frame, [data, g, pick, escape](int& key, Qt::KeyboardModifiers) {
        QString typed;
        if (key >= Qt::Key_0 && key <= Qt::Key_9) typed = QString(QChar('0' + key - Qt::Key_0));  // keypad digits too
        if (key >= Qt::Key_A && key <= Qt::Key_Z) typed = QString(QChar('A' + key - Qt::Key_A));
        if (!typed.isEmpty()) {
            key = 0;
            findAtOrAfter(*data, *g, typed, true);
        } else if (isEnterKey(key)) {
            key = 0;
            pick();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            escape();
        }
    });
    QObject::connect(g, &ui::Grid::dblClick, l.frame, [pick](int, int row) {
        if (row > 0) pick();
    });
    return l;
}

}  // namespace bom
