#pragma once

#include "bars/BarHistory.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

// File › Open Prices for a file whose shape does not tell which column is which: its first
// rows in a table, a column picked for each of Date, Time, Open, High, Low, Close and Volume,
// the date form, the separator, the decimal mark and whether the first row is a header, as a
// spreadsheet program asks of a CSV file. It shows the rows the load already read (off the
// window's thread) and reads nothing itself. It opens with the load's likeliest reading; OK is
// offered while the choice names a date, open, high, low and close, each in a column of its
// own.
class ImportPreview : public QDialog {
    Q_OBJECT
public:
    ImportPreview(QWidget* parent, const QString& fileName, const bars::LoadResult& asked);

    bars::Layout layout() const;

    // The controls, for the window's tests.
    QComboBox* roleBox(bars::Role role) const;
    QComboBox* dateFormBox() const { return dates_; }
    QComboBox* separatorBox() const { return separator_; }
    QComboBox* decimalBox() const { return decimal_; }
    QCheckBox* headerBox() const { return header_; }
    QTableWidget* table() const { return table_; }
    QPushButton* okButton() const { return ok_; }
    // Shown where a layout is kept for files of this shape: drops it.
    QPushButton* forgetButton() const { return forget_; }

private:
    void showRows();
    void check();
    char separator() const;

    QStringList sample_;
    QTableWidget* table_ = nullptr;
    std::array<QComboBox*, 7> roles_{}; // in the order of bars::pickableRoles()
    QComboBox* dates_ = nullptr;
    QComboBox* separator_ = nullptr;
    QComboBox* decimal_ = nullptr;
    QCheckBox* header_ = nullptr;
    QLabel* fault_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* forget_ = nullptr;
    int columns_ = 0;
};

// The trader's choices of the import preview, kept in the settings by the shape of the file
// they were made for (LoadResult::shapeKey: its header row, or its count and form of fields).
void rememberLayout(const QString& shapeKey, const bars::Layout& layout);
std::map<QString, bars::Layout> rememberedLayouts();
// The choice for this shape dropped: its next file opens the preview with the load's guess.
void forgetLayout(const QString& shapeKey);

} // namespace app
