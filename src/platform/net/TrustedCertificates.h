#pragma once

#include <QString>

#include "common/Result.h"

/**
 * Further certificate authorities to trust, on top of the system's: the `GuvenilirSertifikalar`
 * setting (a company proxy's authority, or the fake services' test authority).
 */
namespace TrustedCertificates
{
    /**
     * Adds the certificates of a PEM file to the default TLS configuration that every later request
     * uses, keeping the system's authorities. An empty path adds nothing and succeeds. Call it at start,
     * before the first request: a request object that has already connected keeps its TLS setup.
     * @return how many certificates were added, or why none could be read.
     */
    Result<int> addFromPemFile(const QString& path);
} // namespace TrustedCertificates
