#pragma once

#include <QString>

/** The user's default web browser, as the link opener's probe finds it; every field is empty when it fails. */
struct TBrowserInformation
{
    QString Name; ///< the program's file name, without folder
    QString Path; ///< its folder, in canonical form
    QString Version; ///< never filled; nothing reads it
};

/** The update notice that the update manifest's answer leaves in the main window. */
struct TUpdateInfo
{
    QString Eski; ///< running version
    QString Yeni; ///< offered version
    QString Icerik; ///< change notes
    QString Dosya; ///< installer file name on the maker's host
    bool GuncellemeVar = false;
};
