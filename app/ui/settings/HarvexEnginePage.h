#pragma once

#include "BagValues.h"

#include <QGroupBox>

#include <memory>

namespace Ui {
class HarvexEnginePage;
}
class clsZedParameterBag;

// The page "HarvexEngine": the stream type and the split size, which only a program stream uses.
class HarvexEnginePage : public QGroupBox
{
    Q_OBJECT

public:
    // The option buttons' indexes, also their ids in the group optStreamingArt.
    enum StreamingArt
    {
        ProgramStreamFile = 0,
        AudioVideoPesFiles = 1,
        TransportStreamFile = 2,
        MatroskaFile = 3
    };

    explicit HarvexEnginePage(QWidget* parent = nullptr);
    ~HarvexEnginePage() override;

    // The split size, then the stream type: 1 selects "Program Stream File", 0 "Audio und
    // Video Pes File", 2 "Transport Stream", 3 "Matroska"; any other value leaves the buttons as
    // they are.
    void load(const clsZedParameterBag& settings);
    // The split size as a whole number, also while its field is disabled; the stream type 1
    // while "Program Stream File" is selected, 2 while "Transport Stream" is, 3 while "Matroska"
    // is, else 0.
    void store(clsZedParameterBag& settings) const;
    // A split size out of its range.
    std::optional<PageProblem> check() const;

private:
    void optStreamingArt_Click(int index);

    std::unique_ptr<Ui::HarvexEnginePage> m_ui;
};
