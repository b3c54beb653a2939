#include "toolkit/Settings.h"

#include "toolkit/AppTitle.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QVariantMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace toolkit::settings {

namespace {

struct State {
    bool examined = false;
    bool told = false; // the refusal said on standard error
    Access access;
    QVariantMap memory; // the settings of this run when they are not kept
};

State& state()
{
    static State s;
    return s;
}

// The program sets no organisation; the settings are filed under its title alone, one file
// (or registry key) of its own. One is made for each read or write, as before: QSettings
// keeps the parsed file and reads it again only when it has changed on disk.
std::unique_ptr<QSettings> settingsFile()
{
    return std::make_unique<QSettings>(QSettings::UserScope, appTitle());
}

// Where QSettings would keep the program's settings, learnt without opening that file: a
// QSettings of another name reads its own file (absent) on being made, and names it in the
// same folder with the same ending.
QString settingsPath()
{
    const QString probe = appTitle() + QStringLiteral(" settings probe");
    const QString name = QSettings(QSettings::UserScope, probe).fileName();
    const qsizetype at = name.lastIndexOf(probe);
    if (at < 0)
        return QString();
    return name.left(at) + appTitle() + name.mid(at + probe.size());
}

#ifdef Q_OS_UNIX
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something other than a plain file");
}

