#pragma once
// How the start-up procedures report a failure: one message box naming the
// procedure, the error number and its description; then they go on, return
// their failure value, or end the program, as each one says.

#include <QString>
#include <exception>

namespace shell {

// The error number of a failure (0 when it carries none) and its description.
int errorNumber(const std::exception& e);
QString errorDescription(const std::exception& e);

// Shows prefix + number + separator + description, OK button only.
void reportFailure(const QString& prefix, const std::exception& e, const QString& separator = QStringLiteral(" : "));

}  // namespace shell
