#pragma once

#include <memory>

class TDM;
class TFMAIN;
class TFBAR;
class TFDETAY;
class TFUPDATE;
class TFDUYURULAR;
class TFLOGIN;

/**
 * Owns the program's long-lived windows. They are created in their fixed order, reachable through
 * their global instances, and live until the program ends.
 */
class AppWindows final
{
public:
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

private:
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFMAIN> m_main;
    std::unique_ptr<TFBAR> m_bar;
    std::unique_ptr<TFDETAY> m_detay;
    std::unique_ptr<TFUPDATE> m_update;
    std::unique_ptr<TFDUYURULAR> m_duyurular;
    std::unique_ptr<TFLOGIN> m_login;
};
