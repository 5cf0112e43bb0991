#pragma once

#include <QObject>

/** The non-visual container of the account service's clients. */
class TDM final : public QObject
{
    Q_OBJECT

public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;
};

extern TDM* DM;
