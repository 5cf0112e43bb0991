/*
 * Serves a small tender-search site with linked documents over whatever httplib server is passed
 * in, for exercising a browser view and its downloads. Pages are constant strings whose scripts
 * run entirely in the browser, so the server keeps no search state. Document bodies are generated
 * while they are sent, in paced pieces, from the byte offset alone. The one piece of mutable state
 * is the picture delay, shared by every server in the process that has these routes.
 */
#include "FakeSite.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace
{
    // Atomic because the setter may run on one thread while a request handler reads the value on
    // one of the server's threads.
    std::atomic<int> s_slowPageMs{0};

    // FakeSiteDocumentSize is 256 KiB, so a whole document takes 16 pieces: about 0.64 s at
    // ChunkPause and about 6.4 s at SlowChunkPause. Changing any of these values changes how long
    // the downloads last.
    constexpr std::size_t ChunkSize = 16 * 1024;
    constexpr auto ChunkPause = std::chrono::milliseconds(40);
    constexpr auto SlowChunkPause = std::chrono::milliseconds(400);

    // The search sends no request: the click handler joins the two fields, so year 2026 and number
    // 100001 show "2026/100001", and nothing checks the input. The old result is cleared first,
    // otherwise a second search would leave duplicate element ids. Setting a field's value from
    // script fires no change or input event by itself, so `window.olaylar` shows whether the
    // events were really dispatched. The link file names must match the document routes registered
    // below.
    const char* const SearchPage = R"html(<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>EKAP - İhale Arama</title></head>
<body>
<h1>İhale Arama</h1>
<form onsubmit="return false;">
  <select class="form-control col-4" id="yil">
    <option value="">Yıl</option>
    <option>2018</option><option>2019</option><option>2020</option><option>2021</option>
    <option>2022</option><option>2023</option><option>2024</option><option>2025</option>
    <option>2026</option><option>2027</option>
  </select>
  <input class="form-control col-7" id="no" type="text" placeholder="İhale Kayıt Numarası">
  <button class="btn btn-primary btn-block" type="button" id="ara">Ara</button>
</form>
<img src="logo.png" width="1" height="1" alt="">
<div id="sonuc"></div>
<script>
window.olaylar = [];
var yil = document.getElementById('yil');
var no = document.getElementById('no');
yil.addEventListener('change', function (e) { window.olaylar.push('change:' + e.target.value); });
no.addEventListener('input', function (e) { window.olaylar.push('input:' + e.target.value); });
document.getElementById('ara').addEventListener('click', function () {
  var sonuc = document.getElementById('sonuc');
  sonuc.textContent = '';
  var baslik = document.createElement('h3');
  baslik.id = 'ikn';
  baslik.textContent = yil.value + '/' + no.value;
  sonuc.appendChild(baslik);
  [['ilan', 'ilan.pdf', 'İhale İlanı'], ['sartname', 'sartname.zip', 'İdari Şartname'],
   ['kesik', 'kesik.pdf', 'Teknik Şartname'], ['yavas', 'yavas.pdf', 'Zeyilname'],
   ['uzun', 'uzun.pdf', 'Ekler']].forEach(function (d) {
    var a = document.createElement('a');
    a.id = d[0];
    a.href = '/EKAP/Ortak/Dokuman/' + d[1];
    a.target = '_blank';
    a.textContent = d[2];
    sonuc.appendChild(a);
    sonuc.appendChild(document.createElement('br'));
  });
});
</script>
</body>
</html>
)html";

    // Routes match on the path without the query, so "?ilk", "?ikinci" and "?cerceve" all receive
    // this same page; the query only tells the opened windows apart by address.
    const char* const OtherPage = R"html(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>EKAP - Duyurular</title></head>
<body><h1>Duyurular</h1><p>Yeni duyuru yok.</p></body></html>
)html";

    // Opens windows in the ways pages do, and counts the windows it has asked for in `window.acilan`.
    // "?acilista" opens one on load; "?cerceve" holds a frame of another origin (localhost in place of
    // 127.0.0.1) that opens one on load.
    const char* const WindowsPage = R"html(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>EKAP - Pencereler</title></head>
