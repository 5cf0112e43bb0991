#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "common/Result.h"

/**
 * An Ed25519 public key for detached file signatures (OpenSSL). Its text form is one line: the base64
 * of the key's DER SubjectPublicKeyInfo, i.e. the body of its PEM form without the armour and the
 * line breaks, as `openssl pkey -pubout -outform DER | base64 -w0` writes it.
 */
class SignatureKey final
{
public:
    /** Reads the text form; blanks around it are ignored. Any other kind of key than Ed25519 is refused. */
    static Result<SignatureKey> fromBase64(const QString& text);

    SignatureKey(SignatureKey&&) noexcept;
    SignatureKey& operator=(SignatureKey&&) noexcept;
    ~SignatureKey();

    /**
     * Checks `signature` (64 raw bytes) over the whole content of the file at `path`, in one pass over
     * the mapped file (Ed25519 takes the message whole). May run on any thread.
     */
    Status verifyFile(const QString& path, const QByteArray& signature) const;

    /** The same over bytes in memory. */
    Status verify(const QByteArray& data, const QByteArray& signature) const;

private:
    struct Key;
    explicit SignatureKey(std::unique_ptr<Key> key);
    Status verify(const unsigned char* data, std::size_t size, const QByteArray& signature) const;

    std::unique_ptr<Key> m_key;
};
