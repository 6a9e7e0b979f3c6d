#pragma once

#include <QWidget>

class QLabel;

// Shown while the program starts and tries to reach the receiver.
class frmTevoxSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmTevoxSplash(QWidget* parent = nullptr);

    // "Version " and the program's major, minor and revision numbers.
    static QString versionText();

private:
    QLabel* imgLogo;
    QLabel* lblVersion;
};
