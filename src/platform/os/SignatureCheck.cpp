/*
 * Reads an Ed25519 public key from text and checks detached signatures with it. fromBase64() is
 * the way in for callers: it refuses a text step by step and wraps the OpenSSL key only when all
 * of it has passed. Both public checks, over a file and over bytes, end in the private verify(),
 * which works on a plain pointer and size and does not change the key.
 */
#include "platform/os/SignatureCheck.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QFile>

namespace
{
    constexpr int kSignatureSize = 64;
} // namespace

// Owns the OpenSSL key. It is defined here so that the header needs no OpenSSL types;
// EVP_PKEY_free accepts null, so a Key whose parsing failed can be destroyed too.
struct SignatureKey::Key
{
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

SignatureKey::SignatureKey(std::unique_ptr<Key> key)
    : m_key(std::move(key))
{
}

// Defaulted here, where Key is complete, as the unique_ptr needs that to delete it. A moved-from
// SignatureKey holds no Key and must not be used to verify.
SignatureKey::SignatureKey(SignatureKey&&) noexcept = default;
SignatureKey& SignatureKey::operator=(SignatureKey&&) noexcept = default;
SignatureKey::~SignatureKey() = default;

Result<SignatureKey> SignatureKey::fromBase64(const QString& text)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    if (trimmed.isEmpty()) {
        return Result<SignatureKey>::failure(QStringLiteral("No public key"));
    }
    // Without the abort option, Qt would skip characters outside the alphabet and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& bytes = decoded.decoded;
    if (!decoded || bytes.isEmpty()) {
        return Result<SignatureKey>::failure(QStringLiteral("The public key is not base64"));
    }
    const auto* const start = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* der = start;
    auto key = std::make_unique<Key>();
    // d2i_PUBKEY moves der past what it has read: for a 44-byte Ed25519 key it ends at start + 44,
    // and one more byte in the text makes the comparison below fail.
    key->pkey = d2i_PUBKEY(nullptr, &der, static_cast<long>(bytes.size()));
    // The whole text must be the key: trailing bytes would mean another form than the one expected.
    if (!key->pkey || der != start + bytes.size()) {
        return Result<SignatureKey>::failure(QStringLiteral("The public key is not a DER SubjectPublicKeyInfo"));
    }
    if (EVP_PKEY_get_id(key->pkey) != EVP_PKEY_ED25519) {
        return Result<SignatureKey>::failure(QStringLiteral("The public key is not an Ed25519 key"));
    }
    return SignatureKey(std::move(key));
}

Status SignatureKey::verifyFile(const QString& path, const QByteArray& signature) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const qint64 size = file.size();
    if (size == 0) {
        // An empty file cannot be mapped, yet an empty message can be signed; the pointer only has
        // to be non-null, as no byte is read through it.
        static const unsigned char nothing = 0;
        return verify(&nothing, 0, signature);
    }
    const uchar* data = file.map(0, size);
    if (!data) {
        return Status::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    // The result is taken before the unmapping, because verify() reads the mapped bytes.
    const Status checked = verify(data, static_cast<std::size_t>(size), signature);
    file.unmap(const_cast<uchar*>(data));
    return checked;
}

Status SignatureKey::verify(const QByteArray& data, const QByteArray& signature) const
{
    return verify(
        reinterpret_cast<const unsigned char*>(data.constData()), static_cast<std::size_t>(data.size()), signature);
}

Status SignatureKey::verify(const unsigned char* data, std::size_t size, const QByteArray& signature) const
{
    if (signature.size() != kSignatureSize) {
        return Status::failure(QStringLiteral("The signature is not %1 bytes long").arg(kSignatureSize));
    }
    // An error in OpenSSL ends in the same failure as a wrong signature: only a result of exactly
    // 1 counts, since errors may also be negative.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no digest and no update steps: the one call sees the whole message.
    const bool valid = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1
                       && EVP_DigestVerify(context,
                                           reinterpret_cast<const unsigned char*>(signature.constData()),
                                           static_cast<std::size_t>(signature.size()),
                                           data,
                                           size)
                              == 1;
    EVP_MD_CTX_free(context);
    if (!valid) {
        return Status::failure(QStringLiteral("The signature does not match"));
    }
    return Status();
}
