/*
 * Serves an update manifest, announcement slides, a privacy page and signed installers, some of
 * them faulty on purpose so that a client's checks can be tested. One Host object, built at first
 * use, holds the keys, files and pictures; the routes and the free functions read from it.
 * Installers go out in paced pieces, so a download lasts long enough to be watched or interrupted.
 * The keys are generated per process, so signatures must be checked against this process's
 * fakeMakerPublicKey().
 */
#include "FakeMaker.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{
    struct KeyDeleter
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

    // How an installer's body is sent: with its length announced, in chunks without a length, or
    // with a length announced but the connection dropped about a quarter of the way.
    enum class Delivery
    {
        WithLength,
        WithoutLength,
        BrokenOff,
    };

    // OtherKey gives a well-formed signature that does not verify against the published key; None
    // leaves the signature empty, which the route answers with 404.
    enum class Signature
    {
        Good,
        OtherKey,
        None,
    };

    struct Installer
    {
        std::string content;
        std::string signature; // empty: none on the host
        Delivery delivery = Delivery::WithLength;
        // The most bytes sent per call of the content provider. With the pause before each piece,
        // 16 KiB per 40 ms limits a download to about 400 KiB/s: 256 KiB take 16 pieces and at
        // least 640 ms.
        std::size_t piece = 16 * 1024;
    };

    constexpr auto Pause = std::chrono::milliseconds(40);

    std::string toStd(const QByteArray& bytes)
    {
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    QByteArray sign(EVP_PKEY* key, const QByteArray& data)
    {
        // An Ed25519 signature is 64 bytes long. The scheme does its own hashing, so no digest is
        // named below and the data is signed in a single call.
        QByteArray signature(64, '\0');
        std::size_t length = static_cast<std::size_t>(signature.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool signed_ = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1
                             && EVP_DigestSign(context,
                                               reinterpret_cast<unsigned char*>(signature.data()),
                                               &length,
                                               reinterpret_cast<const unsigned char*>(data.constData()),
                                               static_cast<std::size_t>(data.size()))
                                    == 1;
        EVP_MD_CTX_free(context);
        // A failed signing yields an empty array, which an installer entry treats like having no
        // signature.
        return signed_ ? signature.left(static_cast<qsizetype>(length)) : QByteArray();
    }

    /** Text lines, so that the desktop takes the file for plain text. */
    QByteArray installerContent(const QByteArray& name, int size)
    {
        QByteArray content;
        // The loop may run past `size` by part of a line; the extra room covers that, and
        // truncate() then cuts to the exact size.
        content.reserve(size + 100);
        for (int line = 1; content.size() < size; ++line) {
            content += "Meltora kurulum dosyasi (deneme) " + name + " satir " + QByteArray::number(line) + '\n';
        }
        content.truncate(size);
        return content;
    }

    QByteArray slide(int number)
    {
        static const QColor colours[][2] = {
            {QColor(18, 58, 104), QColor(64, 180, 255)},
            {QColor(30, 90, 30), QColor(40, 211, 0)},
            {QColor(110, 40, 20), QColor(255, 170, 60)},
        };
        // Numbers start at 1: slides 1, 2 and 3 take the colour pairs 0, 1 and 2, and slide 4
        // would begin again at 0.
        const auto& [dark, light] = colours[(number - 1) % 3];
        QImage image(780, 520, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient field(0, 0, image.width(), image.height());
        field.setColorAt(0, dark);
        field.setColorAt(1, dark.darker(180));
        painter.fillRect(image.rect(), field);
        painter.setPen(Qt::NoPen);
        for (int band = 0; band < 4; ++band) {
            // The circles shrink from radius 180 to 90 while their opacity rises from 14 to 32 out
            // of 255.
            painter.setBrush(QColor(255, 255, 255, 14 + band * 6));
            painter.drawEllipse(QPointF(620 - band * 40, 140 + band * 30), 180 - band * 30, 180 - band * 30);
        }
        painter.setBrush(light);
        // The slide's number as bars, since a process without a GUI has no fonts to write it with.
        for (int bar = 0; bar < number; ++bar) {
            // Bars are 28 wide and start 46 apart, at x = 70, 116 and 162, which leaves gaps of
            // 18.
            painter.drawRoundedRect(QRectF(70 + bar * 46, 300, 28, 140), 8, 8);
        }
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRoundedRect(QRectF(70, 90, 330, 26), 13, 13);
        painter.drawRoundedRect(QRectF(70, 140, 240, 18), 9, 9);
        // The painter has to let go of the image before it is saved.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    QByteArray jpeg()
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 60));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    const char* const PrivacyPage = R"html(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>KVKK Aydınlatma Metni</title></head>
<body><h1>Kişisel Verilerin Korunması</h1><p>Deneme sunucusunun aydınlatma metni.</p></body></html>
)html";

    /** Everything the host serves, made once. */
    struct Host
    {
        // Declared before the installers and set in the initializer list, so both keys exist when
        // the constructor's body signs the contents.
        KeyPtr key;
        KeyPtr otherKey;
        QString publicKey;
        std::map<std::string, Installer> installers;
        std::string pictures[3];
        std::string jpegPicture;

        Host()
            : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
            , otherKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
        {
            // Given a null pointer, i2d_PUBKEY allocates the buffer itself, hence the OPENSSL_free
            // below. The published key is the base64 of the DER public key structure, and stays
            // empty if key generation failed.
            unsigned char* der = nullptr;
            const int length = key ? i2d_PUBKEY(key.get(), &der) : -1;
            if (length > 0) {
                publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), length).toBase64());
            }
            OPENSSL_free(der);

            const auto add = [this](const char* name, int size, Delivery delivery, Signature signature) {
                Installer installer;
                const QByteArray content = installerContent(name, size);
                installer.content = toStd(content);
                installer.delivery = delivery;
                if (signature != Signature::None) {
                    installer.signature =
                        toStd(sign(signature == Signature::Good ? key.get() : otherKey.get(), content));
                }
                // Large files get larger pieces: 4 MiB in 64 KiB pieces need 64 pauses, about 2.6
                // seconds, where 16 KiB pieces would need 256 and over 10 seconds.
                if (size > 1024 * 1024) {
                    installer.piece = 64 * 1024;
                }
                installers[name] = std::move(installer);
            };
            // Apart from this large, correctly signed file, each entry differs from a plain good
            // download in one respect: no length, a broken transfer, a foreign signature or no
            // signature.
            add(FakeMakerInstaller, 4 * 1024 * 1024, Delivery::WithLength, Signature::Good);
            add("Meltora-uzunluksuz.bin", 256 * 1024, Delivery::WithoutLength, Signature::Good);
            add("Meltora-kesik.bin", 256 * 1024, Delivery::BrokenOff, Signature::Good);
            add("Meltora-yanlis-imza.bin", 256 * 1024, Delivery::WithLength, Signature::OtherKey);
            add("Meltora-imzasiz.bin", 256 * 1024, Delivery::WithLength, Signature::None);
            for (int i = 0; i < 3; ++i) {
                pictures[i] = toStd(slide(i + 1));
            }
            jpegPicture = toStd(jpeg());
        }
    };

    Host& host()
    {
        // A local static is built once, even when several threads ask at the same time, and lives
        // until the process exits. The routes rely on that when they keep references into it.
        static Host instance;
        return instance;
    }

    void serveInstaller(const Installer& installer, httplib::Response& res)
    {
        // The providers run after this function has returned, so they hold a pointer to the
        // content and avoid copying megabytes. That holds because the installers are not changed
        // once Host is built.
        const std::string* content = &installer.content;
        const std::size_t piece = installer.piece;
        const char* const type = "application/octet-stream";
        switch (installer.delivery) {
        case Delivery::WithLength:
            res.set_content_provider(content->size(),
                                     type,
                                     [content, piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(Pause);
                                         // The server calls again with the new offset and the
                                         // remaining length until everything is sent; the smaller
                                         // value keeps the last piece within the content.
                                         return sink.write(content->data() + offset, std::min(length, piece));
                                     });
            break;
        case Delivery::WithoutLength:
            res.set_chunked_content_provider(type, [content, piece](std::size_t offset, httplib::DataSink& sink) {
                // With no length announced, the end has to be signalled: done() closes the chunked
                // body, and true reports success.
                if (offset >= content->size()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(Pause);
                return sink.write(content->data() + offset, std::min(content->size() - offset, piece));
            });
            break;
        case Delivery::BrokenOff:
            res.set_content_provider(content->size(),
                                     type,
                                     [content, piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // For 256 KiB the limit is 65536 bytes: four pieces of 16
                                         // KiB go out, and the fifth call fails although the
                                         // client was promised 262144 bytes.
                                         if (offset >= content->size() / 4) {
                                             return false; // the connection is dropped here
                                         }
                                         std::this_thread::sleep_for(Pause);
                                         return sink.write(content->data() + offset, std::min(length, piece));
                                     });
            break;
        }
    }

    std::string sliderList(const httplib::Request& req)
    {
        // Built from the request's own scheme and Host header, so the links lead back to the
        // address the client used, whatever the port.
        const std::string origin = std::string(req.ssl ? "https://" : "http://") + req.get_header_value("Host");
        const auto item = [](const char* image, const std::string& link, const char* note) {
            QJsonObject object;
            object.insert(QStringLiteral("Image"), QString::fromUtf8(image));
            object.insert(QStringLiteral("Link"), QString::fromStdString(link));
            object.insert(QStringLiteral("Content"), QString::fromUtf8(note));
            return object;
        };
        // The items cover the cases a reader must handle: a plain entry, one without a link and
        // with blanks around its text, and one with blanks around its link and no text.
        const QJsonArray items{
            item("duyuru1.png", origin + "/kvkk.html", "Meltora 4.0.0.4 yayında"),
            item("duyuru2.png", std::string(), "  Yeni sürümde ihale sonuçları daha hızlı  "),
            item("duyuru3.png", "  " + origin + "/kvkk.html  ", ""),
        };
        return toStd(QJsonDocument(QJsonObject{{QStringLiteral("Item"), items}}).toJson(QJsonDocument::Compact));
    }
} // namespace

