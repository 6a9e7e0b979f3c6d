/*
 * Delivers messages through one replaceable, program-wide notifier, which prints to standard error
 * until another is set.
 */
#include "UserNotifier.h"

#include <cstdio>

namespace {

class StandardErrorNotifier : public UserNotifier
{
public:
    void showMessage(const QString& text, const QString& title, Icon) override
    {
        // The temporary byte arrays live until the whole call has ended, so both constData()
        // pointers stay valid while fprintf reads them.
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
};

std::unique_ptr<UserNotifier>& current()
{
    static std::unique_ptr<UserNotifier> notifier = std::make_unique<StandardErrorNotifier>();
    return notifier;
}

} // namespace

UserNotifier& UserNotifier::instance()
{
    return *current();
}

void UserNotifier::setInstance(std::unique_ptr<UserNotifier> notifier)
{
    current() = notifier ? std::move(notifier) : std::make_unique<StandardErrorNotifier>();
}
