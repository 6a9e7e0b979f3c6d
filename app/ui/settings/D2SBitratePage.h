#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SBitratePage;
}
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
};
