/*
 * Builds the calculators' error texts and throws them as CalcError, so that each fault has its
 * wording in one place.
 */
#include "core/CalcError.h"

namespace core {

// The `extern` declarations in the header give these constants external linkage; without them a
// const pointer would be private to this file.
const char* const kDivisionByZeroMessage = "Floating point division by zero.";
const char* const kInvalidOperationMessage = "Invalid floating point operation.";
const char* const kOverflowMessage = "Floating point overflow.";

// The base class keeps a UTF-8 copy for what().
CalcError::CalcError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QString invalidNumberMessage(const QString& cutText)
{
    return QStringLiteral("'%1' is not a valid floating point value.").arg(cutText);
}

void throwInvalidNumber(const QString& cutText) { throw CalcError(invalidNumberMessage(cutText)); }
void throwDivisionByZero() { throw CalcError(QString::fromLatin1(kDivisionByZeroMessage)); }
void throwInvalidOperation() { throw CalcError(QString::fromLatin1(kInvalidOperationMessage)); }
void throwOverflow() { throw CalcError(QString::fromLatin1(kOverflowMessage)); }

} // namespace core
