#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace cases {

// Appends `bytes` to the file at `path` from another process, as a platform or a script that
// goes on writing a history does: the reader sees the file grow under it, not a write of its own.
inline void appendFromAnotherProcess(const QString& path, const QByteArray& bytes)
{
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat >> \"$0\""), path});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write(bytes);
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);
}

} // namespace cases
