#pragma once

#include <QComboBox>

#include <span>

// Fills a fixed choice list; an entry's position is the value stored for it.
inline void fillChoiceList(QComboBox* list, std::span<const char* const> entries)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const char* entry : entries)
        list->addItem(QString::fromUtf8(entry));
    list->setCurrentIndex(-1);
}
