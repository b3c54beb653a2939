#pragma once

#include "chart/Drawings.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A history's drawings kept between runs: one JSON file per history, in a folder of the
// user's data location, named after the history's symbol and the file it was read from (two
// files of one symbol keep their drawings apart). It is written whole through the saver
// (toolkit::writeWholeFile), so a full disk or a crash leaves the previous file as it was.
//
// A file that cannot be read as drawings (cut short, edited by hand, written by something
// else) is never overwritten: it is renamed aside, with ".damaged" and a number where that
// name is taken, before anything is written in its place, and the trader is told once.
namespace chart::drawings {

// The folder: "drawings" in QStandardPaths::AppDataLocation.
QString drawingsFolder();
// The file for a history: its symbol made safe for a file name, then a digest of the source
// file's absolute path ("HLX-3fa81c0b.json").
QString drawingsFile(const QString& folder, const QString& symbol, const QString& sourceFile);

QByteArray toJson(const std::vector<Drawing>& drawings);
// Nothing when the text is not a drawings document: not JSON, another kind, a tool or a
// point that is not one.
std::optional<std::vector<Drawing>> fromJson(const QByteArray& text);

struct Read {
    std::vector<Drawing> drawings;
    // When the file was damaged: the sentence that tells the trader what became of it, naming
    // the file and where it is kept aside ("… was damaged and is kept as …; its drawings could
    // not be read …").
    QString damage;
    // The damaged file could not be renamed aside: nothing may be written in its place.
    bool locked = false;
};
// The drawings kept at path; none for a file that is not there. A damaged file is renamed
// aside and its drawings are none.
Read readDrawings(const QString& path);
// The failure in one line, or an empty text once the file is in place. No drawings: the file
// is removed, as nothing is kept.
QString writeDrawings(const QString& path, const std::vector<Drawing>& drawings);

} // namespace chart::drawings
