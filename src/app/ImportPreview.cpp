/*
 * Lets the user settle how a price file is split into columns and read, and keeps such choices in
 * the settings under the file's shape. The constructor builds the controls, sets them to the
 * guessed layout and only then connects them. A new separator or header mark goes to showRows(),
 * which splits the sample again, refills the table and the column pickers and ends in check(). A
 * new column choice goes straight to check(), which enables OK from layout() and the pickers.
 * Throughout, picker index 0 means no column and index n means column n - 1.
 */
#include "app/ImportPreview.h"

#include "core/CsvFields.h"
#include "toolkit/PlainText.h"
#include "toolkit/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace app {
namespace {

using bars::DateForm;
using bars::HeaderRow;
using bars::Layout;
using bars::Role;

constexpr int kRowsShown = 12;

// The separators and decimal marks offered, with their captions and the names of their items.
struct Choice {
    // Travels as an int in the combo box's item data and is cast back to char when read.
    char value;
    const char* caption;
};
const Choice kSeparators[] = {{',', "Comma"}, {';', "Semicolon"}, {'\t', "Tab"}};
// The value 0 means that no mark is fixed; rememberLayout() stores it as an empty string.
const Choice kDecimalMarks[] = {{0, "As each column reads"}, {'.', "Full stop"}, {',', "Comma"}};

// "Date", "Open" … as the picker's captions write the roles.
QString caption(Role role)
{
    QString name = bars::roleName(role);
    // Writes to the first character, so the role's name must not be empty.
    name[0] = name[0].toUpper();
    return name;
}

// A layout is kept under the hash of its shape, a name the settings file takes as it is.
QString storageName(const QString& shapeKey)
{
    // The key cannot be got back from its hash, which is why rememberLayout() also stores the key
    // itself.
    return QString::fromLatin1(QCryptographicHash::hash(shapeKey.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

ImportPreview::ImportPreview(QWidget* parent, const QString& fileName, const bars::LoadResult& asked)
    : QDialog(parent), sample_(asked.sample)
{
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(QStringLiteral("Import Prices: %1").arg(fileName));
    auto* layout = new QVBoxLayout(this);
    // The file's name and what its rows hold, as they are written.
    auto* found = toolkit::plainLabel(
        this, QStringLiteral("%1\nSay which column is which, and how dates and numbers are written.").arg(asked.error));
    found->setObjectName(QStringLiteral("ImportFound"));
    found->setWordWrap(true);
    layout->addWidget(found);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("ImportRows"));
    // The rows are for looking at only: layout() takes nothing from the cells.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    layout->addWidget(table_, 1);

    // One picker per role, in two rows of a grid.
    auto* pickers = new QGridLayout;
    const auto& roles = bars::pickableRoles();
    // Picker i belongs to role i of pickableRoles(); check(), layout() and roleBox() depend on
    // this match. The array has seven places, so the list may not grow past that without it.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        auto* label = new QLabel(caption(roles[i]) + QLatin1Char(':'), this);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ImportColumn") + caption(roles[i]));
        label->setObjectName(box->objectName() + QStringLiteral("Label"));
        label->setBuddy(box);
        // Four label and picker pairs to a row, each pair taking two grid columns: i = 5 gives row
        // 1, column 2, so its label stands in column 2 and its picker in column 3.
        const int row = int(i) / 4, column = int(i) % 4 * 2;
        pickers->addWidget(label, row, column);
        pickers->addWidget(box, row, column + 1);
        roles_[i] = box;
    }
    layout->addLayout(pickers);

    // How the file writes its dates, its fields and its numbers: one row each.
    std::vector<std::pair<QString, int>> dateItems;
    for (DateForm f : bars::dateForms())
        dateItems.emplace_back(f == DateForm::Auto ? QStringLiteral("YYYY-MM-DD or as the locale writes them")
                                                   : bars::dateFormName(f),
                               int(f));
    // The parameter is a reference so that the table stays an array with a known length, which the
    // range loop needs.
    auto items = [](const auto& choices) {
        std::vector<std::pair<QString, int>> out;
        for (const Choice& c : choices)
            out.emplace_back(QLatin1String(c.caption), int(c.value));
        return out;
    };
    // Each entry holds the address of the member that is to receive its box; the loop below fills
    // the member through it.
    const struct {
        QComboBox** box;
        const char* name;
        const char* caption;
        std::vector<std::pair<QString, int>> items;
    } rows[] = {
        {&dates_, "ImportDateForm", "&Dates:", dateItems},
        {&separator_, "ImportSeparator", "&Separator:", items(kSeparators)},
        {&decimal_, "ImportDecimalMark", "Decimal &mark:", items(kDecimalMarks)},
    };
    auto* form = new QFormLayout;
    for (const auto& row : rows) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(row.name));
        for (const auto& [text, value] : row.items)
            box->addItem(text, value);
        auto* label = new QLabel(QLatin1String(row.caption), this);
        label->setObjectName(box->objectName() + QStringLiteral("Label"));
        // The letter marked with & in the caption moves the focus to the box only because the box
        // is the label's buddy.
        label->setBuddy(box);
        form->addRow(label, box);
        *row.box = box;
    }
    header_ = new QCheckBox(QStringLiteral("The first row &names the columns"), this);
    header_->setObjectName(QStringLiteral("ImportHeaderRow"));
    form->addRow(header_);
    layout->addLayout(form);

