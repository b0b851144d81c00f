/*
 * Relays each link as a signal of one object, created on first use; hasSingleInstanz() tests for
 * that object without creating it.
 */
#include "rslinkaction.h"

namespace {
rsLinkAction*& single()
{
    static rsLinkAction* s = nullptr;
    return s;
}
} // namespace

rsLinkAction* rsLinkAction::getSingleInstanz()
{
    if (!single())
        single() = new rsLinkAction();
    return single();
}

bool rsLinkAction::hasSingleInstanz() { return single() != nullptr; }

void rsLinkAction::link(const QObject* sender, const QString& url, const QString& extra)
{
    emit doLink(sender, url, extra);
}
