#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class HarvexEnginePage;
}

// The page "HarvexEngine": the stream type and the split size, which only a program stream uses.
class HarvexEnginePage : public QGroupBox
{
    Q_OBJECT

public:
    // The option buttons' indexes, also their ids in the group optStreamingArt.
    enum StreamingArt
    {
        ProgramStreamFile = 0,
        AudioVideoPesFiles = 1
    };

    explicit HarvexEnginePage(QWidget* parent = nullptr);
    ~HarvexEnginePage() override;

    // The setting's value: 1 selects "Program Stream File", 0 "Audio und Video Pes File"; any
    // other value leaves the buttons as they are.
    void setStreamType(int value);
    // 1 while "Program Stream File" is selected, else 0.
    int streamType() const;

private:
    void optStreamingArt_Click(int index);

    std::unique_ptr<Ui::HarvexEnginePage> m_ui;
};
