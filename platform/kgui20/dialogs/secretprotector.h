#pragma once
#include <QString>

namespace QOR {

// Protects short secrets (stored passwords) for the current user: AES-256-GCM under a key that
// lives in a file readable by this user alone (mode 0600) in the user's writable folder. The
// protected form is text with a marker in front, so a value kept in clear can be told apart.
class SecretProtector
{
public:
    // The protected form; "" when no key could be had (nothing is ever handed back in clear).
    static QString protect(const QString& secret);
    // The secret of a protected value; "" with ok false when it cannot be unprotected.
    static QString unprotect(const QString& stored, bool* ok = nullptr);
    static bool isProtected(const QString& stored);
    static QString keyFile();
};

} // namespace QOR