<body>
<h1>Pencereler</h1>
<button id="bos" type="button">Boş pencereler</button>
<button id="iki" type="button">İki pencere</button>
<button id="betik" type="button">Betik adresi</button>
<a id="yeni" href="/EKAP/Ortak/Duyurular.html" target="_blank">Duyurular</a>
<script>
window.acilan = 0;
function ac(address) { window.open(address); window.acilan++; }
window.addEventListener('message', function (e) { if (e.data === 'acildi') { window.acilan++; } });
document.getElementById('yeni').addEventListener('click', function () { window.acilan++; });
document.getElementById('bos').addEventListener('click', function () {
  for (var i = 0; i < 20; ++i) { ac(''); }
});
document.getElementById('iki').addEventListener('click', function () {
  ac('/EKAP/Ortak/Duyurular.html?ilk');
  ac('/EKAP/Ortak/Duyurular.html?ikinci');
});
document.getElementById('betik').addEventListener('click', function () {
  ac('javascript:document.title="betik"');
});
if (location.search === '?acilista') {
  window.addEventListener('load', function () { ac('/EKAP/Ortak/Pencereler.html?acilista'); });
}
if (location.search === '?cerceve') {
  var frame = document.createElement('iframe');
  frame.src = 'http://localhost:' + location.port + '/EKAP/Ortak/Cerceve.html';
  document.body.appendChild(frame);
}
</script>
</body></html>
)html";

    // Being of another origin, the frame cannot touch the parent's `window.acilan`, so it posts
    // "acildi" and the parent's message listener does the counting. The text must stay equal to
    // the one compared there. The message is sent whatever window.open returned, so a blocked
    // window is counted too.
    const char* const FramePage = R"html(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>Reklam</title></head>
<body><p>Reklam</p>
<script>
window.open('http://localhost:' + location.port + '/EKAP/Ortak/Duyurular.html?cerceve', '_blank');
parent.postMessage('acildi', '*');
</script>
</body></html>
)html";

    // A 1x1 transparent GIF.
    const unsigned char Pixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                   0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                   0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

    // Each byte depends only on its absolute position, so pieces of any size join into the same
    // document. The piece at offset 16384, for example, starts with 'E', because 16384 % 26 is 4.
    std::string documentBytes(std::size_t offset, std::size_t length)
    {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            bytes[i] = char('A' + (offset + i) % 26);
        }
        return bytes;
    }

    /** The Content-Disposition of a plain attachment named `name`. */
    std::string attachment(const std::string& name)
    {
        // The name is inserted as it is, so it must contain no quote or backslash.
        return "attachment; filename=\"" + name + "\"";
    }

    // `disposition` is the complete header value. "no-store" keeps the browser from answering a
    // repeated download out of its cache, so each one runs through the paced sending again.
    void asAttachment(httplib::Response& res, const std::string& disposition)
    {
        res.set_header("Content-Disposition", disposition);
        res.set_header("Cache-Control", "no-store");
    }

    /**
     * Answers with a document of that Content-Disposition, announcing FakeSiteDocumentSize bytes and
     * sending them in pieces, each after `pause`; the connection drops once `breakAt` bytes are sent.
     */
    void sendDocument(httplib::Response& res,
                      const std::string& disposition,
                      std::chrono::milliseconds pause,
                      std::size_t breakAt = FakeSiteDocumentSize)
    {
        asAttachment(res, disposition);
        // httplib calls the provider after the route handler has returned, hence the captures by
        // value. It calls again with the advanced offset until the announced size is reached, so
        // with the default `breakAt` the early exit is not taken.
        res.set_content_provider(FakeSiteDocumentSize,
                                 "application/octet-stream",
                                 [pause, breakAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     // Tested only between pieces, so the cut falls on a piece
                                     // boundary: a `breakAt` of 65536 lets exactly four pieces
                                     // out, while a value that is no multiple of ChunkSize would
                                     // overshoot to the end of its piece.
                                     if (offset >= breakAt) {
                                         return false; // the connection is dropped here
                                     }
                                     std::this_thread::sleep_for(pause);
                                     // `length` is what remains of the document, so the last piece
                                     // may be shorter but never passes the announced size.
                                     const std::size_t n = std::min(length, ChunkSize);
                                     const std::string bytes = documentBytes(offset, n);
                                     // A failed write returns false, which ends the sending when
                                     // the client has gone away.
                                     return sink.write(bytes.data(), bytes.size());
                                 });
    }
} // namespace

