#include "bom/BomControls.h"

#include "shell/Globals.h"

#include "platform/ui/Placement.h"

#include <QLineEdit>

namespace bom {

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength, bool locked) {
    auto* b = ui::placed(new QLineEdit(parent), name, twips);
    if (maxLength > 0) b->setMaxLength(maxLength);
    b->setReadOnly(locked);
    if (locked) b->setFocusPolicy(Qt::NoFocus);
    return b;
}

bool isFamilyCode(const QString& code) {
    return !shell::DB_Stock.scalar(QStringLiteral("SELECT 1 FROM TFAM WHERE TFAM_CODE = ?"), {code}).isNull();
}

}  // namespace bom
