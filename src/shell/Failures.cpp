/*
 * Turns a caught exception into the text of the start-up's message boxes: a db::Error supplies its
 * own number and description, any other exception gives 0 and its what() text.
 */
#include "shell/Failures.h"

#include "platform/db/Error.h"
#include "platform/ui/MsgBox.h"

namespace shell {

int errorNumber(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::Error*>(&e)) return d->number();
    return 0;
}

QString errorDescription(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::Error*>(&e)) return d->description();
    return QString::fromLocal8Bit(e.what());
}

void reportFailure(const QString& prefix, const std::exception& e, const QString& separator) {
    ui::MsgBox(prefix + QString::number(errorNumber(e)) + separator + errorDescription(e), ui::vbOKOnly);
}

}  // namespace shell
