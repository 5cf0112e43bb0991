#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "common/Types.h"

class JsonTableAdapter;
class MemTable;
class RestRequest;
struct RestResponse;

/**
 * The update manifest "/Upd/mlt/upd.json" on the maker's host: its request, the adapter and the
 * one-row table (texts of up to 5000 characters) that the splash holds, and the reading of the answer.
 */
class UpdateManifest final : public QObject
{
    Q_OBJECT

public:
    explicit UpdateManifest(QObject* parent = nullptr);
    ~UpdateManifest() override;

    /** Asks the host `site` for the manifest, without an error handler: a failure changes nothing. */
    void execute(const QString& site);
    /** The request's completion: the main window's UpdateInfo from a manifest answer (see read()). */
    void Execute_OnUpdateManifest();

    /**
     * The update notice from an answer: only for status 200 and a JSON object that has the members
     * `NewVersion`, `Content` and `File`; their texts come from `table`, the answer's first row.
     * `running` is the running version (`Eski`).
     */
    static std::optional<TUpdateInfo> read(const RestResponse& response, const MemTable& table, const QString& running);

    /**
     * Whether two versions differ: character by character, where only a to z count as A to Z; texts of
     * different length differ. No ordering: an older or an empty version differs too.
     */
    static bool versionsDiffer(const QString& running, const QString& offered);

    /** The installer's local name: `File` after its last slash or backslash (all of it without one). */
    static QString fileNamePart(const QString& file);

    RestRequest* RESTRequestUpd = nullptr;
    JsonTableAdapter* RESTResponseDataSetAdapterUpd = nullptr;
    MemTable* FDMemTable1 = nullptr;
};
