#include "interaction.h"

namespace QorServices {

namespace {
Interaction::Handler& handler()
{
    static Interaction::Handler h;
    return h;
}
} // namespace

void Interaction::setHandler(Handler h) { handler() = std::move(h); }
void Interaction::clearHandler() { handler() = nullptr; }
bool Interaction::hasHandler() { return static_cast<bool>(handler()); }

Answer Interaction::ask(const Question& question, const std::function<Answer()>& showReal)
{
    if (handler())
        return handler()(question);
    return showReal ? showReal() : Answer();
}

} // namespace QorServices
