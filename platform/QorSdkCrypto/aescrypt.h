#pragma once
#include <QByteArray>
#include <QString>

namespace QOR {
namespace Crypto {

// Password-encrypted export files of the tax authorities' form program. File layout: the magic
// "ELFOEXP1", a 16-byte salt, a 16-byte IV, a 16-byte password check, the AES-256-CBC cipher text
// and an HMAC-SHA-256 over everything before it. PBKDF2-HMAC-SHA-256 (20000 rounds) derives from
// the UTF-8 password and the salt the cipher key, the MAC key and the password check.
class AESCrypt
{
public:
    enum Error { NoError = 0, WrongPassword = 1, FileNotReadable = 2, NoExportFile = 3, Damaged = 4, NoWorkFolder = 5,
                 CryptoFailure = 6 };

    // Decrypts the file; true with the plain bytes in out. workFolder must be an existing folder
    // (the library's working folder; this decryption runs in memory and leaves nothing there).
    bool decryptFile(const QString& workFolder, const QString& file, const QString& password, QByteArray& out);
    // The error of the last call (NoError after a success).
    int getError() const { return m_error; }

    // The encrypted form of plain. salt and iv (16 bytes each) come from the caller, so a test
    // fixture can be made the same every time; empty: random ones. Empty on a failure.
    static QByteArray encrypt(const QByteArray& plain, const QString& password, QByteArray salt = QByteArray(),
                              QByteArray iv = QByteArray());
    // The encrypted form written to file, whole or not at all.
    bool encryptFile(const QString& file, const QByteArray& plain, const QString& password);

private:
    int m_error = NoError;
};

} // namespace Crypto
} // namespace QOR
