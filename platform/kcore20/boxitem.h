#pragma once

namespace QOR {
// An item of the receipt box of the cloud account.
class BoxItem
{
public:
    enum Type { Unknown = 0, Beleg = 1, Dokument = 2 };
};
} // namespace QOR
