// Floating-point faults are found by explicit checks and carry the platform's messages.
#include "core/CalcError.h"
#include "core/Checked.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const core::CalcError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(Checked, FaultMessages)
{
    EXPECT_EQ(messageOf([] { core::divide(1, 0); }), QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(messageOf([] { core::divide(-5, 0); }), QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(messageOf([] { core::divide(0, 0); }), QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(messageOf([] { core::store(core::Extended(DBL_MAX) * 2); }),
              QStringLiteral("Floating point overflow."));
    EXPECT_EQ(messageOf([] { core::store(-core::Extended(DBL_MAX) * 2); }),
              QStringLiteral("Floating point overflow."));
    EXPECT_EQ(core::invalidNumberMessage(QStringLiteral("")),
              QStringLiteral("'' is not a valid floating point value."));
}

TEST(Checked, StoreRoundsExtendedToDouble)
{
    // An extended intermediate keeps bits a double would lose until it is stored.
    const core::Extended third = core::divide(1, 3);
    EXPECT_NE(static_cast<core::Extended>(core::store(third)), third);
    EXPECT_EQ(core::store(third), 1.0 / 3.0);
    // Underflow passes silently.
    EXPECT_EQ(core::store(core::Extended(DBL_MIN) * DBL_MIN), 0.0);
    EXPECT_EQ(core::divide(6, 3), 2);
}

} // namespace
