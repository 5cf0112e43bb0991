#pragma once

namespace httplib
{
    class Server;
}

/**
 * The procurement site's tender-search page and its documents:
 * - "/EKAP/Ortak/IhaleArama/index.html": the search form (year selection, number input, search
 *   button); a search shows the number searched for (element "#ikn") and links to the documents,
 *   which open in a new window. The page records the change and input events it sees in
 *   `window.olaylar`. Its picture "logo.png" answers after the delay set by setFakeSiteSlowPageMs,
 *   which keeps the page loading until then.
 * - "/EKAP/Ortak/Duyurular.html": a page of the site without the search form.
 * - "/EKAP/Ortak/Pencereler.html": a page that opens windows and counts them in `window.acilan`:
 *   buttons "#bos" (20 windows without an address), "#iki" (two windows at one click:
 *   "Duyurular.html?ilk" and "?ikinci"), "#betik" (a javascript: address) and the link "#yeni"
 *   (Duyurular.html in a new window); with "?acilista" it opens itself again on load, with "?cerceve"
 *   a frame of another origin ("/EKAP/Ortak/Cerceve.html" on localhost) opens "Duyurular.html?cerceve"
 *   on load.
 * - "/EKAP/Ortak/Dokuman/ilan.pdf" (FakeSiteDocumentSize bytes, with a length),
 *   "/EKAP/Ortak/Dokuman/sartname.zip" (the same size, sent without a length),
 *   "/EKAP/Ortak/Dokuman/kesik.pdf" (announces the size, breaks off after a quarter) and
 *   "/EKAP/Ortak/Dokuman/yavas.pdf" (as ilan.pdf, over about six seconds) and
 *   "/EKAP/Ortak/Dokuman/uzun.pdf" (as ilan.pdf, named FakeSiteLongNameLetters × "Ç" + ".pdf"): all
 *   sent in small pieces with pauses, so a download reports its progress.
 */
void addFakeSiteRoutes(httplib::Server& server);

/** Delay of the search page's picture in milliseconds (0 by default). */
void setFakeSiteSlowPageMs(int ms);

inline constexpr int FakeSiteDocumentSize = 256 * 1024;
inline constexpr int FakeSiteLongNameLetters = 150;
