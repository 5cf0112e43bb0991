#pragma once

namespace httplib
{
    class Server;
}

/** The account that the fake account service knows; its password holds a slash and a Turkish letter. */
inline constexpr auto FakeAccountMail = "uye@meltora.test";
inline constexpr auto FakeAccountPassword = "gizli/Şifre 1";

/**
 * The maker's account service:
 * - POST "/girisyap" answers {"kod":1,"result":…} when the body's `mail` and `sifre` name the fake
 *   account, else {"kod":2,"result":"Mail adresi veya şifre hatalı."};
 * - POST "/uyeol" answers {"kod":0,"result":"Üyeliğiniz oluşturuldu. Onay maili gönderildi."}.
 * A body that is no JSON object gets {"kod":3,"result":"Geçersiz istek."}.
 */
void addFakeAccountRoutes(httplib::Server& server);