// Why the file at `path` must not be opened as settings, or nothing when it may: it is absent
// (the first run), a plain file of a sane size, or a link to one.
QString refusal(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    QString link;
    if (S_ISLNK(st.st_mode)) {
        // Written through, a link to nothing would be replaced by a file or make one elsewhere.
        if (::stat(native.constData(), &st) != 0)
            return QStringLiteral("is a link to nothing");
        link = QStringLiteral("a link to ");
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is %1%2").arg(link, kindOf(st.st_mode));
    if (st.st_size > kLargestFile)
        return QStringLiteral("is %1 MB, too large for a settings file").arg(double(st.st_size) / (1024 * 1024), 0, 'f', 1);
    return QString();
}
#endif

QString examine(const QString& path)
{
#ifdef Q_OS_UNIX
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return refusal(path);
#else
    Q_UNUSED(path);
#endif
    return QString();
}

// A line for standard error: the path's control characters shown as escapes, not obeyed by the terminal.
QByteArray escapedLine(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return (out + QLatin1Char('\n')).toLocal8Bit();
}

void refuse(const QString& why)
{
    State& s = state();
    s.access.kept = false;
    s.access.reason = why;
    s.memory.clear();
    if (!s.told) {
        s.told = true;
        const QByteArray line = escapedLine(notice());
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}

// Whether the settings file is used for the next read or write.
bool kept()
{
    State& s = state();
    if (!s.examined) {
        s.examined = true;
        s.access = Access{true, settingsPath(), QString()};
    } else if (!s.access.kept) {
        return false;
    }
    if (const QString why = examine(s.access.path); !why.isEmpty())
        refuse(why);
    return s.access.kept;
}

QVariant get(const QString& key)
{
    if (!kept())
        return state().memory.value(key);
    const auto settings = settingsFile();
    return settings->value(key);
}

void set(const QString& key, const QVariant& value)
{
    if (!kept()) {
        state().memory.insert(key, value);
        return;
    }
    const auto settings = settingsFile();
    settings->setValue(key, value);
}

void drop(const QString& key)
{
    if (kept()) {
        const auto settings = settingsFile();
        settings->remove(key);
        return;
    }
    QVariantMap& memory = state().memory;
    memory.remove(key);
    const QString below = key + QLatin1Char('/');
    for (auto it = memory.begin(); it != memory.end();)
        it = it.key().startsWith(below) ? memory.erase(it) : std::next(it);
}

QStringList childKeys(const QString& group)
{
    if (kept()) {
        const auto settings = settingsFile();
        settings->beginGroup(group);
        return settings->childKeys();
    }
    QStringList keys;
    const QString below = group + QLatin1Char('/');
    for (auto it = state().memory.cbegin(); it != state().memory.cend(); ++it)
        if (it.key().startsWith(below) && !it.key().mid(below.size()).contains(QLatin1Char('/')))
            keys << it.key().mid(below.size());
    return keys;
}

bool isList(const QVariant& v)
{
    return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
}

// A stored value as the text it is written as, or none when it is absent or a list.
std::optional<QString> storedText(const QString& key)
{
    const QVariant v = get(key);
    if (!v.isValid() || isList(v) || !v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

} // namespace

const Access& access()
{
    kept();
    return state().access;
}

QString notice()
{
    const Access& a = access();
    if (a.kept)
        return QString();
    return QStringLiteral("Settings are not kept: %1 %2; the program runs on its defaults.")
        .arg(QDir::toNativeSeparators(a.path), a.reason);
}

void reexamine() { state() = State{}; }

void clearAll()
{
    if (kept()) {
        const auto settings = settingsFile();
        settings->clear();
    }
    state().memory.clear();
}

std::optional<double> Number::stored() const
{
    const std::optional<QString> text = storedText(key);
    bool ok = false;
    const double value = text ? text->toDouble(&ok) : 0;
    if (!ok || !(value >= least && value <= most))
        return std::nullopt;
    return value;
}

void Number::write(double value) const { set(key, value); }

std::optional<int> Count::stored() const
{
    const std::optional<QString> text = storedText(key);
    bool ok = false;
    const int value = text ? text->toInt(&ok) : 0;
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

void Count::write(int value) const { set(key, value); }

bool Switch::read() const
{
    const std::optional<QString> text = storedText(key);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

void Switch::write(bool on) const { set(key, on); }

std::optional<QString> Text::stored() const
{
    std::optional<QString> text = storedText(key);
    if (text && !choices.isEmpty() && !choices.contains(*text))
        return std::nullopt;
    return text;
}

void Text::write(const QString& text) const { set(key, text); }

namespace {
QStringList keptPaths(const QStringList& paths, int most)
{
    QStringList kept;
    for (const QString& path : paths)
        if (!path.isEmpty() && kept.size() < most)
            kept << path;
    return kept;
}
} // namespace

QStringList PathList::read() const
{
    const QVariant v = get(key);
    if (!v.isValid() || (!isList(v) && v.typeId() != QMetaType::QString))
        return {};
    return keptPaths(v.toStringList(), most);
}

void PathList::write(const QStringList& paths) const { set(key, keptPaths(paths, most)); }

QStringList TextList::read() const
{
    const QVariant v = get(key);
    if (!v.isValid() || (!isList(v) && v.typeId() != QMetaType::QString))
        return {};
    return keptPaths(v.toStringList(), most);
}

void TextList::write(const QStringList& lines) const { set(key, keptPaths(lines, most)); }

namespace {
const QString kGeometry = QStringLiteral("/geometry");
const QString kFrame = QStringLiteral("/frame");

QRect storedRect(const QString& key)
{
    const QVariant v = get(key);
    return v.typeId() == QMetaType::QRect ? v.toRect() : QRect();
}
} // namespace

void Place::write(const QRect& geometry, const QRect& frame) const
{
    set(group + kGeometry, geometry);
    set(group + kFrame, frame);
}

std::optional<QRect> Place::read(const std::vector<QRect>& screens) const
{
    const QRect geometry = storedRect(group + kGeometry);
    const QRect frame = storedRect(group + kFrame);
    if (!geometry.isValid() || !frame.isValid() || !frame.contains(geometry))
        return std::nullopt;
    for (const QRect& screen : screens)
        if (screen.contains(frame))
            return geometry;
    return std::nullopt;
}

QStringList Table::names() const { return childKeys(group); }

QStringList Table::read(const QString& name) const
{
    const QVariant v = get(group + QLatin1Char('/') + name);
    if (!v.isValid() || (!isList(v) && v.typeId() != QMetaType::QString))
        return {};
    return v.toStringList();
}

void Table::write(const QString& name, const QStringList& words) const { set(group + QLatin1Char('/') + name, words); }

void Table::remove(const QString& name) const { drop(group + QLatin1Char('/') + name); }

} // namespace toolkit::settings
