#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SProgramsPage;
}

// The page "Encoding Programme": the paths of seven programs DVD2SVCD uses.
class D2SProgramsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SProgramsPage(QWidget* parent = nullptr);
    ~D2SProgramsPage() override;

private:
    std::unique_ptr<Ui::D2SProgramsPage> m_ui;
};
