#pragma once

#include "ZedBasicObjects/Variant.h"

#include <QLocale>
#include <QMetaType>
#include <QtTest>

Q_DECLARE_METATYPE(Variant)

// The expected texts are German; CTest runs the tests under de_DE.UTF-8.
inline void requireGermanLocale()
{
    QVERIFY2(QLocale::system().decimalPoint() == u',', "run under LC_ALL=de_DE.UTF-8");
}

// Kind and value, so that a failed comparison shows what was there.
inline char* toString(const Variant& value)
{
    static const char* const kindNames[] = {"Empty", "Null", "Integer", "Long",  "Currency",
                                            "Date",  "Text", "Boolean", "Object"};
    QString text;
    switch (value.kind()) {
    case Variant::Kind::Currency:
        text = QString::number(value.toCurrency()->tenThousandths) + QStringLiteral(" / 10000");
        break;
    case Variant::Kind::Date:
        text = value.toDate()->toString(Qt::ISODateWithMs);
        break;
    case Variant::Kind::Object:
        text = QString::asprintf("%p", static_cast<const void*>(value.toObject().get()));
        break;
    default:
        text = value.toText().value_or(QString());
    }
    const QByteArray out = QByteArray(kindNames[int(value.kind())]) + " " + text.toUtf8();
    return qstrdup(out.constData());
}
