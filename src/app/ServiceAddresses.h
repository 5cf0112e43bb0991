#pragma once

#include <QString>

/**
 * The addresses of the services the program talks to: scheme and host (and port), without a trailing
 * slash. They are settings of "Meltora.ini" in the program folder, section "Sunucular", read once at
 * start and never written by the program. An empty address means the service is not used.
 */
struct ServiceAddresses
{
    QString EkapServis; ///< the authority's mobile service: search and result notices
    QString EkapDetay; ///< the same service's tender detail, plain HTTP as the service offers it
    QString EkapSite; ///< the platform's public site
    QString UreticiSite; ///< the maker's web host
    QString HesapServis; ///< the maker's account service
    QString GuncellemeAnahtari; ///< the maker's update-signing key: one base64 line of its DER SubjectPublicKeyInfo
    QString GuvenilirSertifikalar; ///< a PEM file of further certificate authorities to trust

    /** Reads the addresses from `programFolder`/Meltora.ini; a missing file or key gives the default. */
    static ServiceAddresses load(const QString& programFolder);
};