    fault_ = toolkit::plainLabel(this);
    fault_->setObjectName(QStringLiteral("ImportFault"));
    layout->addWidget(fault_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ImportButtons"));
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("ImportOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ImportCancel"));
    // A layout kept for this shape that read nothing of the file can be dropped here, so that
    // a wrong choice is never for good; Cancel after it leaves the file unread.
    forget_ = buttons->addButton(QStringLiteral("&Forget"), QDialogButtonBox::ResetRole);
    forget_->setObjectName(QStringLiteral("ForgetLayout"));
    forget_->setToolTip(QStringLiteral("Forget the layout kept for files like this one"));
    forget_->setVisible(!asked.shapeKey.isEmpty() && rememberedLayouts().count(asked.shapeKey) > 0);
    // The key is copied into the lambda because the load result is only a reference and may be
    // gone by the time of the click. The reset role neither accepts nor rejects, so the dialog
    // stays open afterwards.
    connect(forget_, &QPushButton::clicked, this, [this, shapeKey = asked.shapeKey] {
        forgetLayout(shapeKey);
        forget_->setEnabled(false);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The load's likeliest reading to begin with.
    const Layout& guess = asked.layout;
    // findData() gives -1 for a value that is not offered, and max() turns that into the first
    // item: a guessed '|' would show as Comma.
    separator_->setCurrentIndex(std::max(0, separator_->findData(int(guess.separator))));
    decimal_->setCurrentIndex(std::max(0, decimal_->findData(int(guess.decimalMark))));
    dates_->setCurrentIndex(std::max(0, dates_->findData(int(guess.dates))));
    header_->setChecked(guess.header == HeaderRow::Yes);
    // Must come after the separator and header are set, which it reads, and before the roles are
    // picked, since it fills the pickers with their columns.
    showRows();
    for (std::size_t i = 0; i < roles.size(); ++i) {
        // With guessed columns Date, Skip, Close, Close is found at position 2 and picks index 3,
        // after "(none)". A role the guess lacks gets index 0.
        const auto at = std::find(guess.columns.begin(), guess.columns.end(), roles[i]);
        roles_[i]->setCurrentIndex(at == guess.columns.end() ? 0 : int(at - guess.columns.begin()) + 1);
    }

    // Connected only now, so that setting the guess above does not run showRows() for each
    // control.
    connect(separator_, &QComboBox::currentIndexChanged, this, [this] { showRows(); });
    connect(header_, &QCheckBox::toggled, this, [this] { showRows(); });
    for (QComboBox* box : roles_)
        connect(box, &QComboBox::currentIndexChanged, this, [this] { check(); });
    // The check inside showRows() ran before the roles were picked, and picking them sent no
    // signal to check(), so the result is brought up to date here.
    check();
    resize(720, 480);
}

char ImportPreview::separator() const { return char(separator_->currentData().toInt()); }

// The rows split as the separator says; the pickers offer each column by its number and its
// first row, and keep what they had where the columns are still there.
void ImportPreview::showRows()
{
    std::vector<QStringList> rows;
    int columns = 0;
    for (const QString& line : sample_) {
        rows.push_back(core::csv::split(line, QChar::fromLatin1(separator())));
        // The widest row sets the number of columns, so no field of a longer row is lost.
        columns = std::max(columns, int(rows.back().size()));
    }
    // Has to be set before check() below, as layout() sizes its columns by it.
    columns_ = columns;
    // With no rows there is no header either, which keeps rows[0] from being read on an empty
    // sample.
    const bool header = header_->isChecked() && !rows.empty();
    // The header does not count among the rows shown: 13 lines with a header give 12 rows, and a
    // header alone gives none.
    const int shown = std::min<int>(int(rows.size()) - (header ? 1 : 0), kRowsShown);
    table_->clear();
    table_->setColumnCount(columns);
    table_->setRowCount(std::max(shown, 0));
    for (int c = 0; c < columns; ++c) {
        // value() gives an empty string past the end, so a header shorter than the widest row gets
        // "Column n" for the rest.
        const QString name = header ? rows[0].value(c).trimmed() : QString();
        table_->setHorizontalHeaderItem(
            c, new QTableWidgetItem(name.isEmpty() ? QStringLiteral("Column %1").arg(c + 1) : name));
    }
    for (int r = 0; r < shown; ++r) {
        const QStringList& fields = rows[std::size_t(r + (header ? 1 : 0))];
        for (int c = 0; c < fields.size(); ++c)
            table_->setItem(r, c, new QTableWidgetItem(fields[c].trimmed()));
    }
    for (QComboBox* box : roles_) {
        // The choice is kept by position, not by name. With index 5 chosen and only three columns
        // left, the box has four items and falls back to "(none)"; so does a box not yet filled,
        // whose index is -1.
        const int was = box->currentIndex();
        // Without this, clearing and refilling would run check() while some pickers still list the
        // old columns.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(QStringLiteral("(none)"));
        for (int c = 0; c < columns; ++c)
            box->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(table_->horizontalHeaderItem(c)->text()));
        box->setCurrentIndex(was >= 0 && was < box->count() ? was : 0);
    }
    check();
}

void ImportPreview::check()
{
    QString fault = bars::layoutFault(layout());
    // Two roles on one column leave only the later one in layout(), so an overwritten role may not
    // show there; the picker indexes are compared for that. "(none)" may be shared, and the first
    // fault found ends both loops.
    for (std::size_t i = 0; i < roles_.size() && fault.isEmpty(); ++i)
        for (std::size_t j = i + 1; j < roles_.size() && fault.isEmpty(); ++j)
            if (roles_[i]->currentIndex() > 0 && roles_[i]->currentIndex() == roles_[j]->currentIndex())
                fault = QStringLiteral("%1 and %2 are the same column")
                            .arg(caption(bars::pickableRoles()[i]), caption(bars::pickableRoles()[j]));
    if (!fault.isEmpty())
        fault[0] = fault[0].toUpper();
    fault_->setText(fault);
    ok_->setEnabled(fault.isEmpty());
}

// Gives null for a role that has no picker.
QComboBox* ImportPreview::roleBox(Role role) const
{
    const auto& roles = bars::pickableRoles();
    const auto at = std::find(roles.begin(), roles.end(), role);
    return at == roles.end() ? nullptr : roles_[std::size_t(at - roles.begin())];
}

Layout ImportPreview::layout() const
{
    Layout l;
    l.separator = separator();
    l.dates = DateForm(dates_->currentData().toInt());
    l.decimalMark = char(decimal_->currentData().toInt());
    l.header = header_->isChecked() ? HeaderRow::Yes : HeaderRow::No;
    // Columns that no role picks stay Skip.
    l.columns.assign(std::size_t(columns_), Role::Skip);
    const auto& roles = bars::pickableRoles();
    for (std::size_t i = 0; i < roles.size(); ++i) {
        // "(none)" becomes -1 and an unset picker -2, and both are passed over. Where two roles
        // share a column the later one wins, but check() keeps OK disabled then.
        const int column = roles_[i]->currentIndex() - 1;
        if (column >= 0 && column < columns_)
            l.columns[std::size_t(column)] = roles[i];
    }
    return l;
}

void rememberLayout(const QString& shapeKey, const Layout& layout)
{
    // The order of these six strings is the stored format: rememberedLayouts() reads them back by
    // position, so both must change together.
    const QStringList stored{shapeKey,
                             bars::columnsText(layout.columns),
                             bars::dateFormName(layout.dates),
                             QString(QChar::fromLatin1(layout.separator)),
                             layout.decimalMark ? QString(QChar::fromLatin1(layout.decimalMark)) : QString(),
                             layout.header == HeaderRow::Yes ? QStringLiteral("header") : QStringLiteral("no header")};
    toolkit::settings::importLayouts.write(storageName(shapeKey), stored);
}

// Finds the entry by hashing the key again, so it needs the very key given to rememberLayout().
void forgetLayout(const QString& shapeKey) { toolkit::settings::importLayouts.remove(storageName(shapeKey)); }

std::map<QString, Layout> rememberedLayouts()
{
    std::map<QString, Layout> all;
    for (const QString& name : toolkit::settings::importLayouts.names()) {
        const QStringList stored = toolkit::settings::importLayouts.read(name);
        // The sizes are tested first because the separator's only character is read by index
        // below; an empty decimal mark is valid and means 0.
        if (stored.size() != 6 || stored[3].size() != 1 || stored[4].size() > 1)
            continue; // not written by this program: passed over
        const auto columns = bars::parseColumns(stored[1]);
        const auto dates = bars::parseDateForm(stored[2]);
        if (!columns || !dates)
            continue;
        Layout l;
        l.columns = *columns;
        l.dates = *dates;
        l.separator = stored[3][0].toLatin1();
        l.decimalMark = stored[4].isEmpty() ? 0 : stored[4][0].toLatin1();
        l.header = stored[5] == QLatin1String("header") ? HeaderRow::Yes : HeaderRow::No;
        // Filed under the original shape key, not the hashed name, so that callers can look it up
        // by LoadResult::shapeKey.
        all[stored[0]] = l;
    }
    return all;
}

} // namespace app
