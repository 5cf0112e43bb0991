#pragma once

#include <QString>
#include <QUrl>

/** Addresses on the maker's web host. */
namespace VendorHost
{
    /**
     * The address of `name` under `folder` (a fixed path such as "/Upd/mlt/") on the host `site`.
     * `name` comes from the host's own lists: every character that cannot stand in a URL path as it is
     * (blank, "#", "?", "%", a non-ASCII letter...) is percent-encoded, so exactly the named file is
     * asked for; "/" stays a separator. A `name` with a "." or ".." part would name another file
     * (the address resolves them): it gets an empty address, which no request sends.
     */
    QUrl fileUrl(const QString& site, const QString& folder, const QString& name);
} // namespace VendorHost
