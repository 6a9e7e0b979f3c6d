/*
 * Matches the word together with its line end, "on" standing for true.
 */
#include "StandbyAnswer.h"

#include "AnswerFields.h"

std::optional<bool> StandbyAnswer::read(QByteArrayView body)
{
    return AnswerFields::eitherWord(body, "on\r\n", "off\r\n");
}
