#pragma once

#include "D2SField.h"

#include <QGroupBox>

#include <memory>
#include <vector>

namespace Ui {
class D2SBitratePage;
}
class D2SSettingsFiles;
class QComboBox;
class QLabel;
class QLineEdit;

// The page "Bitrate Einstellungen": the bitrate limits DVD2SVCD keeps to, and the table that
// chooses how many CDs of which size a recording gets by its running time.
class D2SBitratePage : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int CdRows = 6;

    explicit D2SBitratePage(QWidget* parent = nullptr);
    ~D2SBitratePage() override;

    // The limits, then the CD table row by row; each upper bound refreshes the table.
    void load(const D2SSettingsFiles& files);
    void store(D2SSettingsFiles& files) const;

    // The row labels, elements 0 to 29 of the label array Label33.
    const QList<QLabel*>& Label33() const { return m_label33; }

private:
    void buildCdTable();
    // Each row's lower bound is the upper bound of the row above; the first starts at 0, the
    // last ends at 9999. The texts are copied as typed.
    void RefreshMinuteRanges();

    std::unique_ptr<Ui::D2SBitratePage> m_ui;
    QList<QLabel*> m_label33;
    QList<QLineEdit*> m_lowerBounds; // txtZW1 … txtZW6
    QList<QLineEdit*> m_upperBounds; // txtUnd1 … txtUnd6
    QList<QLineEdit*> m_cdCounts;    // txtCD1 … txtCD6
    QList<QComboBox*> m_cdSizes;     // comCDSize1 … comCDSize6
    std::vector<D2SField> m_fields;
};
