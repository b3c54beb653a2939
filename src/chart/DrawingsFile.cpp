/*
 * Turns a chart's drawings into JSON and back, and keeps that text in one file per history.
 * readDrawings() loads through fromJson(), which takes a document whole or not at all, and moves a
 * refused file aside; writeDrawings() passes the text of toJson() to the saver. Nothing here
 * remembers a refused file between calls, so a caller that gets Read::locked must itself hold back
 * from writeDrawings() for that path.
 */
#include "chart/DrawingsFile.h"

#include "toolkit/Saver.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace chart::drawings {
namespace {

constexpr const char* kKind = "helixor-drawings";
// toJson() writes this number and fromJson() accepts no other, so raising it alone makes
// readDrawings() set existing files aside as damaged.
constexpr int kVersion = 1;
// A file of drawings is a few kilobytes; one far beyond is no file this program wrote.
constexpr qint64 kLargest = 4 * 1024 * 1024;

} // namespace

QString drawingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/drawings");
}

QString drawingsFile(const QString& folder, const QString& symbol, const QString& sourceFile)
{
    // Works on the first 40 characters, and what is not a letter, digit, dot or underscore becomes
    // an underscore: "A/B C" gives "A_B_C".
    QString safe;
    for (QChar c : symbol.left(40))
        safe += c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    // An empty symbol would leave the name starting at the dash, and a leading dot would hide the
    // file on Unix: ".X" becomes "prices.X".
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QStringLiteral("prices"));
    // The path is made absolute first, so a relative and a full spelling give the same eight hex
    // digits. A source file that is moved gets another name, and its drawings are no longer found.
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(sourceFile).absoluteFilePath().toUtf8(),
                                                       QCryptographicHash::Sha256).toHex().left(8);
    return folder + QLatin1Char('/') + safe + QLatin1Char('-') + QString::fromLatin1(digest) + QStringLiteral(".json");
}

QByteArray toJson(const std::vector<Drawing>& drawings)
{
    QJsonArray list;
    for (const Drawing& d : drawings) {
        QJsonArray points;
        for (const Anchor& a : d.anchors)
            points.append(QJsonObject{{QStringLiteral("time"), double(a.time)}, {QStringLiteral("price"), a.price}});
        // The tool is stored by name, not by enum value: tools may be reordered, but a renamed one
        // is no longer recognised. name() gives the colour as #RRGGBB, without its alpha.
        list.append(QJsonObject{{QStringLiteral("tool"), QLatin1String(info(d.tool).name)},
                                {QStringLiteral("points"), points},
                                {QStringLiteral("colour"), d.colour.name()},
                                {QStringLiteral("visible"), d.visible},
                                {QStringLiteral("extendLeft"), d.extendLeft}});
    }
    const QJsonObject root{{QStringLiteral("kind"), QLatin1String(kKind)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("drawings"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<std::vector<Drawing>> fromJson(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and a missing kind as empty text, so both are refused here.
    if (root.value(QStringLiteral("kind")).toString() != QLatin1String(kKind)
        || root.value(QStringLiteral("version")).toInt() != kVersion || !root.value(QStringLiteral("drawings")).isArray())
        return std::nullopt;
    std::vector<Drawing> drawings;
    // One bad drawing refuses the whole document. Were it skipped instead, the next save would
    // drop it for good.
    for (const QJsonValue& value : root.value(QStringLiteral("drawings")).toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject o = value.toObject();
        const QString name = o.value(QStringLiteral("tool")).toString();
        const auto& all = tools();
        const auto tool = std::find_if(all.begin(), all.end(), [&name](const ToolInfo& t) { return name == QLatin1String(t.name); });
        const QJsonArray points = o.value(QStringLiteral("points")).toArray();
        if (tool == all.end() || points.size() != tool->points)
            return std::nullopt;
        Drawing d;
        d.tool = tool->tool;
        for (const QJsonValue& p : points) {
            const QJsonValue time = p.toObject().value(QStringLiteral("time"));
            const QJsonValue price = p.toObject().value(QStringLiteral("price"));
            // A time is a moment of the calendar's years 1 … 9999, as a history's bars are.
            static const double earliest = double(QDate(1, 1, 1).toJulianDay()) * 86400;
            // The bound is exclusive and one day late, so the last second of 31 December 9999
            // still passes. Times count seconds from Julian day 0: 1 January of year 1 is day
            // 1721426, which makes earliest 148,731,206,400.
            static const double latest = double(QDate(9999, 12, 31).toJulianDay() + 1) * 86400;
            // A point that is not an object gives undefined values, which isDouble() turns away
            // too.
            if (!time.isDouble() || !price.isDouble() || !std::isfinite(price.toDouble())
                || !(time.toDouble() >= earliest && time.toDouble() < latest))
                return std::nullopt;
            d.anchors.push_back({qint64(time.toDouble()), price.toDouble()});
        }
        // From here on a fault does not refuse the document: an unreadable colour becomes the
        // tool's default, and a missing flag means shown and not extended.
        d.colour = QColor::fromString(o.value(QStringLiteral("colour")).toString());
        if (!d.colour.isValid())
            d.colour = defaultColour(d.tool);
        d.visible = o.value(QStringLiteral("visible")).toBool(true);
        d.extendLeft = o.value(QStringLiteral("extendLeft")).toBool(false);
        drawings.push_back(std::move(d));
    }
    return drawings;
}

Read readDrawings(const QString& path)
{
    Read read;
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return read;
    // A file too large, one that cannot be opened and one that cannot be parsed all leave this
    // empty and are set aside alike.
    std::optional<std::vector<Drawing>> parsed;
    if (file.size() <= kLargest && file.open(QIODevice::ReadOnly))
        parsed = fromJson(file.readAll());
    // Closed before the rename below, which Windows refuses for a file still held open.
    file.close();
    if (parsed) {
        read.drawings = std::move(*parsed);
        return read;
    }
    // Takes the first free name, ".damaged", then ".damaged-2", ".damaged-3", so that copies set
    // aside earlier stay.
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1").arg(n);
    const bool moved = QFile::rename(path, aside);
    read.locked = !moved;
    read.damage = moved ? QStringLiteral("The drawings file \"%1\" was damaged and is kept as \"%2\"; its drawings could not be read, and the chart starts without them.")
                              .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside))
                        : QStringLiteral("The drawings file \"%1\" was damaged and could not be kept aside; its drawings could not be read, and the chart starts without them and will not write over that file.")
                              .arg(QDir::toNativeSeparators(path));
    return read;
}

QString writeDrawings(const QString& path, const std::vector<Drawing>& drawings)
{
    // A file that is not there counts as removed; only a removal that fails returns a text.
    if (drawings.empty()) {
        if (QFileInfo(path).isFile() && !QFile::remove(path))
            return QStringLiteral("The file \"%1\" could not be removed.").arg(QDir::toNativeSeparators(path));
        return {};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = toJson(drawings);
    return toolkit::writeWholeFile(path, [&text](QIODevice& file) { return file.write(text) == text.size(); });
}

} // namespace chart::drawings
