#pragma once

#include "platform/UserNotifier.h"

#include <QStringList>

// Stands in for the message box: remembers every text instead of showing it.
class RecordingNotifier : public UserNotifier
{
public:
    explicit RecordingNotifier(QStringList* texts) : m_texts(texts) {}
    void showMessage(const QString& text, const QString&, Icon) override { m_texts->append(text); }

    static QStringList* install()
    {
        static QStringList texts;
        texts.clear();
        UserNotifier::setInstance(std::make_unique<RecordingNotifier>(&texts));
        return &texts;
    }

private:
    QStringList* m_texts;
};