QString fakeMakerPublicKey()
{
    return host().publicKey;
}

QByteArray fakeMakerSign(const QByteArray& data)
{
    // Signs with the same key as the good installers, so the result verifies against
    // fakeMakerPublicKey().
    return sign(host().key.get(), data);
}

QByteArray fakeMakerInstaller(const QString& name)
{
    // An unknown name gives an empty array, which no stored installer has as its content.
    const auto found = host().installers.find(name.toStdString());
    return found == host().installers.end() ? QByteArray() : QByteArray::fromStdString(found->second.content);
}

void addFakeMakerRoutes(httplib::Server& server)
{
    const char* const json = "application/json; charset=utf-8";
    // Asking for the host here builds all keys and files before the first request; the handlers
    // then share it by reference.
    Host& fixtures = host();

    // Routes are tried in the order they are added. The exact ones must stay above the last
    // pattern, which would also match "upd.json" and the pictures and answer 404.
    server.Get("/Upd/mlt/upd.json", [json](const httplib::Request&, httplib::Response& res) {
        const QJsonObject manifest{
            {QStringLiteral("NewVersion"), QStringLiteral("4.0.0.4")},
            {QStringLiteral("Content"),
             QStringLiteral("- İhale sonuçları daha hızlı açılır.\r\n- Duyurular yeni pencerede.\r\n"
                            "- Küçük hatalar giderildi.")},
            {QStringLiteral("File"), QString::fromLatin1(FakeMakerInstaller)},
        };
        res.set_content(toStd(QJsonDocument(manifest).toJson(QJsonDocument::Compact)), json);
    });
    server.Get("/Upd/mlt/slider.json",
               [json](const httplib::Request& req, httplib::Response& res) { res.set_content(sliderList(req), json); });
    server.Get("/Upd/mlt/bbImg/(duyuru[123])\\.png", [&fixtures](const httplib::Request& req, httplib::Response& res) {
        // The pattern admits only the digits 1 to 3, so "duyuru2" gives '2' - '1' = 1 and the
        // index stays inside the array of three. Widening the pattern means enlarging that array
        // too.
        const int index = req.matches[1].str().back() - '1';
        res.set_content(fixtures.pictures[index], "image/png");
    });
    server.Get("/Upd/mlt/bbImg/resim\\.jpg", [&fixtures](const httplib::Request&, httplib::Response& res) {
        res.set_content(fixtures.jpegPicture, "image/jpeg");
    });
    server.Get("/kvkk.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PrivacyPage, "text/html; charset=utf-8");
    });
    // An installer or its signature under any folders: only the last part names it.
    server.Get("/Upd/mlt/(?:.*/)?([^/]+)", [&fixtures](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        // For "a/b/Meltora-kesik.bin.sig" the captured part is "Meltora-kesik.bin.sig"; cutting
        // four characters leaves the installer's name for the lookup.
        const bool signature = name.size() > 4 && name.compare(name.size() - 4, 4, ".sig") == 0;
        if (signature) {
            name.resize(name.size() - 4);
        }
        const auto found = fixtures.installers.find(name);
        // A signature request for an unsigned installer gets the same 404 as an unknown name,
        // while the installer itself is still served.
        if (found == fixtures.installers.end() || (signature && found->second.signature.empty())) {
            res.status = 404;
            res.set_content("<html><body>404 Not Found</body></html>", "text/html");
            return;
        }
        if (signature) {
            res.set_content(found->second.signature, "application/octet-stream");
            return;
        }
        serveInstaller(found->second, res);
    });
}
