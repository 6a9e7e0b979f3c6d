/*
 * Builds the CD table from one row pattern and ties its fields to their settings keys. Each
 * control created goes into the list for its kind, in row order, so a list index is a row number;
 * the constructor pairs these lists with the key arrays of the same index to form m_fields, which
 * load and store walk. The lower bounds and the last upper bound are derived from the other fields
 * and have no key. The table has to exist before the ranges are refreshed or the fields collected.
 */
#include "D2SBitratePage.h"

#include "D2SSettingsFiles.h"
#include "ui_D2SBitratePage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using D2SSettingsTable::Row;
using D2SSettingsTable::settingsRow;

namespace {

// One row of the CD table, left to right: a label is its text and its element block in
// Label33 (row r uses element block + r), a field its name prefix (row r appends r + 1).
struct Cell
{
    // The kind decides which widget a cell becomes and which member list collects it.
    enum Kind
    {
        Label,
        ShownBound, // display only
        UpperBound,
        CdCount,
        CdSize
    } kind;
    const char* text;
    int labelBlock = 0;
};

// The label blocks lie six apart, one element per row, so they don't overlap. In the third row
// (row 2) "Minuten" is element 12 + 2 = 14 and the upper bound is named txtUnd3.
constexpr Cell cdRow[] = {
    {Cell::Label, "Zwischen", 0}, {Cell::ShownBound, "txtZW"},       {Cell::Label, "und", 6},
    {Cell::UpperBound, "txtUnd"}, {Cell::Label, "Minuten", 12},      {Cell::Label, "Benutze", 18},
    {Cell::CdCount, "txtCD"},     {Cell::Label, "CD(s) Größe:", 24}, {Cell::CdSize, "comCDSize"},
};

// The keys of the CD table's fields, row by row.
constexpr const Row* upperBoundRows[] = {&settingsRow("MinsHigh1"), &settingsRow("MinsHigh2"),
                                         &settingsRow("MinsHigh3"), &settingsRow("MinsHigh4"),
                                         &settingsRow("MinsHigh5")};
constexpr const Row* cdCountRows[] = {&settingsRow("NumCd1"), &settingsRow("NumCd2"),
                                      &settingsRow("NumCd3"), &settingsRow("NumCd4"),
                                      &settingsRow("NumCd5"), &settingsRow("NumCd6")};
constexpr const Row* cdSizeRows[] = {&settingsRow("CDSize 1"), &settingsRow("CDSize 2"),
                                     &settingsRow("CDSize 3"), &settingsRow("CDSize 4"),
                                     &settingsRow("CDSize 5"), &settingsRow("CDSize 6")};

// Has to match the number of Label cells in cdRow: 5 labels in 6 rows give elements 0 to 29.
constexpr int LabelsPerRow = 5;
constexpr int CdSizes[] = {740, 800};
// Enough for "9999" and a little room.
constexpr int BoundWidthInChars = 6;

// Shows a value without inviting an edit: no frame, the window's colour.
void makeDisplayOnly(QLineEdit* field)
{
    field->setEnabled(false);
    field->setFrame(false);
    field->setBackgroundRole(QPalette::Window);
    QPalette palette = field->palette();
    // A disabled field is painted from the palette's Disabled group, so the colours are set there;
    // the text takes the normal window text colour and doesn't look greyed out.
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::WindowText));
    field->setPalette(palette);
}

} // namespace

