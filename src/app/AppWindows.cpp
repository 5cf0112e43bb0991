/*
 * Creates the program's long-lived objects in a fixed order and destroys them in the reverse one,
 * keeping a global pointer to each in step with its owner.
 */
#include "app/AppWindows.h"

#include "app/UBAR.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "vendor/UDM.h"
#include "vendor/UDUYURULAR.h"
#include "vendor/ULOGIN.h"
#include "vendor/UUPDATE.h"

namespace
{
    template <typename Window, typename Global>
    void create(std::unique_ptr<Window>& owner, Global*& global)
    {
        owner = std::make_unique<Window>();
        // Set once the constructor has returned, so a constructor can reach the objects created
        // before its own.
        global = owner.get();
    }

    template <typename Window, typename Global>
    void destroy(std::unique_ptr<Window>& owner, Global*& global)
    {
        // Cleared first, so code that runs during the destruction finds null here.
        global = nullptr;
        owner.reset();
    }
} // namespace

AppWindows::AppWindows()
{
    create(m_dm, DM);
    create(m_main, FMAIN);
    create(m_bar, FBAR);
    create(m_detay, FDETAY);
    create(m_update, FUPDATE);
    create(m_duyurular, FDUYURULAR);
    create(m_login, FLOGIN);
}

AppWindows::~AppWindows()
{
    destroy(m_login, FLOGIN);
    destroy(m_duyurular, FDUYURULAR);
    destroy(m_update, FUPDATE);
    destroy(m_detay, FDETAY);
    destroy(m_bar, FBAR);
    destroy(m_main, FMAIN);
    destroy(m_dm, DM);
}
