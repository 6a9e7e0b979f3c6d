/*
 * Accepts the two words through AnswerFields::eitherWord, "ok" standing for true.
 */
#include "OkAnswer.h"

#include "AnswerFields.h"

std::optional<bool> OkAnswer::read(QByteArrayView body)
{
    return AnswerFields::eitherWord(body, "ok", "error");
}
