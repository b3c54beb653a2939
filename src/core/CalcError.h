#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// The one kind of failure a calculator can run into: a text that is no number, or a
// floating-point fault. Its message is the full text of the error box, full stop included.
class CalcError : public std::runtime_error {
public:
    explicit CalcError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// "'12a' is not a valid floating point value."
[[noreturn]] void throwInvalidNumber(const QString& cutText);
[[noreturn]] void throwDivisionByZero();
[[noreturn]] void throwInvalidOperation();
[[noreturn]] void throwOverflow();

QString invalidNumberMessage(const QString& cutText);
extern const char* const kDivisionByZeroMessage;
extern const char* const kInvalidOperationMessage;
extern const char* const kOverflowMessage;

} // namespace core