// Applies to picture requests that arrive afterwards; one already waiting keeps its old delay.
// Zero or a negative value means no delay.
void setFakeSiteSlowPageMs(int ms)
{
    s_slowPageMs = ms;
}

// Call it before the server starts listening, since httplib does not lock its route tables. The
// handlers capture nothing, so the same routes can be added to several servers.
void addFakeSiteRoutes(httplib::Server& server)
{
    server.Get("/EKAP/Ortak/IhaleArama/index.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(SearchPage, "text/html; charset=utf-8");
    });
    server.Get("/EKAP/Ortak/IhaleArama/logo.png", [](const httplib::Request&, httplib::Response& res) {
        // Read once into a local, so the test and the sleep use the same value even if the setter
        // runs in between.
        if (const int ms = s_slowPageMs; ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        // The size is passed explicitly because the image contains zero bytes, at which a plain C
        // string would end.
        res.set_content(std::string(reinterpret_cast<const char*>(Pixel), sizeof Pixel), "image/gif");
    });
    server.Get("/EKAP/Ortak/Duyurular.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(OtherPage, "text/html; charset=utf-8");
    });
    // One body serves the plain, "?acilista" and "?cerceve" forms; the page's own script picks the
    // behaviour from location.search.
    server.Get("/EKAP/Ortak/Pencereler.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(WindowsPage, "text/html; charset=utf-8");
    });
    server.Get("/EKAP/Ortak/Cerceve.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FramePage, "text/html; charset=utf-8");
    });
    server.Get("/EKAP/Ortak/Dokuman/ilan.pdf", [](const httplib::Request&, httplib::Response& res) {
        sendDocument(res, attachment("ilan.pdf"), ChunkPause);
    });
    server.Get("/EKAP/Ortak/Dokuman/sartname.zip", [](const httplib::Request&, httplib::Response& res) {
        asAttachment(res, attachment("sartname.zip"));
        // Without a length the client cannot tell how much is still to come, so the end must be
        // signalled: after 16 pieces the offset is 262144 and the next call finishes with done().
        // Returning true without done() would have the provider called again.
        res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= std::size_t(FakeSiteDocumentSize)) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(ChunkPause);
            const std::size_t n = std::min(ChunkSize, std::size_t(FakeSiteDocumentSize) - offset);
            const std::string bytes = documentBytes(offset, n);
            return sink.write(bytes.data(), bytes.size());
        });
    });
    server.Get("/EKAP/Ortak/Dokuman/yavas.pdf", [](const httplib::Request&, httplib::Response& res) {
        sendDocument(res, attachment("yavas.pdf"), SlowChunkPause);
    });
    server.Get("/EKAP/Ortak/Dokuman/kesik.pdf", [](const httplib::Request&, httplib::Response& res) {
        // A quarter is 65536 bytes, so the client receives four pieces and then loses the
        // connection while still expecting 262144 bytes.
        sendDocument(res, attachment("kesik.pdf"), ChunkPause, std::size_t(FakeSiteDocumentSize) / 4);
    });
    server.Get("/EKAP/Ortak/Dokuman/uzun.pdf", [](const httplib::Request&, httplib::Response& res) {
        // The extended `filename*` form carries non-ASCII names percent-encoded. The decoded name
        // has 150 letters but 300 bytes in UTF-8, 304 with ".pdf", which exceeds the 255-byte name
        // limit of common Linux file systems.
        std::string name;
        for (int i = 0; i < FakeSiteLongNameLetters; ++i) {
            name += "%C3%87"; // Ç, two bytes in UTF-8
        }
        sendDocument(res, "attachment; filename*=UTF-8''" + name + ".pdf", ChunkPause);
    });
}
