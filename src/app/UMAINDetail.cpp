#include <QUrl>

#include "app/IknPath.h"
#include "app/UBAR.h"
#include "app/UDETAY.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/net/JsonTableAdapter.h"
#include "platform/net/MemTable.h"
#include "platform/net/RestRequest.h"
#include "platform/ui/ModalShade.h"

namespace
{
    const QString detailPath = QStringLiteral("/KikServisleri/MobilCihazBilgiServisi.svc/Rest/IhaleV2/");
}

void TFMAIN::buildDetail()
{
    RESTResponseDataSetAdapter1 = new JsonTableAdapter(this);
    RESTRequest1 = new RestRequest(this);
    RESTRequest1->setObjectName(QStringLiteral("RESTRequest1"));
    RESTRequest1->setMethod(RestRequest::Method::Get);
    // Every answer of the detail service is shown, error statuses too; only the transport fails it.
    RESTRequest1->setFailStatusFrom(0);
    RESTRequest1->setAdapter(RESTResponseDataSetAdapter1);
}

void TFMAIN::btDetayGosterClick()
{
    if (RESTRequest1->isRunning() || !FDETAY || !FBAR) {
        return;
    }
    const QString number = VTIHALE && VTIHALE->currentRow() >= 0
                               ? TextUtils::trimControl(VTIHALE->fieldText(QStringLiteral("IKN")))
                               : QString();
    // A number that would lead out of the service's path is not asked for, as a failed request shows nothing.
    const Result<QString> path = IknPath::encode(number);
    if (!path) {
        return;
    }
    ADOMAN->setGuidesActive(true);
    // The detail window's table lives as long as that window; it is created after this one.
    RESTResponseDataSetAdapter1->setTable(FDETAY->FDMemTable1);
    RESTRequest1->setUrl(QUrl(Sunucular.EkapDetay + detailPath + *path, QUrl::StrictMode));
    RESTRequest1->executeAsync(
        this,
        [this] { btDetayGosterClick_OnCompleted(); },
        [this](const QString& error) { btDetayGosterClick_OnError(error); });
    FBAR->ShowModal();
    ADOMAN->setGuidesActive(false);
}

void TFMAIN::btDetayGosterClick_OnCompleted()
{
    FBAR->Close();
    // Modal over the still pending busy wait; the main window stays shaded until this closes.
    FDETAY->exec();
}

void TFMAIN::btDetayGosterClick_OnError(const QString& error)
{
    Q_UNUSED(error);
    FBAR->Close();
}
