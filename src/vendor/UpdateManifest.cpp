/*
 * Fetches the update manifest from the maker's host and turns the answer into the main window's
 * update notice. The request fills one table through its adapter, and its completion reads both
 * that table and the raw answer. The notice is replaced only when read() returns one, so an
 * incomplete answer leaves the earlier notice in place.
 */
#include "vendor/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/UMAIN.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/ErrorBox.h"
#include "vendor/VendorHost.h"

namespace
{
    const QString kNewVersion = QStringLiteral("NewVersion");
    const QString kContent = QStringLiteral("Content");
    const QString kFile = QStringLiteral("File");

    // Letters outside a to z pass unchanged and no locale is involved: "i" equals "I", while "ı"
    // and "I" still differ.
    char16_t foldAscii(char16_t c)
    {
        return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    }
} // namespace

UpdateManifest::UpdateManifest(QObject* parent)
    : QObject(parent)
    , RESTRequestUpd(new RestRequest(this))
    , RESTResponseDataSetAdapterUpd(new JsonTableAdapter(this))
    , FDMemTable1(new MemTable(this))
{
    RESTRequestUpd->setObjectName(QStringLiteral("RESTRequestUpd"));
    FDMemTable1->setObjectName(QStringLiteral("FDMemTable1"));
    for (const QString& field : {kNewVersion, kContent, kFile}) {
        FDMemTable1->addTextField(field, 5000);
    }
    RESTResponseDataSetAdapterUpd->setTable(FDMemTable1);
    RESTRequestUpd->setAdapter(RESTResponseDataSetAdapterUpd);
}

UpdateManifest::~UpdateManifest() = default;

void UpdateManifest::execute(const QString& site)
{
    RESTRequestUpd->setUrl(VendorHost::fileUrl(site, QStringLiteral("/Upd/mlt/"), QStringLiteral("upd.json")));
    RESTRequestUpd->executeAsync(this, guarded(this, &UpdateManifest::Execute_OnUpdateManifest));
}

void UpdateManifest::Execute_OnUpdateManifest()
{
    // The answer comes later than the call, and without a main window there is no build string to
    // compare with and no place for the notice.
    if (!FMAIN) {
        return;
    }
    if (auto info = read(RESTRequestUpd->response(), *FDMemTable1, FMAIN->GetBuildInfoAsString())) {
        FMAIN->UpdateInfo = std::move(*info);
    }
}

std::optional<TUpdateInfo> UpdateManifest::read(const RestResponse& response,
                                                const MemTable& table,
                                                const QString& running)
{
    if (response.statusCode != 200 || table.currentRow() < 0) {
        return std::nullopt;
    }
    // The table leaves a missing member and an empty one alike empty: presence is read off the answer.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonObject manifest = document.object();
    // contains() is also true for an empty or null member, so only an absent one ends here.
    if (!document.isObject() || !manifest.contains(kNewVersion) || !manifest.contains(kContent)
        || !manifest.contains(kFile)) {
        return std::nullopt;
    }
    TUpdateInfo info;
    info.Eski = running;
    info.Yeni = table.fieldText(kNewVersion);
    info.Icerik = table.fieldText(kContent);
    info.Dosya = table.fieldText(kFile);
    info.GuncellemeVar = versionsDiffer(info.Eski, info.Yeni);
    return info;
}

bool UpdateManifest::versionsDiffer(const QString& running, const QString& offered)
{
    // Equal lengths keep the index below valid for both texts; "1.2" and "1.2.0" already differ
    // here.
    if (running.size() != offered.size()) {
        return true;
    }
    for (qsizetype i = 0; i < running.size(); ++i) {
        if (foldAscii(running.at(i).unicode()) != foldAscii(offered.at(i).unicode())) {
            return true;
        }
    }
    return false;
}

QString UpdateManifest::fileNamePart(const QString& file)
{
    // lastIndexOf() gives -1 when there is no separator, so mid(0) returns the whole text;
    // "a/b\setup.exe" gives "setup.exe", and a text ending in a separator gives an empty name.
    const qsizetype separator = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return file.mid(separator + 1);
}
