#pragma once
// The input box: a prompt, a line to type in, OK and Cancel.

#include <QString>
#include <optional>

namespace ui {

// What the user typed, or "" when they cancelled. An empty title shows the
// program's name.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultValue = QString());

// The same box, telling Cancel (nullopt) from an empty answer given with OK.
std::optional<QString> InputBoxAnswer(const QString& prompt, const QString& title = QString(),
                                      const QString& defaultValue = QString());

}  // namespace ui
