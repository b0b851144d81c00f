#include "QorSdkCrypto/aescrypt.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QFile>
#include <QFileInfo>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <memory>

namespace QOR {
namespace Crypto {

namespace {
const QByteArray AesMagic = QByteArrayLiteral("ELFOEXP1");
const int AesSaltSize = 16, AesIvSize = 16, AesCheckSize = 16, AesMacSize = 32;
const int AesKdfRounds = 20000;

struct AesKeys
{
    QByteArray cipher, mac, check;
};

bool aesDerive(const QString& password, const QByteArray& salt, AesKeys& keys)
{
    const QByteArray pw = password.toUtf8();
    QByteArray material(32 + 32 + AesCheckSize, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), pw.size(), reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                          AesKdfRounds, EVP_sha256(), material.size(), reinterpret_cast<unsigned char*>(material.data()))
        != 1)
        return false;
    keys.cipher = material.left(32);
    keys.mac = material.mid(32, 32);
    keys.check = material.mid(64);
    return true;
}

QByteArray aesMac(const QByteArray& key, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
              out, &size))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), int(size));
}

// AES-256-CBC with PKCS#7 padding; empty (and ok false) on a failure.
QByteArray aesRun(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in, bool* ok)
{
    *ok = false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                             reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0)
               != 1)
        return QByteArray();
    QByteArray out(in.size() + 32, '\0');
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(in.constData()), in.size())
            != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
        return QByteArray();
    out.resize(n + tail);
    *ok = true;
    return out;
}
} // namespace

QByteArray AESCrypt::encrypt(const QByteArray& plain, const QString& password, QByteArray salt, QByteArray iv)
{
    if (salt.isEmpty()) {
        salt.resize(AesSaltSize);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), AesSaltSize) != 1)
            return QByteArray();
    }
    if (iv.isEmpty()) {
        iv.resize(AesIvSize);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), AesIvSize) != 1)
            return QByteArray();
    }
    AesKeys keys;
    if (salt.size() != AesSaltSize || iv.size() != AesIvSize || !aesDerive(password, salt, keys))
        return QByteArray();
    bool ok = false;
    const QByteArray cipher = aesRun(true, keys.cipher, iv, plain, &ok);
    if (!ok)
        return QByteArray();
    const QByteArray body = AesMagic + salt + iv + keys.check + cipher;
    const QByteArray mac = aesMac(keys.mac, body);
    return mac.size() == AesMacSize ? body + mac : QByteArray();
}

bool AESCrypt::encryptFile(const QString& file, const QByteArray& plain, const QString& password)
{
    const QByteArray bytes = encrypt(plain, password);
    if (bytes.isEmpty()) {
        m_error = CryptoFailure;
        return false;
    }
    if (!QOR::WholeFileWriter::writeAll(file, bytes, nullptr, QOR::WholeFileWriter::Access::Private)) {
        m_error = FileNotReadable;
        return false;
    }
    m_error = NoError;
    return true;
}

bool AESCrypt::decryptFile(const QString& workFolder, const QString& file, const QString& password, QByteArray& out)
{
    out.clear();
    auto fail = [this](Error e) {
        m_error = e;
        return false;
    };
    if (workFolder.isEmpty() || !QFileInfo(workFolder).isDir())
        return fail(NoWorkFolder);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(FileNotReadable);
    const QByteArray bytes = f.readAll();
    const int head = AesMagic.size() + AesSaltSize + AesIvSize + AesCheckSize;
    if (!bytes.startsWith(AesMagic))
        return fail(NoExportFile);
    if (bytes.size() < head + AesMacSize + 16)
        return fail(Damaged);
    const QByteArray salt = bytes.mid(AesMagic.size(), AesSaltSize);
    const QByteArray iv = bytes.mid(AesMagic.size() + AesSaltSize, AesIvSize);
    const QByteArray check = bytes.mid(AesMagic.size() + AesSaltSize + AesIvSize, AesCheckSize);
    AesKeys keys;
    if (!aesDerive(password, salt, keys))
        return fail(CryptoFailure);
    if (CRYPTO_memcmp(keys.check.constData(), check.constData(), size_t(AesCheckSize)) != 0)
        return fail(WrongPassword);
    const QByteArray body = bytes.left(bytes.size() - AesMacSize);
    const QByteArray mac = aesMac(keys.mac, body);
    if (mac.size() != AesMacSize || CRYPTO_memcmp(mac.constData(), bytes.constData() + body.size(), size_t(AesMacSize)) != 0)
        return fail(Damaged);
    bool ok = false;
    const QByteArray plain = aesRun(false, keys.cipher, iv, body.mid(head), &ok);
    if (!ok)
        return fail(Damaged);
    out = plain;
    m_error = NoError;
    return true;
}

} // namespace Crypto
} // namespace QOR
