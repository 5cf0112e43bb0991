#pragma once

#include <QByteArray>
#include <QString>

namespace httplib
{
    class Server;
}

/**
 * The maker's web host:
 * - "/Upd/mlt/upd.json": offers version 4.0.0.4 with the installer FakeMakerInstaller.
 * - Installers "/Upd/mlt/" + any folders + one of the names below, each with its detached
 *   signature at the same path + ".sig" (64 raw bytes), all sent in pieces with pauses:
 *   FakeMakerInstaller (4 MiB, with a length), "Meltora-uzunluksuz.bin" (without a length),
 *   "Meltora-kesik.bin" (announces its length, breaks off after a quarter), "Meltora-yanlis-imza.bin"
 *   (signed by another key) and "Meltora-imzasiz.bin" (no signature); the last four 256 KiB each.
 *   Any other name is not found (404).
 * - "/Upd/mlt/slider.json": three announcements with the PNG pictures "bbImg/duyuru1.png" to
 *   "duyuru3.png"; the host also has "bbImg/resim.jpg" (a JPEG picture) and no "bbImg/eksik.png".
 * - "/kvkk.html": the privacy notice.
 *
 * The signing key is an Ed25519 pair made once per process, at the first call of any function here.
 */
void addFakeMakerRoutes(httplib::Server& server);

/** The public key as `GuncellemeAnahtari` holds it: the one base64 line of its DER SubjectPublicKeyInfo. */
QString fakeMakerPublicKey();

/** The maker's detached Ed25519 signature of `data` (64 bytes). */
QByteArray fakeMakerSign(const QByteArray& data);

/** The content of one of the installers above (empty for another name). */
QByteArray fakeMakerInstaller(const QString& name);

inline constexpr char FakeMakerInstaller[] = "Meltora-4.0.0.4.bin";
