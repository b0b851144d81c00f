/*
 * Turns a secret into marked Base64 text with AES-256-GCM and back, under one 32-byte key file.
 * protect() gets the key through userKey(), which may create or replace the file, while
 * unprotect() only reads it. Both must agree on the layout behind the marker: nonce, ciphertext,
 * tag. Each returns an empty string on failure.
 */
#include "kgui20/dialogs/secretprotector.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QByteArray>
#include <QFile>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QOR {

namespace {
const QString kMarker = QStringLiteral("rsdp1:");
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

// The checks run on the open descriptor, so they apply to the very file that is read. It must be a
// regular file, owned by the user, with no rights for group or others: mode 0640 & 077 leaves 040
// and is refused.
bool readKey(const QByteArray& path, QByteArray& key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
    if (ok) {
        // The spare byte exposes a file that is too long: it reads as 33 bytes, not 32, and is
        // refused like a short one.
        key.resize(KeySize + 1);
        ok = ::read(fd, key.data(), key.size()) == KeySize;
        key.resize(KeySize);
    }
    ::close(fd);
    return ok;
}

bool createKey(const QByteArray& path, QByteArray& key)
{
    key.resize(KeySize);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeySize) != 1)
        return false;
    // O_EXCL makes the call fail when the file exists, so a key already in use is not overwritten.
    // The mode applies from creation on.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, key.constData(), KeySize) == KeySize && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written key is removed, so no damaged file stays behind.
    if (!ok)
        ::unlink(path.constData());
    return ok;
}

// The user's key: read, or made once. A key file others may read, or a damaged one, is
// replaced; secrets protected under it are then lost and asked for again.
bool userKey(QByteArray& key)
{
    const QByteArray path = QFile::encodeName(SecretProtector::keyFile());
    if (readKey(path, key))
        return true;
    if (QFile::exists(QFile::decodeName(path))) {
        rs_logWarning(QStringLiteral("Schlüsseldatei unbrauchbar oder für andere lesbar, sie wird ersetzt"));
        ::unlink(path.constData());
    }
    // If another process created the file first, createKey() fails on O_EXCL and the second read
    // picks up that process's key.
    return createKey(path, key) || readKey(path, key);
}

void wipe(QByteArray& b) { b.fill('\0'); }
} // namespace

QString SecretProtector::keyFile() { return QorPlatformApi::Folders::writableHome() + QStringLiteral("/secret.key"); }

bool SecretProtector::isProtected(const QString& stored) { return stored.startsWith(kMarker); }

QString SecretProtector::protect(const QString& secret)
{
    QByteArray key;
    if (!userKey(key)) {
        rs_logWarning(QStringLiteral("Kein Schlüssel zum Schützen des Kennworts"));
        return QString();
    }
    QByteArray plain = secret.toUtf8();
    // GCM ciphertext is as long as its input, so the secret "abc" needs 12 + 3 + 16 = 31 bytes.
    QByteArray out(NonceSize + plain.size() + TagSize, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // GCM must not see the same nonce twice under one key, so each call draws a new one.
    // Protecting the same secret again therefore gives different text.
    bool ok = RAND_bytes(o, NonceSize) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
         && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
         && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), o) == 1
         && EVP_EncryptUpdate(ctx, o + NonceSize, &len, reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) == 1
         && EVP_EncryptFinal_ex(ctx, o + NonceSize + len, &len) == 1
         && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TagSize, o + NonceSize + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    wipe(key);
    wipe(plain);
    return ok ? kMarker + QString::fromLatin1(out.toBase64()) : QString();
}

QString SecretProtector::unprotect(const QString& stored, bool* okOut)
{
    if (okOut)
        *okOut = false;
    if (!isProtected(stored))
        return QString();
    const QByteArray data = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    QByteArray key;
    // 28 bytes is the least a valid value can have, and it keeps n below from going negative. The
    // key is read, not made, since a new key could not open old data.
    if (data.size() < NonceSize + TagSize || !readKey(QFile::encodeName(keyFile()), key))
        return QString();
    const int n = data.size() - NonceSize - TagSize;
    QByteArray plain(n, '\0');
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    QByteArray tag = data.right(TagSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The tag has to be set before the final call, which compares it. Altered data or another key
    // fails there, and the bytes decrypted so far are dropped.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
                    && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), d) == 1
                    && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, d + NonceSize, n) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
                    && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    wipe(key);
    QString result = ok ? QString::fromUtf8(plain) : QString();
    wipe(plain);
    // An empty result alone does not tell an empty secret from a failure; this flag does.
    if (okOut)
        *okOut = ok;
    return result;
}

} // namespace QOR