D2SBitratePage::D2SBitratePage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SBitratePage>())
{
    m_ui->setupUi(this);
    buildCdTable();
    // Fills in the fixed 0 and 9999, so the table is consistent before any values are loaded.
    RefreshMinuteRanges();
    m_fields = {
        {settingsRow("MaxBitrate"), m_ui->txtMaxBitrate},
        {settingsRow("MinBitrate"), m_ui->txtMinBitrate},
        {settingsRow("MaxAvg"), m_ui->txtMaxAvg},
        {settingsRow("MinAvg"), m_ui->txtMinAvg},
    };
    // One row fewer than the table has: the last upper bound is fixed and has no key.
    for (int row = 0; row < CdRows - 1; ++row)
        m_fields.emplace_back(*upperBoundRows[row], m_upperBounds[row]);
    for (int row = 0; row < CdRows; ++row)
        m_fields.emplace_back(*cdCountRows[row], m_cdCounts[row]);
    for (int row = 0; row < CdRows; ++row)
        m_fields.emplace_back(*cdSizeRows[row], m_cdSizes[row]);
}

D2SBitratePage::~D2SBitratePage() = default;

void D2SBitratePage::load(const D2SSettingsFiles& files)
{
    loadFields(m_fields, files);
}

void D2SBitratePage::store(D2SSettingsFiles& files) const
{
    storeFields(m_fields, files);
}

void D2SBitratePage::buildCdTable()
{
    QGridLayout* table = m_ui->layCdTable;
    // Created at full size because labels are placed by element, not appended: the first row alone
    // fills 0, 6, 12, 18 and 24.
    m_label33 = QList<QLabel*>(LabelsPerRow * CdRows, nullptr);
    // Six digit widths, plus one line height as room for the frame and margins.
    const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * BoundWidthInChars +
                           fontMetrics().height();
    for (int row = 0; row < CdRows; ++row) {
        const QString number = QString::number(row + 1);
        // Labels and fields both advance the column, so cells land in the order of cdRow.
        for (int column = 0; const Cell& cell : cdRow) {
            QWidget* control = nullptr;
            const QString name = QString::fromLatin1(cell.text) + number;
            if (cell.kind == Cell::Label) {
                auto* label = new QLabel(QString::fromUtf8(cell.text), this);
                const int element = cell.labelBlock + row;
                label->setObjectName(QStringLiteral("Label33_%1").arg(element));
                m_label33[element] = label;
                control = label;
            } else if (cell.kind == Cell::CdSize) {
                auto* sizes = new QComboBox(this);
                // Other sizes than the listed ones may be typed; NoInsert keeps a typed size from
                // becoming a new entry.
                sizes->setEditable(true);
                sizes->setInsertPolicy(QComboBox::NoInsert);
                for (int size : CdSizes)
                    sizes->addItem(QString::number(size), size);
                m_cdSizes << sizes;
                control = sizes;
            } else {
                auto* field = new QLineEdit(this);
                field->setFixedWidth(fieldWidth);
                if (cell.kind == Cell::ShownBound) {
                    makeDisplayOnly(field);
                    m_lowerBounds << field;
                } else if (cell.kind == Cell::UpperBound) {
                    m_upperBounds << field;
                } else {
                    m_cdCounts << field;
                }
                control = field;
            }
            if (cell.kind != Cell::Label)
                control->setObjectName(name);
            table->addWidget(control, row, column++);
        }
    }
    makeDisplayOnly(m_upperBounds.last());
    // The table keeps its columns together; spare width goes to the right of it.
    table->setColumnStretch(int(std::size(cdRow)), 1);
    // Connected only now because the slot reaches into every row. The last bound is left out, as
    // the slot sets it itself.
    for (QLineEdit* bound : m_upperBounds.first(CdRows - 1))
        connect(bound, &QLineEdit::textChanged, this, &D2SBitratePage::RefreshMinuteRanges);
}

// Runs at each change of an upper bound, during loading too: typing 60 into txtUnd1 shows 60 in
// txtZW2. The lower bounds are not connected to it, so setting them doesn't start it again.
void D2SBitratePage::RefreshMinuteRanges()
{
    m_lowerBounds.first()->setText(QStringLiteral("0"));
    for (int row = 1; row < CdRows; ++row)
        m_lowerBounds[row]->setText(m_upperBounds[row - 1]->text());
    m_upperBounds.last()->setText(QStringLiteral("9999"));
}
